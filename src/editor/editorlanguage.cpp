// SPDX-License-Identifier: GPL-3.0-or-later
// editorlanguage.cpp — the window's questions to its language server and what is done with the
// answers: jumps (and the way back), hover tooltips, references, renames, formatting, symbols.
#include "editor/editorlanguage.h"

#include "editor/editordiagnostics.h"
#include "editor/editorwindow.h"
#include "host/workbench.h"
#include "lsp/lspclient.h"
#include "lsp/lspplaces.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <tuple>
#include <map>

namespace {

// JumpTo drops the oldest entry once the stack grows past this, so at most 100 places are kept.
constexpr int maxBackPlaces = 100;
constexpr int completionListId = 29;  // the user list of the server's completions

// Places left by jumps, the last on top. A window may close meanwhile: its file is reopened.
struct BackPlace {
    // Becomes null by itself when the window is destroyed; Back then falls back on the path.
    QPointer<TEditorForm> form;
    QString path;
    // A byte offset, as Scintilla counts. The text may have shrunk since it was stored, so Back
    // clamps it to the current length.
    long position = 0;
};
// One stack shared by the windows, created on first use. It lives outside any TEditorLanguage, so
// a jump from one window can be undone after that window has closed.
std::vector<BackPlace>& BackPlaces()
{
    static std::vector<BackPlace> places;
    return places;
}

// Keeps just the start of the range. Line and character stay zero-based and in the server's units,
// because turning them into bytes needs the text of the line. Missing fields read as 0.
TLspPlace PlaceOf(const QString& uri, const QJsonObject& range)
{
    const QJsonObject start = range.value("start").toObject();
    return {LspPathOf(uri), start.value("line").toInt(), start.value("character").toInt()};
}

// The byte offset within a line's text (UTF-8) of a server character.
long ByteOffsetOf(const QString& line, int character, bool utf8)
{
    const QByteArray bytes = line.toUtf8();
    if (utf8)
        return std::clamp<long>(character, 0, bytes.size());
    // Without utf8 the server counts UTF-16 units, which are also QString's units, so the part
    // before the character is cut first and its UTF-8 bytes counted. For "čau" and character 1
    // this gives 2, since č takes two bytes.
    return line.left(std::clamp<int>(character, 0, int(line.size()))).toUtf8().size();
}

// The byte position in an editor of a server position, clamped to the text.
long PositionIn(EditComponent* ed, int line, int character, bool utf8)
{
    const long lines = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    if (line >= lines)
        return ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    line = std::max(line, 0);
    const long start = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)line);
    const long end = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, (unsigned long)line);
    QString text = ed->text(line);
    // The text of the line includes its line end, so the offset alone could land behind the break.
    // For "ab\r\n" starting at 10, character 9 is clamped to offset 4, giving 14, and the minimum
    // with the line's end position brings it back to 12.
    return std::min(start + ByteOffsetOf(text, character, utf8), end);
}

// Takes a byte position already clamped to the text. The caret is set before the window is
// activated and before its caret panel is refreshed, so the panel is updated for the new place.
// Works for a window without a host too.
void GoTo(TEditorForm* form, long position)
{
    EditComponent* ed = form->Editor();
    ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, (unsigned long)position);
    ed->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    if (form->Host())
        form->Host()->ActivateEditor(form);
    form->UpdateCaretPanel();
}

