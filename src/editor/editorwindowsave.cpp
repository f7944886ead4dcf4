// SPDX-License-Identifier: GPL-3.0-or-later
// editorwindowsave.cpp — writing an editor window's document: the encoding question and the
// reason of a failed save.
#include "editor/editorwindow.h"

#include "host/workbench.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <Qsci/qsciscintillabase.h>

namespace {

QString EncodingName(TextEncoding e) { return QString::fromUtf8(base::InfoOf(e).caption); }

}  // namespace

bool TEditorForm::WriteDocument(const QString &path, QString &reason)
{
    TidyForSave();
    TextFileResult r = smeEditor->saveFile(path);
    if (r.unfit) {
        // Never re-encode behind the user's back: every unedited Czech byte would change.
        const QString encoding = EncodingName(smeEditor->textFormat().encoding);
        if (host_->BatchRun()) {
            host_->ConsoleAddLine(QStringLiteral("Text souboru '%1' obsahuje znaky, které kódování %2 neumí uložit; "
                                                  "soubor se ukládá v kódování UTF-8.").arg(path, encoding));
        } else {
            const DlgAnswer answer = host_->Dialogs().Message(
                this,
                QStringLiteral("Text souboru '%1' obsahuje znaky, které kódování %2 neumí uložit.\n"
                               "Uložit soubor v kódování UTF-8? (Ne: soubor se neuloží.)").arg(path, encoding),
                DlgIcon::Question, DlgButtons::YesNo);
            if (answer != DlgAnswer::Yes) {
                reason.clear();
                return false;
            }
        }
        r = smeEditor->saveFile(path, true);
    }
    UpdateFormatPanels();
    reason = r.error;
    if (r.ok && !r.warning.isEmpty())
        host_->ConsoleAddLine(r.warning);
    return r.ok;
}

// A declined encoding question is no failure to report: the user chose not to save.
void TEditorForm::ReportSaveFailure(const QString &message, const QString &reason)
{
    if (reason.isEmpty())
        return;
    host_->ConsoleAddLine(message);
    host_->ConsoleAddLine(reason);
    host_->Dialogs().Error(this, message + QLatin1Char('\n') + reason);
}

void TEditorForm::RestoreText(const QString &path, const TextFormat &format, const QByteArray &text)
{
    EditComponent *ed = smeEditor;
    ed->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    ed->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    ed->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)text.size(), text.constData());
    ed->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    ed->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);  // undo must not take the text away
    ed->setTextFormat(format);
    UpdateFormatPanels();
    if (!path.isEmpty()) {
        SetFileName(path);
        ReadEditorConfig(path);  // its indentation and save rules; the text keeps its format
    }
    ed->setDocumentModified(true);
}
