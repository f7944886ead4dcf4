// SPDX-License-Identifier: GPL-3.0-or-later
// editorwindow.cpp — the editor window: loading, saving, the close question, status bar, find.
#include "editor/editorwindow.h"

#include "editor/editordiagnostics.h"
#include "editor/editorcompletion.h"
#include "editor/editorlanguage.h"
#include "editor/editorhooks.h"
#include "editor/highlighterbyext.h"
#include "editor/modifiedmark.h"
#include "host/workbench.h"
#include "lisp/lisp.h"
#include "options/options.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcommands.h"
#include "toolkit/editcomponent.h"
#include "toolkit/helpviewer.h"
#include "toolkit/languages.h"
#include "toolkit/lisplexer.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerpascal.h>

#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

#include <iterator>

namespace {

const char *const UntitledCaption = "(nepojmenovaný)";
const char *const InsertText = "Vkládání";
const char *const OverwriteText = "Přepisování";
const char *const SaveFilter =
    "C/C++ (*.c; *.cpp; *.h; *.hpp)|*.c;*.cpp;*.h;*.hpp|ELISP (*.el)|*.el|ZAVOLISP (*.lsp)|*.lsp|"
    "Pascal (*.pas)|*.pas|Textové soubory (*.txt)|*.txt|HTML (*.htm; *.html)|*.htm;*.html|"
    "Všechny soubory (*.*)|*.*";

// The lowest number no other untitled window of the main window holds.
int FreeUntitledNumber(Workbench *host)
{
    QList<int> taken;
    if (QWidget *main = host ? host->Window() : nullptr)
        for (const TEditorForm *other : main->findChildren<TEditorForm *>())
            if (other->FileName().isEmpty())
                taken << other->UntitledNumber();
    int n = 1;
    while (taken.contains(n))
        ++n;
    return n;
}

}  // namespace

TEditorForm::TEditorForm(Workbench *host) : host_(host)
{
    Build();
    untitledNumber_ = FreeUntitledNumber(host);
    if (untitledNumber_ > 1)
        setWindowTitle(QStringLiteral("(nepojmenovaný %1)").arg(untitledNumber_));
    properties_ = LISP_NewPropList();
    Attach();
}

TEditorForm::TEditorForm(Workbench *host, const QString &path, TOpenMode mode) : host_(host)
{
    Build();
    if (mode == TOpenMode::TextOnly && QFileInfo(path).isFile() && smeEditor->loadFile(path).ok) {
        // The text has no file of its own: closing the window asks before it is lost.
        SetModified(true);
        properties_ = LISP_NewPropList();
        Attach();
        return;
    }
    // Nothing at the path, not even a broken link: the file is made by the first save.
    if (mode == TOpenMode::NewIfMissing && !QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
        SetFileName(path);
        host_->ConsoleAddLine(QStringLiteral("Nový soubor '%1'").arg(path));
        properties_ = LISP_NewPropList();
        Attach();
        return;
    }
    if (mode != TOpenMode::TextOnly && LoadFile(path)) {
        SetFileName(path);
        properties_ = LISP_NewPropList();
        Attach();
        return;
    }
    // Never shown: the window reports the failure and goes away once the caller's event is over.
    loadFailed_ = true;
    Report(QStringLiteral("Nepodařilo se otevřít soubor '%1'!").arg(path));
    deleteLater();
}

// The main window may be half destroyed by now (its windows go with it): it is not touched here.
// Closing a window is what disables its tool buttons.
TEditorForm::~TEditorForm()
{
    if (smeEditor)
        smeEditor->setListener(nullptr);  // the component outlives this part of the window
    LISP_Release(properties_);
    LISP_Release(commandHook_);
    LISP_Release(keyboardHook_);
}

