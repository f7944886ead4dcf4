// SPDX-License-Identifier: GPL-3.0-or-later
// editorbulk.cpp — a run of many editing commands on one editor window, such as Replace All.
#include "editor/editorbulk.h"

#include "editor/editorwindow.h"
#include "toolkit/editcomponent.h"

#include <QProgressBar>
#include <QStatusBar>

namespace {
constexpr int kPaintMs = 100;  // the progress bar is painted at most this often
}

TBulkEdit::TBulkEdit(TEditorForm *editor, int quietMs)
    : editor_(editor), component_(editor ? editor->Editor() : nullptr), quietMs_(quietMs)
{
    if (component_)
        component_->beginBulkEdit();
    clock_.start();
}

TBulkEdit::~TBulkEdit()
{
    delete bar_;
    if (component_)
        component_->endBulkEdit();
    if (editor_)
        editor_->UpdateCaretPanel();
}

void TBulkEdit::Step()
{
    if (++steps_ % 64 != 0 || !editor_ || !component_)
        return;
    if (!bar_) {
        if (clock_.elapsed() < quietMs_)
            return;
        bar_ = new QProgressBar;
        bar_->setRange(0, 100);
        bar_->setMaximumHeight(editor_->stbEditor->sizeHint().height());
        editor_->stbEditor->addPermanentWidget(bar_);
        bar_->show();
    } else if (painted_.elapsed() < kPaintMs) {
        return;
    }
    const long length = component_->SendScintilla(EditComponent::SCI_GETLENGTH);
    const long caret = component_->SendScintilla(EditComponent::SCI_GETCURRENTPOS);
    bar_->setValue(length > 0 ? int(caret * 100.0 / length) : 0);
    bar_->repaint();  // no events are handled during the run, so paint now
    painted_.start();
}