QString Unmarkdown(QString text)
{
    static const QRegularExpression fence(QStringLiteral("^```.*$"), QRegularExpression::MultilineOption);
    static const QRegularExpression heading(QStringLiteral("^#+\\s*"), QRegularExpression::MultilineOption);
    static const QRegularExpression rule(QStringLiteral("^(---+|\\*\\*\\*+)\\s*$\\n?"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression emphasis(QStringLiteral("(\\*\\*|__|`)"));
    static const QRegularExpression escape(QStringLiteral("\\\\([\\\\`*_{}\\[\\]()#+\\-.!<>|])"));
    // The order matters. Fences go before the emphasis marks, whose pattern would eat the
    // backticks and leave the language name as text; a rule of three asterisks goes before them
    // too, or one asterisk would remain. "```cpp\nint x;\n```" ends as "int x;".
    text.remove(fence).remove(heading).remove(rule).remove(emphasis);
    // Escapes are resolved last: \*\* becomes a literal ** here, which the emphasis pattern would
    // have removed had it come later.
    text.replace(escape, QStringLiteral("\\1"));
    return text.trimmed();
}

// Turns one piece of hover contents into plain text. A bare string is treated as Markdown. A
// missing or null value becomes an empty object and so an empty text, which the callers treat as
// nothing to show.
QString MarkedText(const QJsonValue& v)
{
    if (v.isString())
        return Unmarkdown(v.toString());
    const QJsonObject o = v.toObject();
    // MarkupContent has a kind; a MarkedString object is code in a language.
    if (o.value("kind").toString() == QLatin1String("markdown"))
        return Unmarkdown(o.value("value").toString());
    // Code and plain text are just trimmed. Stripping Markdown here would damage them: __init__
    // would lose its underscores.
    return o.value("value").toString().trimmed();
}

}  // namespace

std::vector<TLspPlace> LspPlacesOf(const QJsonValue& result)
{
    std::vector<TLspPlace> places;
    // An answer may be one location or a list of them; a single one is wrapped so that one loop
    // serves both. A null answer is wrapped as well, has neither key below and adds no place.
    const QJsonArray list = result.isArray() ? result.toArray() : QJsonArray{result};
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        // A link has two target ranges. The selection range covers the name itself and is
        // preferred, so the caret lands on the name and not at the start of the whole declaration.
        if (o.contains("targetUri"))
            places.push_back(PlaceOf(
                o.value("targetUri").toString(),
                o.value(o.contains("targetSelectionRange") ? "targetSelectionRange" : "targetRange").toObject()));
        else if (o.contains("uri"))
            places.push_back(PlaceOf(o.value("uri").toString(), o.value("range").toObject()));
    }
    // A place whose uri gave no path cannot be opened, so callers see an empty list instead and
    // can say that nothing was found.
    std::erase_if(places, [](const TLspPlace& p) { return p.path.isEmpty(); });
    return places;
}

// Accepts a single content or a list. Empty pieces are left out before joining, so they leave no
// extra blank lines. A null answer gives an empty text, and HoverAt then shows no tooltip.
QString LspHoverText(const QJsonValue& result)
{
    const QJsonValue contents = result.toObject().value("contents");
    if (!contents.isArray())
        return MarkedText(contents);
    QStringList parts;
    for (const QJsonValue& v : contents.toArray())
        if (const QString t = MarkedText(v); !t.isEmpty())
            parts << t;
    return parts.join(QStringLiteral("\n\n"));
}