void TEditorForm::Build()
{
    language_ = languageNamed(QStringLiteral("none"));
    setWindowTitle(QString::fromUtf8(UntitledCaption));

    synC = new QsciLexerCPP(this);
    synPascal = new QsciLexerPascal(this);
    synHTML = new QsciLexerHTML(this);
    synLISP = new LispLexer(this);
    THighlighterAttribute &paren = synLISP->syn().ParenAttri;  // parentheses purple in every window
    synLISP->setAttribute(paren, clPurple, paren.Background, paren.Style);

    smeEditor = new EditComponent(this);
    smeEditor->setListener(this);
    AddEditorCompletionSources(this);
    connect(smeEditor, &EditComponent::modifiedChanged, this, &TEditorForm::modifiedChanged);
    smeEditor->viewport()->installEventFilter(this);
    // Mouse clicks and direct moves are no commands: the caret panel follows the caret itself.
    connect(smeEditor, &QsciScintilla::cursorPositionChanged, this, &TEditorForm::UpdateCaretPanel);

    stbEditor = new QStatusBar(this);
    stbEditor->setSizeGripEnabled(false);
    const int widths[3] = {70, 100, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(stbEditor);
        panels_[i]->setMinimumWidth(widths[i]);
        stbEditor->addWidget(panels_[i], i == 2 ? 1 : 0);  // the path takes the rest
    }
    panels_[1]->setText(QString::fromUtf8(InsertText));
    for (int i = 3; i < 5; ++i) {
        panels_[i] = new QLabel(stbEditor);
        stbEditor->addPermanentWidget(panels_[i]);
    }
    UpdateFormatPanels();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(smeEditor, 1);
    layout->addWidget(stbEditor);
    setFocusProxy(smeEditor);

    BuildPopupMenu();
}

void TEditorForm::BuildPopupMenu()
{
    pmnEditor = new QMenu(this);
    // The shortcuts are only shown: the keys themselves reach the component through its key table.
    auto add = [this](const char *caption, const char *keys, void (TEditorForm::*slot)()) {
        QString text = QString::fromUtf8(caption);
        if (keys)
            text += QLatin1Char('\t') + QLatin1String(keys);
        QAction *a = pmnEditor->addAction(text);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("Zpět", "Ctrl+Z", &TEditorForm::CmdUndo);
    pmnEditor->addSeparator();
    add("Vyjmout", "Ctrl+X", &TEditorForm::CmdCut);
    add("Kopírovat", "Ctrl+C", &TEditorForm::CmdCopy);
    add("Vložit", "Ctrl+V", &TEditorForm::CmdPaste);
    pmnEditor->addSeparator();

    synGroup_ = new QActionGroup(this);
    // None of the five is checked while the text is in another language (the Jazyk menu's).
    synGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const struct {
        const char *caption;
        THighlighterKind kind;
        void (TEditorForm::*slot)();
    } syn[] = {
        {"C/C++", THighlighterKind::C, &TEditorForm::CmdCSyn},
        {"HTML", THighlighterKind::HTML, &TEditorForm::CmdHTMLSyn},
        {"Pascal", THighlighterKind::Pascal, &TEditorForm::CmdPascalSyn},
        {"Zavolisp", THighlighterKind::LISP, &TEditorForm::CmdLispSyn},
        {"Žádný", THighlighterKind::None, &TEditorForm::CmdNoSyn},
    };
    for (const auto &s : syn) {
        QAction *a = add(s.caption, nullptr, s.slot);
        a->setCheckable(true);
        synGroup_->addAction(a);
        synActions_[int(s.kind)] = a;
    }
    synActions_[int(THighlighterKind::None)]->setChecked(true);
    pmnEditor->addSeparator();
    add("Vlastnosti", nullptr, &TEditorForm::CmdProperities);
}

void TEditorForm::Attach()
{
    QMdiSubWindow *sub = host_->AddEditorWindow(this);
    if (!sub)
        return;
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The child window's own state change, not the area's signal: it deactivates the previous
    // window before it activates the next, so the tool buttons end up right.
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates, Qt::WindowStates now) { SetActive(now & Qt::WindowActive); });
    if (sub->windowState() & Qt::WindowActive || (sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub))
        SetActive(true);
    ShowModifiedMark(this);
    TEditorDiagnostics::Attach(this);
    TEditorLanguage::Attach(this);
}

QMdiSubWindow *TEditorForm::SubWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

QString TEditorForm::Caption() const
{
    return fileName_.isEmpty() ? QString::fromUtf8(UntitledCaption) : QFileInfo(fileName_).fileName();
}

