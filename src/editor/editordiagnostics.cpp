// SPDX-License-Identifier: GPL-3.0-or-later
// editordiagnostics.cpp — the window's side of its language server: the document handed over,
// diagnostics shown as indicators, margin marks and tooltips, and their hook.
#include "editor/editordiagnostics.h"

#include "editor/editorwindow.h"
#include "host/workbench.h"
#include "lsp/lspclient.h"
#include "toolkit/editcomponent.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolTip>

#include <vector>

namespace {

constexpr int diagnosticsMargin = 2;  // 0 numbers, 1 bookmarks
constexpr int dwellMs = 500;

const QColor severityColors[4] = {QColor(220, 0, 0), QColor(230, 140, 0), QColor(0, 90, 220), QColor(120, 120, 120)};
const char* const severityNames[4] = {"chyba", "varování", "informace", "rada"};

std::vector<QPointer<TEditorDiagnostics>>& WaitingHooks()
{
    static std::vector<QPointer<TEditorDiagnostics>> waiting;
    return waiting;
}

}  // namespace

void TEditorDiagnostics::Attach(TEditorForm* form)
{
    if (form->Host() && form->Host()->LanguageServers())
        new TEditorDiagnostics(form);
}

TEditorDiagnostics* TEditorDiagnostics::Of(const TEditorForm* form)
{
    return form ? form->findChild<TEditorDiagnostics*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TEditorDiagnostics::TEditorDiagnostics(TEditorForm* form)
    : QObject(form), form_(form), editor_(form->Editor()), client_(form->Host()->LanguageServers())
{
    if (!form_->FileName().isEmpty())
        client_->attach(editor_, form_->FileName());
    // Saved under its own name the server is told; under another it is the document of that file.
    connect(form_, &TEditorForm::fileSaved, this, [this](const QString& path) {
        if (!client_ || !editor_)
            return;
        LspDocument* d = client_->document(editor_);
        if (d && d->path() == path) {
            client_->saved(editor_);
            return;
        }
        client_->attach(editor_, path);
        if (!client_->document(editor_))
            Clear();  // a file no server serves keeps nothing of the last one's
    });
    connect(client_, &LspClient::diagnosticsChanged, this, [this](EditComponent* c) {
        if (c && c == editor_) {
            Show();
            QueueHook();
        }
    });
    editor_->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, dwellMs);
    connect(editor_, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int x, int y) {
        const QString text = position >= 0 ? MessageAt(position) : QString();
        if (!text.isEmpty())
            QToolTip::showText(editor_->viewport()->mapToGlobal(QPoint(x, y)), text, editor_);
    });
    connect(editor_, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    // A message shown for text that has changed since is no longer true.
    connect(editor_, &EditComponent::textEdited, this, [] { QToolTip::hideText(); });
}

QString TEditorDiagnostics::MessageAt(long position) const
{
    if (!editor_ || !shown_)
        return {};
    LspDocument* d = client_ ? client_->document(editor_) : nullptr;
    if (!d)
        return {};
    QStringList lines;
    // Indicators move with the text; each holds the number of its diagnostic.
    for (int s = 0; s < 4; ++s) {
        const long value =
            editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, (unsigned long)indicators_[s], position);
        if (value > 0 && size_t(value) <= messages_.size())
            lines << messages_[size_t(value) - 1];
    }
    return lines.join(QLatin1Char('\n'));
}

void TEditorDiagnostics::Clear()
{
    if (!shown_ || !editor_)
        return;
    const long length = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (int id : indicators_) {
        editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, id);
        editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
    for (int id : markers_)
        editor_->SendScintilla(QsciScintillaBase::SCI_MARKERDELETEALL, id);
    messages_.clear();
}

void TEditorDiagnostics::Show()
{
    LspDocument* d = client_ ? client_->document(editor_) : nullptr;
    if (!d || !editor_)
        return;
    EditComponent& ed = *editor_;
    if (!shown_) {
        // Allocated on first use, so windows of files no server serves change nothing.
        const QsciScintilla::IndicatorStyle styles[4] = {QsciScintilla::SquiggleIndicator,
                                                         QsciScintilla::SquiggleIndicator, QsciScintilla::DotsIndicator,
                                                         QsciScintilla::DotsIndicator};
        for (int s = 0; s < 4; ++s) {
            indicators_[s] = ed.indicatorDefine(styles[s]);
            ed.setIndicatorForegroundColor(severityColors[s], indicators_[s]);
        }
        int mask = 0;
        for (int m = 0; m < 3; ++m) {
            markers_[m] = ed.markerDefine(m == 2 ? QsciScintilla::SmallRectangle : QsciScintilla::Circle);
            ed.setMarkerBackgroundColor(severityColors[m], markers_[m]);
            ed.setMarkerForegroundColor(severityColors[m].darker(), markers_[m]);
            mask |= 1 << markers_[m];
        }
        ed.setMarginType(diagnosticsMargin, QsciScintilla::SymbolMargin);
        ed.setMarginMarkerMask(diagnosticsMargin, mask);
        ed.setMarginWidth(diagnosticsMargin, 12);
        shown_ = true;
    }
    Clear();
    const long length = ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (const LspDiagnostic& diag : d->diagnostics()) {
        const int s = diag.severity - 1;
        long start = d->positionOf(diag.line, diag.character);
        long end = d->positionOf(diag.endLine, diag.endCharacter);
        if (end <= start) {
            // An empty range marks the character after it, or the last one of the text.
            end = ed.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, (unsigned long)start);
            if (end <= start && start > 0)
                start = ed.SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE, (unsigned long)start);
        }
        messages_.push_back(QStringLiteral("%1: %2").arg(QString::fromUtf8(severityNames[s]), diag.message));
        if (end > start && start < length) {
            ed.SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicators_[s]);
            ed.SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE, long(messages_.size()));
            ed.SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, (unsigned long)start, end - start);
        }
        const long line = ed.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)start);
        ed.SendScintilla(QsciScintillaBase::SCI_MARKERADD, (unsigned long)line, markers_[std::min(s, 2)]);
    }
}

void TEditorDiagnostics::QueueHook()
{
    auto& waiting = WaitingHooks();
    for (const auto& w : waiting)
        if (w == this)
            return;
    waiting.emplace_back(this);
    QTimer::singleShot(0, QCoreApplication::instance(), RunWhenIdle);
}

// From the event loop, never in the middle of what a running script does: after the run, or
// at the script's next wait for a server, which runs them itself.
void TEditorDiagnostics::RunWhenIdle()
{
    if (WaitingHooks().empty())
        return;
    if (EditComponent::inScriptRun()) {
        QTimer::singleShot(100, QCoreApplication::instance(), RunWhenIdle);
        return;
    }
    RunWaitingHooks();
}

void TEditorDiagnostics::RunWaitingHooks()
{
    auto waiting = std::exchange(WaitingHooks(), {});
    for (const auto& w : waiting)
        if (w && w->form_->Host())
            w->form_->Host()->CallHook("editor-on-diagnostics");
}