// Walks the snippet once, with i on the last character consumed, since the loop's own step moves
// past it. "foo(${1:int a}, ${2:b})$0" becomes "foo(int a, b)", and the nested "${1:x ${2:y}}"
// becomes "x y", with the count of open placeholders going to 2 and back to 0.
QString LspSnippetText(const QString& snippet)
{
    // $1 and $0 go, ${1:text} leaves its text (placeholders nest), ${1|a,b|} its first choice,
    // a backslash keeps the character after it.
    QString out;
    int open = 0;  // placeholders whose closing brace is still to come
    for (qsizetype i = 0; i < snippet.size(); ++i) {
        const QChar c = snippet[i];
        const QChar next = i + 1 < snippet.size() ? snippet[i + 1] : QChar();
        if (c == QLatin1Char('\\') && !next.isNull()) {
            out += next;
            ++i;
        } else if (c == QLatin1Char('$') && next.isDigit()) {
            // The digits belong together: $12 is one tab stop, not $1 followed by a 2.
            while (i + 1 < snippet.size() && snippet[i + 1].isDigit())
                ++i;
        } else if (c == QLatin1Char('$') && next == QLatin1Char('{')) {
            // Steps over the dollar and the brace; after the digits, i stands on the character
            // that tells which form this is: a bar, a closing brace, a colon or the first letter
            // of a name.
            i += 2;
            while (i < snippet.size() && snippet[i].isDigit())
                ++i;
            if (i < snippet.size() && snippet[i] == QLatin1Char('|')) {
                const qsizetype end = snippet.indexOf(QStringLiteral("|}"), i + 1);
                // For "${1|a,b|}" the part between the bars is "a,b" and its first field "a" is
                // kept. Without a closing "|}" the rest of the snippet is taken as the choices and
                // the loop ends.
                out += snippet.mid(i + 1, (end < 0 ? snippet.size() : end) - i - 1).section(QLatin1Char(','), 0, 0);
                i = end < 0 ? snippet.size() : end + 1;
            } else if (i < snippet.size() && snippet[i] == QLatin1Char('}')) {
                // ${1}: nothing
            } else {
                ++open;  // at the ':' before the default text, or a variable's name: kept
                // After a colon the default text follows and is copied by the later rounds. For a
                // variable such as ${name} this character is the first letter, which would
                // otherwise be lost; the result is "name".
                if (i < snippet.size() && snippet[i] != QLatin1Char(':'))
                    out += snippet[i];
            }
        } else if (c == QLatin1Char('}') && open > 0) {
            // A closing brace is dropped just while a placeholder is open. Otherwise it is
            // ordinary text, so the braces of "{ $0 }" both stay.
            --open;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<TLspCompletion> LspCompletionsOf(const QJsonValue& result)
{
    // The answer is either a bare list of items or an object holding them under "items". Null
    // gives an empty list, on which ShowCompletions falls back to word completion.
    const QJsonArray items = result.isArray() ? result.toArray() : result.toObject().value("items").toArray();
    std::vector<TLspCompletion> list;
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        // The text to insert is looked for in the edit, then in insertText, and last in the label,
        // which serves as the text when nothing else is given. The range of the edit is not read:
        // the word before the caret is what gets replaced.
        QString text = o.value("textEdit").toObject().value("newText").toString();
        if (text.isEmpty())
            text = o.value("insertText").toString();
        if (text.isEmpty())
            text = o.value("label").toString();
        // In the protocol 2 marks a snippet. Plain text must not go through the snippet reader,
        // which would drop things like $1 from it.
        if (o.value("insertTextFormat").toInt() == 2)
            text = LspSnippetText(text);
        // The label is what the list shows and what comes back when an item is chosen, so an item
        // without one is left out.
        const QString label = o.value("label").toString().trimmed();
        if (!label.isEmpty())
            list.push_back({label, text.trimmed()});
    }
    return list;
}

// Gives a one-based column counted in whole characters, whichever units the server uses. With an
// a, then a character that needs a surrogate pair, then a b, the b is at UTF-16 character 3 or
// UTF-8 byte 5; both give column 3, as the pair counts once.
int LspColumnOf(const QString& line, int character, bool utf8)
{
    const long bytes = ByteOffsetOf(line, character, utf8);
    const QString before = QString::fromUtf8(line.toUtf8().left(bytes));
    int column = 1;
    for (qsizetype i = 0; i < before.size(); ++i, ++column)
        if (before[i].isHighSurrogate() && i + 1 < before.size())
            ++i;
    return column;
}

std::vector<TLspReference> LspReferencesOf(Workbench* host, const std::vector<TLspPlace>& places, bool utf8)
{
    std::map<QString, QStringList> files;  // lines of files no window shows, read once
    std::vector<TLspReference> refs;
    for (const TLspPlace& p : places) {
        QString line;
        // An open window comes before the file on disk, because its text may hold unsaved changes
        // and the server's positions refer to that text. Without a host the lines are read from
        // disk.
        if (TEditorForm* form = host ? host->FindEditor(p.path) : nullptr) {
            line = form->GetLine(p.line);
        } else {
            auto it = files.find(p.path);
            if (it == files.end()) {
                QFile file(p.path);
                QStringList lines;
                // A file that cannot be read is remembered with no lines, so it is not tried again
                // for its other places; those still appear in the list, with an empty line text.
                if (file.open(QIODevice::ReadOnly))
                    lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
                it = files.emplace(p.path, lines).first;
            }
            line = p.line < it->second.size() ? it->second[p.line] : QString();
            // Splitting at \n leaves the \r of a Windows line end on the line.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
        // The line and column are one-based, for people; the server's own zero-based place and its
        // utf8 flag travel along unchanged, which is the form JumpTo takes.
        refs.push_back({p.path, p.line + 1, LspColumnOf(line, p.character, utf8), line, p, utf8});
    }
    // Servers answer in no particular order; a list is read by file and line.
    std::sort(refs.begin(), refs.end(), [](const TLspReference& a, const TLspReference& b) {
        return std::tie(a.path, a.line, a.column) < std::tie(b.path, b.line, b.column);
    });
    return refs;
}

// The window becomes the parent and so the owner of the new object. Needs the editor to exist
// already, as the constructor connects to it. Without language servers nothing is created and Of
// returns null for this window.
void TEditorLanguage::Attach(TEditorForm* form)
{
    if (form->Host() && form->Host()->LanguageServers())
        new TEditorLanguage(form);
}

// Finds the object Attach made among the window's direct children. Null for a null window or one
// without language support, so callers have to check.
TEditorLanguage* TEditorLanguage::Of(const TEditorForm* form)
{
    return form ? form->findChild<TEditorLanguage*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Reads the host without checking it; Attach has done that.
TEditorLanguage::TEditorLanguage(TEditorForm* form)
    : QObject(form), form_(form), editor_(form->Editor()), client_(form->Host()->LanguageServers())
{
    // The dwell time is the diagnostics' own; a diagnostic's message comes before the hover.
    connect(editor_, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int x, int y) {
        // Scintilla reports a negative position when the mouse rests where there is no text.
        if (position < 0 || !Document())
            return;
        if (auto* diag = TEditorDiagnostics::Of(form_); diag && !diag->MessageAt(position).isEmpty())
            return;
        HoverAt(position, editor_->viewport()->mapToGlobal(QPoint(x, y)));
    });
    // No real position equals -1, so a hover answer arriving after the mouse has moved fails the
    // comparison in HoverAt and is dropped.
    connect(editor_, &QsciScintillaBase::SCN_DWELLEND, this, [this] { hoverPosition_ = -1; });
    // Ctrl+Space (the key table's word completion) asks the server when one serves the file.
    editor_->setCompletionHandler([self = QPointer<TEditorLanguage>(this)] {
        // False means the request was not taken, as when no server serves the file. The guarded
        // pointer covers a call made after this object is gone.
        if (!self || !self->Document())
            return false;
        self->Complete();
        return true;
    });
    // In a scroll area mouse events arrive at the viewport and key presses at the editor itself,
    // so the same filter is installed on both.
    editor_->viewport()->installEventFilter(this);

    // The chosen item replaces the word typed so far with its text.
    connect(editor_, &QsciScintilla::userListActivated, this, [this](int id, const QString& label) {
        // The signal comes for any user list of the editor; the number tells whether it was this
        // one.
        if (id != completionListId)
            return;
        // The labels and texts are parallel lists filled by ShowCompletions. It admits each label
        // once, so the first match is the chosen item.
        const qsizetype index = completionLabels_.indexOf(label);
        if (index < 0 || size_t(index) >= completionTexts_.size())
            return;
        const long caret = CaretPosition();
        // Goes back over word characters from the caret. With the caret after "foo.ba" the start
        // is at the b, so choosing "bar" gives "foo.bar" and the part before the dot stays.
        const long start = editor_->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, (unsigned long)caret, 1L);
        const QByteArray text = completionTexts_[size_t(index)].toUtf8();
        editor_->beginEditGroup();
        editor_->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, (unsigned long)start, caret);
        editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, (unsigned long)text.size(), text.constData());
        // Replacing the target does not place the caret behind the new text, so that is done here,
        // counted in the bytes of the UTF-8 text.
        editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, (unsigned long)(start + text.size()));
        editor_->endEditGroup();
    });
    // The server's trigger characters (a dot, an arrow's >) ask for the list once typed; the key
    // is looked at before the editor's own handling, the character after it.
    editor_->installEventFilter(this);
}