void TEditorForm::SetFileName(const QString &path)
{
    fileName_ = path;
    untitledNumber_ = 0;
    panels_[2]->setText(path);
    setWindowTitle(QFileInfo(path).fileName());
}

void TEditorForm::Report(const QString &message)
{
    host_->ConsoleAddLine(message);
    // A window whose file could not be opened is never shown: its box belongs to the main window.
    host_->Dialogs().Error(SubWindow() ? static_cast<QWidget *>(this) : host_->Window(), message);
}

// ---- Files

bool TEditorForm::LoadFile(const QString &path)
{
    // Only regular files: a directory cannot be read, and a pipe or a device could block the
    // editor or never end.
    if (!QFileInfo(path).isFile())
        return false;
    // A file its extension will give a highlighter is read straight into a document that keeps
    // styles; any other into one that does not, half the memory.
    const TOptions* options = host_->GetOptions();
    bool highlighted = false;
    if (options && options->HighlightByExtension) {
        highlighted = HighlighterForFile(path) != THighlighterKind::None;
        if (!highlighted) {  // a language of its name or of its first line (#!, <?xml)
            QFile head(path);
            QByteArray first = head.open(QIODevice::ReadOnly) ? head.read(256) : QByteArray();
            if (const qsizetype end = first.indexOf('\n'); end >= 0)
                first.truncate(end);
            highlighted = languageForFile(path, first) != nullptr;
        }
    }
    if (!LoadWithEditorConfig(path, highlighted))
        return false;
    host_->ConsoleAddLine(QStringLiteral("Otevřen soubor '%1'").arg(path));
    UpdateFormatPanels();
    return true;
}

bool TEditorForm::Save()
{
    saveCancelled_ = false;
    if (fileName_.isEmpty())
        return SaveAs();
    if (!host_->MayWriteFile(this, fileName_))
        return false;
    QString reason;
    if (!WriteDocument(fileName_, reason)) {
        ReportSaveFailure(QStringLiteral("Nepodařilo se uložit soubor '%1'!").arg(Caption()), reason);
        return false;
    }
    emit fileSaved(fileName_);
    CallSaveHook("editor-on-save-file");
    host_->ConsoleAddLine(QStringLiteral("Uložen soubor '%1'").arg(fileName_));
    return true;
}

bool TEditorForm::SaveAs()
{
    FileDialogRequest req;
    req.title = QStringLiteral("Uložit jako");
    req.filter = QString::fromUtf8(SaveFilter);
    req.fileName = fileName_;
    QString path = host_->Dialogs().SaveFile(this, req);
    saveCancelled_ = path.isEmpty();
    if (path.isEmpty())
        return false;
    return SaveTo(path);
}

bool TEditorForm::SaveTo(const QString &path)
{
    if (!host_->MayWriteFile(this, path))
        return false;
    if (fileName_.isEmpty())  // a new file: what .editorconfig says of its name
        AdoptEditorConfig(path);
    QString reason;
    if (!WriteDocument(path, reason)) {
        ReportSaveFailure(QStringLiteral("Nepodařilo se uložit do souboru '%1'!").arg(path), reason);
        return false;
    }
    emit fileSaved(path);
    host_->ConsoleAddLine(QStringLiteral("'%1' uložen do souboru '%2'").arg(Caption(), path));
    SetFileName(path);
    HighlightByExtension(this, path);  // as opening does; the hook may choose another
    CallSaveHook("editor-on-save-file-as");
    return true;
}

// Unlike the other hooks, a save hook is looked up loudly: an unbound one is reported on the
// error channel ("Symbol not found!" and the name). The save counts as done either way.
void TEditorForm::CallSaveHook(const char *name)
{
    LISP_Interpreter *interp = host_->GetInterpreter();
    if (!interp)
        return;
    LISP_Object *value = LISP_Lookup(interp, name);
    if (!value)
        return;
    LISP_Release(LISP_Eval(interp, value));
    LISP_Release(value);
}

bool TEditorForm::CloseQuery()
{
    if (!Modified())
        return true;
    DlgAnswer answer = host_->Dialogs().Message(this, CloseQuestion(), DlgIcon::Question, DlgButtons::YesNoCancel);
    if (answer == DlgAnswer::Cancel)
        return false;
    // Yes closes the window only once the text is safe: a cancelled save dialog or a failed write
    // (which Save has reported) keeps it open, and so stops an application exit too.
    if (answer == DlgAnswer::Yes)
        return Save();
    return true;
}

