// SPDX-License-Identifier: GPL-3.0-or-later
// editorbulk.h — a run of many editing commands on one editor window, such as Replace All.
#pragma once

#include <QElapsedTimer>
#include <QPointer>

class EditComponent;
class QProgressBar;
class TEditorForm;

// While it lives, the window's text is neither painted nor scrolled and selections are not
// offered as the X primary selection (EditComponent::beginBulkEdit); commands and their hooks
// run as always, but the caret's place in the status bar is written once, at the end. Once the run takes longer than a moment, a progress bar in the window's
// status bar shows how far through the text it is.
class TBulkEdit {
public:
    // quietMs: how long a run goes before it shows its progress.
    explicit TBulkEdit(TEditorForm *editor, int quietMs = 400);
    ~TBulkEdit();
    TBulkEdit(const TBulkEdit &) = delete;
    TBulkEdit &operator=(const TBulkEdit &) = delete;

    // Called once per step of the run; cheap.
    void Step();

private:
    QPointer<TEditorForm> editor_;
    QPointer<EditComponent> component_;
    QPointer<QProgressBar> bar_;
    QElapsedTimer clock_;
    QElapsedTimer painted_;  // since the progress bar was last painted
    int quietMs_;
    unsigned steps_ = 0;
};