// Ctrl+click goes to the definition of what was clicked; a trigger character typed asks for
// the completions.
bool TEditorLanguage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && editor_ && watched == editor_) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as arrows, and longer input skip the lookup; the trigger list is
        // then empty and nothing matches.
        LspDocument* d = typed.size() == 1 ? Document() : nullptr;
        const QJsonArray triggers =
            d ? d->server()->capabilities().value("completionProvider").toObject().value("triggerCharacters").toArray()
              : QJsonArray();
        if (triggers.contains(QJsonValue(typed))) {
            // The filter runs before the editor has inserted the character, so the question is put
            // off until the key has been handled. Asked now, the server would see the text without
            // the dot. With this object as context, the timer does nothing once it is destroyed.
            QTimer::singleShot(0, this, [this, typed] {
                if (!editor_)
                    return;
                const long caret = CaretPosition();
                const long before = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE, (unsigned long)caret);
                // Checks that the character really stands before the caret. The key may have been
                // used for something else or may have changed nothing, as in a read-only text.
                if (caret > before && editor_->text(before, caret) == typed)
                    Complete();
            });
        }
    }
    if (event->type() == QEvent::MouseButtonPress && editor_ && watched == editor_->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The modifiers are compared for equality, so Ctrl+Shift+click and the like still reach
        // the editor.
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::ControlModifier && Document()) {
            const QPoint at = mouse->position().toPoint();
            // This variant gives a negative value for a click away from the text, and such a click
            // is passed on as usual.
            const long position = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                         (unsigned long)at.x(), (long)at.y());
            if (position >= 0) {
                // GotoDefinition asks about the caret, so the caret must be moved to the clicked
                // place first. It also makes the clicked place the one Back returns to.
                editor_->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, (unsigned long)position);
                GotoDefinition();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// A server states an ability as true or as an object of options, possibly an empty one; missing,
// null and false mean no. A refusal writes a line to the console, so this suits commands the user
// gave and not background checks. Without a document the answer is false and nothing is written.
bool TEditorLanguage::Offers(const char* provider, const QString& what) const
{
    LspDocument* d = Document();
    if (!d)
        return false;
    const QJsonValue offered = d->server()->capabilities().value(QLatin1String(provider));
    if (!offered.isUndefined() && !offered.isNull() && offered != QJsonValue(false))
        return true;
    if (form_->Host())
        form_->Host()->ConsoleAddLine(QStringLiteral("Jazykový server neumí %1.").arg(what));
    return false;
}