QString TEditorForm::CloseQuestion() const
{
    return QStringLiteral("Soubor '%1' byl změněn, chcete ho uložit?").arg(Title());
}

void TEditorForm::closeEvent(QCloseEvent *event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    SetActive(false);
    event->accept();
}

// ---- Activation and the status bar

void TEditorForm::SetActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    emit activeChanged(active);
}

QString TEditorForm::StatusPanelText(int panel) const
{
    return panel >= 0 && panel < int(std::size(panels_)) ? panels_[panel]->text() : QString();
}

void TEditorForm::UpdateCaretPanel()
{
    panels_[0]->setText(QStringLiteral("%1:%2").arg(CaretY()).arg(CaretX()));
}

void TEditorForm::commandProcessed(EditCommand command, char32_t, const EditCommandData &)
{
    if (command == ecInsertMode || command == ecOverwriteMode || command == ecToggleMode)
        panels_[1]->setText(QString::fromUtf8(smeEditor->insertMode() ? InsertText : OverwriteText));
    if (active_)
        emit undoAvailable(CanUndo());
    if (!smeEditor->inBulkEdit())  // a bulk run shows the caret's place when it ends
        UpdateCaretPanel();
    UpdateFormatPanels();
}

// Every command below the user commands passes here before the component runs it; the command
// hook may let it pass, cancel it or replace it.
void TEditorForm::commandProcessing(EditCommand &command, char32_t &character, EditCommandData &data)
{
    if (commandHook_)
        CallCommandHook(this, command, character, data);
}

// Every key passes here before the key table turns it into a command; the key always goes on
// to the component.
void TEditorForm::keyDown(QKeyEvent *event)
{
    if (keyboardHook_)
        CallKeyboardHook(this, event);
}

// Ctrl+F1: the help of the name at the caret.
void TEditorForm::contextHelp()
{
    if (THelpViewer *help = THelpViewer::Find())
        help->ShowTopic(THelpViewer::TopicAt(GetLine(CaretY() - 1), CaretX() - 1));
}

void TEditorForm::SetCommandHook(LISP_Object *hook)
{
    if (hook == LISP_NIL)
        hook = nullptr;
    LISP_AddRef(hook);
    LISP_Release(commandHook_);
    commandHook_ = hook;
}

void TEditorForm::SetKeyboardHook(LISP_Object *hook)
{
    if (hook == LISP_NIL)
        hook = nullptr;
    LISP_AddRef(hook);
    LISP_Release(keyboardHook_);
    keyboardHook_ = hook;
}

// ---- Commands

void TEditorForm::RunCommand(EditCommand command)
{
    smeEditor->CommandProcessor(command);
}

void TEditorForm::CmdUndo() { RunCommand(ecUndo); }
void TEditorForm::CmdRedo() { RunCommand(ecRedo); }
void TEditorForm::CmdCut() { RunCommand(ecCut); }
void TEditorForm::CmdCopy() { RunCommand(ecCopy); }
void TEditorForm::CmdPaste() { RunCommand(ecPaste); }
void TEditorForm::CmdToggleComment() { RunCommand(ecToggleComment); }
void TEditorForm::CmdFoldAll() { smeEditor->foldAll(true); }
void TEditorForm::CmdUnfoldAll() { smeEditor->foldAll(false); }

void TEditorForm::MoveCaret(int x, int y)
{
    EditCommandData data;
    data.point = QPoint(x, y);
    smeEditor->CommandProcessor(ecGotoXY, 0, data);
}

// ---- Highlighting

namespace {

const struct {
    THighlighterKind kind;
    const char* language;
} OwnHighlighters[] = {
    {THighlighterKind::None, "none"}, {THighlighterKind::C, "c++"},     {THighlighterKind::Pascal, "pascal"},
    {THighlighterKind::HTML, "html"}, {THighlighterKind::LISP, "lisp"},
};

}  // namespace