// The check the requests start from: null when the client or editor is gone, the file has no
// document or server, or the server is quiet. A result also means that client_ and editor_ are not
// null, which the callers rely on when they send a request.
LspDocument* TEditorLanguage::Document() const
{
    LspDocument* d = client_ && editor_ ? client_->document(editor_) : nullptr;
    return d && d->server() && !d->server()->quiet() ? d : nullptr;
}

long TEditorLanguage::CaretPosition() const
{
    return editor_ ? editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) : 0;
}

// Turns a byte position into the server's line and character and packs it with the document's uri.
// Requests that need more, such as references and rename, add their keys to the result. Empty
// without a document.
QJsonObject TEditorLanguage::PositionParams(long position) const
{
    LspDocument* d = Document();
    if (!d)
        return {};
    const LspDocument::Position p = d->lspPosition(position);
    return {{"textDocument", QJsonObject{{"uri", d->uri()}}},
            {"position", QJsonObject{{"line", p.line}, {"character", p.character}}}};
}

bool TEditorLanguage::JumpTo(TEditorForm* from, const TLspPlace& place, bool utf8)
{
    Workbench* host = from->Host();
    TEditorForm* target = nullptr;
    // Compared as files and not as strings, since the server may spell the path of the same file
    // differently. A jump within the file then stays in this window without going through
    // OpenFile.
    if (QFileInfo(from->FileName()) == QFileInfo(place.path))
        target = from;
    else if (host) {
        bool loaded = false;
        target = host->OpenFile(place.path, &loaded);
        // Returns before the stack is touched, so a failed jump leaves no place to go back to.
        if (!loaded)
            return false;
    }
    if (!target)
        return false;
    auto& back = BackPlaces();
    // Must come before GoTo: when the target is the same window, its caret would already have
    // moved.
    back.push_back({from, from->FileName(), from->Editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)});
    if (back.size() > maxBackPlaces)
        back.erase(back.begin());
    GoTo(target, PositionIn(target->Editor(), place.line, place.character, utf8));
    return true;
}

// Takes places off the stack until one can be shown. Those that cannot, such as a closed window
// that had no file name or a file that does not load, are dropped for good. False means that no
// place was left.
bool TEditorLanguage::Back(Workbench* host)
{
    auto& back = BackPlaces();
    while (!back.empty()) {
        BackPlace place = back.back();
        back.pop_back();
        TEditorForm* form = place.form;
        if (!form && host && !place.path.isEmpty()) {
            bool loaded = false;
            form = host->OpenFile(place.path, &loaded);
            if (!loaded)
                form = nullptr;
        }
        if (form) {
            GoTo(form, std::min(place.position, form->Editor()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH)));
            return true;
        }
    }
    return false;
}

void TEditorLanguage::GotoDefinition()
{
    LspDocument* d = Document();
    if (!d)
        return;
    // Copied now because the answer comes later, when the document may be gone; the window is held
    // by a guarded pointer for the same reason.
    const bool utf8 = d->utf8();
    QPointer<TEditorForm> form(form_);
    client_->request(
        editor_, QStringLiteral("textDocument/definition"), PositionParams(CaretPosition()),
        [form, utf8](const QJsonValue& result, const QString& error) {
            if (!form || !error.isEmpty())
                return;
            const auto places = LspPlacesOf(result);
            if (places.empty()) {
                QToolTip::showText(QCursor::pos(), QStringLiteral("Definice nenalezena"), form->Editor());
                return;
            }
            // Of several definitions the first one is taken.
            JumpTo(form, places.front(), utf8);
        },
        LspClient::Stale::Drop);
}

// The dwell handler and ShowHover check Document() before calling, as the request below uses
// client_ unchecked. One hover question is kept at a time: an earlier one still waiting is
// cancelled.
void TEditorLanguage::HoverAt(long position, QPoint global)
{
    if (hoverRequest_ && client_)
        client_->cancel(editor_, hoverRequest_);
    // Marks the place the tooltip is wanted for; the answer compares its own position with this
    // one.
    hoverPosition_ = position;
    QPointer<TEditorLanguage> self(this);
    hoverRequest_ = client_->request(
        editor_, QStringLiteral("textDocument/hover"), PositionParams(position),
        [self, position, global](const QJsonValue& result, const QString& error) {
            if (!self)
                return;
            // Cleared before the other checks, so that a finished request is not cancelled later,
            // whatever became of its answer.
            self->hoverRequest_ = 0;
            // The mouse moved on, or the text changed, meanwhile: the answer is of no use.
            if (!error.isEmpty() || self->hoverPosition_ != position)
                return;
            const QString text = LspHoverText(result);
            if (!text.isEmpty())
                QToolTip::showText(global, text, self->editor_);
        },
        LspClient::Stale::Drop);
}

void TEditorLanguage::ShowHover()
{
    if (!Document())
        return;
    const long position = CaretPosition();
    const int x = editor_->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position);
    const int y = editor_->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position);
    const int height = editor_->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL);
    // One text height is added so that the tooltip appears under the caret's line and does not
    // cover it.
    HoverAt(position, editor_->viewport()->mapToGlobal(QPoint(x, y + height)));
}

// The answer comes later, through done, possibly with an empty list. When there is no document,
// the server reports an error or the window has closed, done is not called at all, so a caller
// cannot count on it for cleaning up.
void TEditorLanguage::FindReferences(std::function<void(const std::vector<TLspReference>&)> done)
{
    LspDocument* d = Document();
    if (!d)
        return;
    QJsonObject params = PositionParams(CaretPosition());
    params.insert("context", QJsonObject{{"includeDeclaration", true}});
    const bool utf8 = d->utf8();
    QPointer<TEditorForm> form(form_);
    client_->request(
        editor_, QStringLiteral("textDocument/references"), params,
        [form, utf8, done](const QJsonValue& result, const QString& error) {
            if (form && error.isEmpty())
                done(LspReferencesOf(form->Host(), LspPlacesOf(result), utf8));
        },
        LspClient::Stale::Drop);
}

bool TEditorLanguage::ApplyEdits(TEditorForm* form, const QJsonArray& edits, bool utf8)
{
    EditComponent* ed = form->Editor();
    struct Edit {
        long start, end;
        QByteArray text;
    };
    // The ranges are turned into byte positions before anything is changed, because they refer to
    // the text as the server knew it. Converted one by one between the changes, later ones would
    // be looked up in shifted lines.
    std::vector<Edit> list;
    for (const QJsonValue& v : edits) {
        const QJsonObject o = v.toObject();
        const QJsonObject range = o.value("range").toObject();
        const QJsonObject s = range.value("start").toObject(), e = range.value("end").toObject();
        const long start = PositionIn(ed, s.value("line").toInt(), s.value("character").toInt(), utf8);
        const long end = PositionIn(ed, e.value("line").toInt(), e.value("character").toInt(), utf8);
        // A range whose end lies before its start becomes an insertion at the start.
        list.push_back({start, std::max(start, end), o.value("newText").toString().toUtf8()});
    }
    if (list.empty())
        return false;
    // From the end, so that each edit's positions are still those the server meant.
    std::stable_sort(list.begin(), list.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
    // Of edits at 5 to 8 and 20 to 22 the second is done first; however long its new text is, the
    // bytes at 5 to 8 have not moved.
    ed->beginEditGroup();
    for (const Edit& edit : list) {
        // One pair of calls covers the three kinds of edit: equal positions insert, an empty text
        // deletes, anything else replaces.
        ed->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, (unsigned long)edit.start, edit.end);
        ed->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, (unsigned long)edit.text.size(), edit.text.constData());
    }
    ed->endEditGroup();
    return true;
}

void TEditorLanguage::Format()
{
    LspDocument* d = Document();
    if (!d || !Offers("documentFormattingProvider", QStringLiteral("formátovat")))
        return;
    const QJsonObject options{{"tabSize", editor_->tabWidth()}, {"insertSpaces", !editor_->indentationsUseTabs()}};
    QJsonObject params{{"textDocument", QJsonObject{{"uri", d->uri()}}}, {"options", options}};
    QString method = QStringLiteral("textDocument/formatting");
    const long from = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long to = editor_->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const QJsonValue ranged = d->server()->capabilities().value("documentRangeFormattingProvider");
    // With a selection just that part is formatted, if the server can do it, which it states as
    // true or as an options object. Otherwise the whole document is formatted, even when something
    // is selected.
    if (to > from && (ranged.toBool() || ranged.isObject())) {
        const auto s = d->lspPosition(from), e = d->lspPosition(to);
        params.insert("range", QJsonObject{{"start", QJsonObject{{"line", s.line}, {"character", s.character}}},
                                           {"end", QJsonObject{{"line", e.line}, {"character", e.character}}}});
        method = QStringLiteral("textDocument/rangeFormatting");
    }
    const bool utf8 = d->utf8();
    QPointer<TEditorForm> form(form_);
    client_->request(
        editor_, method, params,
        [form, utf8](const QJsonValue& result, const QString& error) {
            if (!form)
                return;
            if (!error.isEmpty()) {
                form->Host()->ConsoleAddLine(QStringLiteral("Formátování: ") + error);
                return;
            }
            // A null answer gives an empty list, and ApplyEdits then leaves the text alone.
            ApplyEdits(form, result.toArray(), utf8);
        },
        LspClient::Stale::Drop);
}