void TEditorForm::SetHighlighter(THighlighterKind kind)
{
    for (const auto& own : OwnHighlighters)
        if (own.kind == kind)
            SetLanguage(*languageNamed(QString::fromLatin1(own.language)));
}

bool TEditorForm::SetLanguage(const QString& name)
{
    const Language* language = languageNamed(name);
    if (language)
        SetLanguage(*language);
    return language;
}

void TEditorForm::SetLanguage(const Language& language)
{
    THighlighterKind kind = THighlighterKind::None;
    for (const auto& own : OwnHighlighters)
        if (qstrcmp(own.language, language.name) == 0)
            kind = own.kind;
    QsciLexer *lexer = nullptr;
    switch (kind) {
    case THighlighterKind::C: lexer = synC; break;
    case THighlighterKind::Pascal: lexer = synPascal; break;
    case THighlighterKind::HTML: lexer = synHTML; break;
    case THighlighterKind::LISP: lexer = synLISP; break;
    case THighlighterKind::None: break;
    }
    QsciLexer* old = languageLexer_;
    languageLexer_ = nullptr;
    language_ = &language;  // the targets below name its styles
    if (language.make) {
        lexer = languageLexer_ = language.make(this);
        if (const TOptions* options = host_->GetOptions())
            options->Highlighters.ApplyToLanguage(HighlighterTargets());
    }
    smeEditor->setHighlighter(lexer);
    delete old;  // only once the view no longer holds it
    smeEditor->setCommentSyntax(language.lineComment, language.blockStart, language.blockEnd);
    smeEditor->setCompletionWordChars(kind == THighlighterKind::LISP ? "-" : "");  // Zavolisp names
    highlighter_ = kind;
    if (QAction* checked = synGroup_->checkedAction())
        checked->setChecked(false);
    if (language.make == nullptr)
        synActions_[int(kind)]->setChecked(true);
    ApplyIndentation();
}

void TEditorForm::CmdCSyn() { SetHighlighter(THighlighterKind::C); }
void TEditorForm::CmdHTMLSyn() { SetHighlighter(THighlighterKind::HTML); }
void TEditorForm::CmdPascalSyn() { SetHighlighter(THighlighterKind::Pascal); }
void TEditorForm::CmdLispSyn() { SetHighlighter(THighlighterKind::LISP); }
void TEditorForm::CmdNoSyn() { SetHighlighter(THighlighterKind::None); }
// The options dialog for this window alone.
void TEditorForm::CmdProperities()
{
    if (TOptions *options = host_->GetOptions())
        options->RunDialogForEditor(HighlighterTargets());
}

THighlighterTargets TEditorForm::HighlighterTargets() const
{
    THighlighterTargets t;
    t.Component = smeEditor;
    t.C = synC;
    t.Pascal = synPascal;
    t.HTML = synHTML;
    t.LISP = synLISP;
    t.Language = languageLexer_;
    t.LanguageStyles = language_->styles;
    return t;
}

bool TEditorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == smeEditor->viewport() && event->type() == QEvent::ContextMenu) {
        pmnEditor->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Text access

int TEditorForm::LineCount() const { return smeEditor->lineCount(); }
QString TEditorForm::GetLine(int index) const { return smeEditor->line(index); }
void TEditorForm::PutLine(int index, const QString &text) { smeEditor->setLine(index, text); }
void TEditorForm::AddLine(const QString &text) { smeEditor->addLine(text); }
QString TEditorForm::GetSelectedText() const { return smeEditor->selText(); }
void TEditorForm::ReplaceSelection(const QString &text) { smeEditor->replaceSelection(text); }
QString TEditorForm::WordAtCursor() const { return smeEditor->wordAtCursor(); }
void TEditorForm::SetWordAtCursor(const QString &text) { smeEditor->setWordAtCursor(text); }
int TEditorForm::CaretX() const { return smeEditor->caretX(); }
int TEditorForm::CaretY() const { return smeEditor->caretY(); }
bool TEditorForm::Modified() const { return smeEditor->documentModified(); }
void TEditorForm::SetModified(bool on) { smeEditor->setDocumentModified(on); }
bool TEditorForm::CanUndo() const { return smeEditor->canUndo(); }
bool TEditorForm::CanRedo() const { return smeEditor->canRedo(); }