void TEditorLanguage::Rename()
{
    LspDocument* d = Document();
    Workbench* host = form_->Host();
    // Offers is asked last, so its console message appears just when a document and a host are
    // there.
    if (!d || !host || !Offers("renameProvider", QStringLiteral("přejmenovat symbol")))
        return;
    QString name = form_->WordAtCursor();
    if (!host->Dialogs().GetString(host->Window(), QStringLiteral("Nový název:"), name) || name.isEmpty())
        return;
    QJsonObject params = PositionParams(CaretPosition());
    params.insert("newName", name);
    const bool utf8 = d->utf8();
    // Taken before the request goes out. A closed file modified after this moment may no longer
    // match the positions in the answer.
    const QDateTime asked = QDateTime::currentDateTime();
    QPointer<TEditorForm> form(form_);
    client_->request(
        editor_, QStringLiteral("textDocument/rename"), params,
        [form, utf8, asked](const QJsonValue& result, const QString& error) {
            if (!form)
                return;
            Workbench* host = form->Host();
            if (!error.isEmpty()) {
                host->Dialogs().Error(host->Window(), QStringLiteral("Přejmenování: ") + error);
                return;
            }
            // Edits by file, whichever of the two forms the server chose.
            std::map<QString, QJsonArray> byFile;
            // The edits of one file are collected under one key so that they go to ApplyEdits in a
            // single call; their positions refer to the same unchanged text, and separate calls
            // would shift each other.
            const QJsonObject edit = result.toObject();
            const QJsonObject changes = edit.value("changes").toObject();
            for (auto it = changes.begin(); it != changes.end(); ++it)
                for (const QJsonValue& e : it.value().toArray())
                    byFile[LspPathOf(it.key())].append(e);
            for (const QJsonValue& v : edit.value("documentChanges").toArray()) {
                const QJsonObject dc = v.toObject();
                const QString path = LspPathOf(dc.value("textDocument").toObject().value("uri").toString());
                for (const QJsonValue& e : dc.value("edits").toArray())
                    byFile[path].append(e);
            }
            // Entries whose uri gave no path have gathered under the empty key. They name no file
            // to edit, and must not count in the question below.
            byFile.erase(QString());
            if (byFile.empty()) {
                host->Dialogs().Info(host->Window(), QStringLiteral("Není co přejmenovat."));
                return;
            }
            // The changes by file and line; a long list is cut short, its length said.
            constexpr qsizetype shownChanges = 40;
            QStringList lines;
            qsizetype count = 0;
            for (const auto& [path, edits] : byFile)
                for (const QJsonValue& e : edits) {
                    const QJsonObject o = e.toObject();
                    const int line = o.value("range").toObject().value("start").toObject().value("line").toInt();
                    if (++count <= shownChanges)
                        lines << QStringLiteral("%1:%2: %3").arg(path).arg(line + 1).arg(o.value("newText").toString());
                }
            // The count runs over the whole list while lines stop at the limit: 45 changes give 40
            // lines and one more line naming the other 5.
            if (count > shownChanges)
                lines << QStringLiteral("… a %1 dalších").arg(count - shownChanges);
            if (host->Dialogs().Message(host->Window(),
                                        QStringLiteral("Přejmenovat (%1 změn):\n\n").arg(count) + lines.join('\n'),
                                        DlgIcon::Question, DlgButtons::YesNo) != DlgAnswer::Yes)
                return;
            QStringList skipped;
            for (const auto& [path, edits] : byFile) {
                TEditorForm* target = host->FindEditor(path);
                if (target) {
                    // A file already open is changed in its window and not saved here, so the user
                    // can still look at it or undo it.
                    ApplyEdits(target, edits, utf8);
                    continue;
                }
                // A closed file goes through a window and its save, in its own encoding and line
                // ends; one another program changed since the question was asked is left alone.
                if (QFileInfo(path).lastModified() > asked) {
                    skipped << path;
                    continue;
                }
                bool loaded = false;
                target = host->OpenFile(path, &loaded);
                if (!target || !loaded) {
                    skipped << path;
                    continue;
                }
                ApplyEdits(target, edits, utf8);
                // When the save fails, the window stays open with the edits in it and the file is
                // named in the closing message.
                if (!target->Save())
                    skipped << path;
                else if (target->SubWindow())
                    target->SubWindow()->close();
            }
            // Opening files may have brought other windows to the front. The guarded pointer is
            // tested again, since dialogs and saves have run since the first check.
            if (form)
                host->ActivateEditor(form);
            if (!skipped.isEmpty())
                host->Dialogs().Error(host->Window(),
                                      QStringLiteral("Tyto soubory nebyly změněny:\n") + skipped.join('\n'));
        },
        LspClient::Stale::Drop);
}

void TEditorLanguage::Complete()
{
    LspDocument* d = Document();
    if (!d) {
        if (editor_)
            editor_->completeWords();  // no server: the words of the documents alone
        return;
    }
    // An earlier question still waiting is for an older caret position, so it is cancelled before
    // the new one is sent.
    if (completionRequest_)
        client_->cancel(editor_, completionRequest_);
    const long position = CaretPosition();
    QPointer<TEditorLanguage> self(this);
    completionRequest_ = client_->request(
        editor_, QStringLiteral("textDocument/completion"), PositionParams(position),
        [self, position](const QJsonValue& result, const QString& error) {
            if (!self)
                return;
            self->completionRequest_ = 0;
            // Answered after the caret moved on: a list for another place.
            if (!error.isEmpty() || !self->editor_ || self->CaretPosition() != position)
                return;
            self->ShowCompletions(LspCompletionsOf(result));
        },
        LspClient::Stale::Drop);
}

void TEditorLanguage::ShowCompletions(const std::vector<TLspCompletion>& items)
{
    // A server with nothing to offer gives the same result as no server: the words of the
    // documents.
    if (items.empty()) {
        editor_->completeWords();
        return;
    }
    QStringList labels;
    completionTexts_.clear();
    for (const TLspCompletion& item : items) {
        // A label shown twice could not be told apart when chosen, so the first one, which the
        // server ranks higher, is kept. Label and text are added together to keep the indexes
        // equal.
        if (labels.contains(item.label))
            continue;
        labels << item.label;
        completionTexts_.push_back(item.text);
    }
    // Word completion's words after the server's, which rank first, but for those an item inserts already.
    for (const QByteArray& word : editor_->completionWordsAtCaret()) {
        const QString text = QString::fromUtf8(word);
        // For example, when an item labelled "foo(int a)" inserts "foo", the plain word "foo" is
        // not offered again.
        if (labels.contains(text) || std::find(completionTexts_.begin(), completionTexts_.end(), text) != completionTexts_.end())
            continue;
        labels << text;
        completionTexts_.push_back(text);
    }
    // The list keeps the server's order, which is its ranking.
    editor_->SendScintilla(QsciScintillaBase::SCI_AUTOCSETORDER, 2UL);  // custom order
    // Stored before the list is shown, as the handler of a chosen item looks the label up here.
    completionLabels_ = labels;
    editor_->showUserList(completionListId, labels);
}

void TEditorLanguage::Outline()
{
    LspDocument* d = Document();
    if (!d)
        return;
    const bool utf8 = d->utf8();
    QPointer<TEditorForm> form(form_);
    client_->request(
        editor_, QStringLiteral("textDocument/documentSymbol"),
        QJsonObject{{"textDocument", QJsonObject{{"uri", d->uri()}}}},
        [form, utf8](const QJsonValue& result, const QString& error) {
            if (!form || !error.isEmpty())
                return;
            // Nested symbols (DocumentSymbol) indented under their parents; flat ones (SymbolInformation) as they come.
            QStringList labels;
            // Runs parallel to the labels: the index the dialog returns picks the place.
            std::vector<TLspPlace> places;
            std::function<void(const QJsonArray&, int)> add = [&](const QJsonArray& list, int depth) {
                for (const QJsonValue& v : list) {
                    const QJsonObject o = v.toObject();
                    const QJsonObject range = o.contains("selectionRange")
                                                  ? o.value("selectionRange").toObject()
                                                  : o.value("location").toObject().value("range").toObject();
                    const QJsonObject start = range.value("start").toObject();
                    labels << QString(depth * 2, QLatin1Char(' ')) + o.value("name").toString() +
                                  QStringLiteral("  (%1)").arg(start.value("line").toInt() + 1);
                    places.push_back({form->FileName(), start.value("line").toInt(), start.value("character").toInt()});
                    add(o.value("children").toArray(), depth + 1);
                }
            };
            add(result.toArray(), 0);
            Workbench* host = form->Host();
            if (labels.isEmpty()) {
                host->Dialogs().Info(host->Window(), QStringLiteral("Dokument nemá žádné symboly."));
                return;
            }
            const int chosen = host->Dialogs().ChooseItem(host->Window(), QStringLiteral("Symboly dokumentu"),
                                                          QStringLiteral("Symbol:"), labels, 0);
            // The window may have been closed while the dialog was open. A negative index means
            // nothing was chosen.
            if (form && chosen >= 0)
                JumpTo(form, places[size_t(chosen)], utf8);
        },
        LspClient::Stale::Drop);
}
