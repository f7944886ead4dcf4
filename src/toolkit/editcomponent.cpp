// EditComponent: numbered commands, lines, caret and settings over QsciScintilla.
#include "editcomponent.h"

#include "colors.h"
#include "keytable.h"
#include "lexerattach.h"
#include "longlines.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <QAccessibleWidget>
#include <QInputMethodEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

// QScintilla's accessibility support recounts characters from the start of the document on
// every edit and caret move, which costs about a second per key at the end of a 100 MB
// file. A plain widget interface keeps screen readers informed of the widget alone.
QAccessibleInterface *plainAccessible(const QString &, QObject *object)
{
    if (auto *w = qobject_cast<QsciScintillaBase *>(object))
        return new QAccessibleWidget(w, QAccessible::EditableText);
    return nullptr;
}

void installPlainAccessibility()
{
    static bool installed = false;
    if (!installed) {
        // Installed after QScintilla's own factory (made by the first widget), so it is
        // asked first.
        QAccessible::installFactory(plainAccessible);
        installed = true;
    }
}

using Sci = QsciScintillaBase;

struct Move {
    unsigned plain, extend;
};

// Scintilla's messages for the movements ecLeft .. ecEditorBottom; 0 where we move ourselves.
const Move moves[] = {
    {Sci::SCI_CHARLEFT, Sci::SCI_CHARLEFTEXTEND},
    {Sci::SCI_CHARRIGHT, Sci::SCI_CHARRIGHTEXTEND},
    {Sci::SCI_LINEUP, Sci::SCI_LINEUPEXTEND},
    {Sci::SCI_LINEDOWN, Sci::SCI_LINEDOWNEXTEND},
    {Sci::SCI_WORDLEFT, Sci::SCI_WORDLEFTEXTEND},
    {Sci::SCI_WORDRIGHT, Sci::SCI_WORDRIGHTEXTEND},
    {Sci::SCI_HOME, Sci::SCI_HOMEEXTEND},
    {Sci::SCI_LINEEND, Sci::SCI_LINEENDEXTEND},
    {Sci::SCI_PAGEUP, Sci::SCI_PAGEUPEXTEND},
    {Sci::SCI_PAGEDOWN, Sci::SCI_PAGEDOWNEXTEND},
    {0, 0},  // page left
    {0, 0},  // page right
    {0, 0},  // page top
    {0, 0},  // page bottom
    {Sci::SCI_DOCUMENTSTART, Sci::SCI_DOCUMENTSTARTEXTEND},
    {Sci::SCI_DOCUMENTEND, Sci::SCI_DOCUMENTENDEXTEND},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The gutter picture of marker n: its digit on a small tag.
QImage markerImage(int n)
{
    QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(255, 255, 200));
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString::number(n));
    return image;
}

} // namespace

// The documents script runs group their edits in (editundo.cpp).
void registerEditGroups(EditComponent *component);
void forgetEditGroups(EditComponent *component);

EditComponent::EditComponent(QWidget *parent) : QsciScintilla(parent)
{
    installPlainAccessibility();
    registerEditGroups(this);
    standardCommands()->clearKeys();
    standardCommands()->clearAlternateKeys();
    // Only the notifications we use: with insert and delete notifications on, QScintilla
    // does work proportional to the document's size on every edit.
    SendScintilla(SCI_SETMODEVENTMASK, (unsigned long)(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &EditComponent::onScnModified);
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, [this] { emitModifiedIfChanged(); });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] { emitModifiedIfChanged(); });

    setUtf8(true);
    setAutoIndent(true);
    setTabWidth(8);
    SendScintilla(SCI_SETEOLMODE, (unsigned long)SC_EOL_LF);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    // A highlighter styles the lines shown as they are painted and the rest of the text in idle
    // time, forward from the last styled line, so that a jump to the end finds it styled.
    SendScintilla(SCI_SETIDLESTYLING, (unsigned long)SC_IDLESTYLING_ALL);

    for (int i = 0; i < 10; ++i) {
        m_markerIds[i] = markerDefine(markerImage(i));
        m_markerHandles[i] = -1;
        m_markerColumns[i] = 1;
    }
    m_font = QFont(defaultFontFamily(), 10);
    m_fontColor = Qt::black;
    m_background = Qt::white;
    applyFont();
    updateGutter();
}

EditComponent::~EditComponent()
{
    dropPendingLines();
    forgetEditGroups(this);
}

// ---------------------------------------------------------------------------------------
// Command processing

void EditComponent::CommandProcessor(EditCommand command, char32_t character, const EditCommandData &data)
{
    flushPendingLines();
    QPointer<EditComponent> alive(this);  // a handler may close the window holding us
    EditCommandData d = data;
    // A command, its hook's edits and its replacement are one undo step (typed characters that
    // nothing else changed with join each other, see typeText); undo and redo are no step.
    const bool grouped = command != ecUndo && command != ecRedo;
    if (grouped) {
        if (command != ecChar)
            m_typingPos = -1;
        beginEditGroup();
    }
    if (command < ecUserFirst && onProcessCommand) {
        onProcessCommand(command, character, d);
        if (!alive)
            return;
    }
    if (command != ecNone)
        ExecuteCommand(command, character, d);
    if (alive && onCommandProcessed)
        onCommandProcessed(command, character, d);
    if (alive && grouped)
        endEditGroup();
}

void EditComponent::ExecuteCommand(EditCommand c, char32_t character, const EditCommandData &data)
{
    flushPendingLines();
    if ((c >= ecLeft && c <= ecGotoXY) || (c >= ecSelLeft && c <= ecSelGotoXY)) {
        move(c, data);
        return;
    }
    if (c >= ecGotoMarker0 && c <= ecGotoMarker9) {
        gotoMarker(c - ecGotoMarker0);
        return;
    }
    if (c >= ecSetMarker0 && c <= ecSetMarker9) {
        setMarker(c - ecSetMarker0, data.point);
        return;
    }
    switch (c) {
    case ecSelectAll:  // caret at the end
        SendScintilla(SCI_SETSEL, 0UL, SendScintilla(SCI_GETLENGTH));
        break;
    case ecCopy:
        if (m_displayBreaks)
            copyWithoutBreaks(false);
        else
            SendScintilla(SCI_COPY);
        break;
    case ecScrollUp: SendScintilla(SCI_LINESCROLLUP); break;
    case ecScrollDown: SendScintilla(SCI_LINESCROLLDOWN); break;
    case ecScrollLeft: SendScintilla(SCI_LINESCROLL, -1L, 0L); break;
    case ecScrollRight: SendScintilla(SCI_LINESCROLL, 1UL, 0L); break;
    case ecInsertMode: setInsertMode(true); break;
    case ecOverwriteMode: setInsertMode(false); break;
    case ecToggleMode: setInsertMode(!insertMode()); break;
    case ecNormalSelect:
    case ecColumnSelect:
    case ecLineSelect: setSelectionMode(c); break;
    case ecMatchBracket: matchBracket(); break;
    case ecContextHelp:
        if (onContextHelp)
            onContextHelp();
        break;
    case ecDeleteLastChar: SendScintilla(SCI_DELETEBACK); break;
    case ecDeleteChar: SendScintilla(SCI_CLEAR); break;
    case ecDeleteWord: SendScintilla(SCI_DELWORDRIGHT); break;
    case ecDeleteLastWord: SendScintilla(SCI_DELWORDLEFT); break;
    case ecDeleteBOL: SendScintilla(SCI_DELLINELEFT); break;
    case ecDeleteEOL: SendScintilla(SCI_DELLINERIGHT); break;
    case ecDeleteLine: SendScintilla(SCI_LINEDELETE); break;
    case ecClearAll: SendScintilla(SCI_CLEARALL); break;
    case ecLineBreak: lineBreak(); break;
    case ecInsertLine: {
        const long pos = SendScintilla(SCI_GETCURRENTPOS);
        SendScintilla(SCI_INSERTTEXT, (unsigned long)pos, docEol().toUtf8().constData());
        break;
    }
    case ecChar: typeChar(character); break;
    case ecImeStr:
    case ecString: insertText(data.text); break;
    case ecUndo: undoRedo(false); break;
    case ecRedo: undoRedo(true); break;
    case ecCut:
        if (m_displayBreaks)
            copyWithoutBreaks(true);
        else
            SendScintilla(SCI_CUT);
        break;
    case ecPaste: SendScintilla(SCI_PASTE); break;
    case ecBlockIndent: blockIndent(+1); break;
    case ecBlockUnindent: blockIndent(-1); break;
    case ecTab:
        if (SendScintilla(SCI_AUTOCACTIVE))
            SendScintilla(SCI_TAB);  // completes the offered word
        else
            tab();
        break;
    case ecShiftTab: shiftTab(); break;
    case ecUpperCase:
    case ecLowerCase:
    case ecToggleCase:
    case ecTitleCase: changeCase(c); break;
    case ecAutoCompletion: autoCompleteFromDocument(); break;
    default: break;  // ecNone, user commands and unassigned numbers do nothing here
    }
}

// ---------------------------------------------------------------------------------------
// Keys

bool EditComponent::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Keys of the table (Ctrl+A, Ctrl+F1 ...) and typing belong to the editor, not to
        // window shortcuts; other keys stay free for the menus.
        auto *k = static_cast<QKeyEvent *>(e);
        if (commandForKeyEvent(k) != ecNone || !typedCharacters(k).empty()) {
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
    return QsciScintilla::event(e);
}

void EditComponent::keyPressEvent(QKeyEvent *e)
{
    QPointer<EditComponent> alive(this);
    if (onKeyDown) {
        onKeyDown(e);
        if (!alive)
            return;
    }
    const EditCommand c = commandForKeyEvent(e);
    if (c != ecNone) {
        EditCommandData data;
        if (ecTakesPoint(c))
            data.point = QPoint(caretX(), caretY());
        CommandProcessor(c, 0, data);
        e->accept();
        return;
    }
    const std::u32string chars = typedCharacters(e);
    if (!chars.empty()) {
        for (char32_t ch : chars) {
            CommandProcessor(ecChar, ch);
            if (!alive)
                return;
        }
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape && (SendScintilla(SCI_AUTOCACTIVE) || SendScintilla(SCI_CALLTIPACTIVE))) {
        SendScintilla(SCI_CANCEL);
        e->accept();
        return;
    }
    e->ignore();
}

void EditComponent::inputMethodEvent(QInputMethodEvent *e)
{
    if (e->commitString().isEmpty()) {
        QsciScintilla::inputMethodEvent(e);  // composing: QScintilla shows the pre-edit text
        return;
    }
    const QString text = e->commitString();
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    QsciScintilla::inputMethodEvent(&rest);  // removes the pre-edit text
    EditCommandData data;
    data.text = text;
    CommandProcessor(ecImeStr, 0, data);
    e->accept();
}

bool EditComponent::focusNextPrevChild(bool)
{
    return false;  // Tab is an editing command
}

// ---------------------------------------------------------------------------------------
// Lines

QString EditComponent::docEol() const
{
    switch (SendScintilla(SCI_GETEOLMODE)) {
    case SC_EOL_CRLF: return QStringLiteral("\r\n");
    case SC_EOL_CR: return QStringLiteral("\r");
    default: return QStringLiteral("\n");
    }
}

long EditComponent::lineEndPos(int line) const
{
    return SendScintilla(SCI_GETLINEENDPOSITION, (unsigned long)line);
}

int EditComponent::lineCount() const
{
    const long len = SendScintilla(SCI_GETLENGTH);
    if (len == 0)
        return 0;
    int n = int(SendScintilla(SCI_GETLINECOUNT));
    const char last = char(SendScintilla(SCI_GETCHARAT, (unsigned long)(len - 1)));
    if (m_displayBreaks) {
        // A display break at the very end ends no line.
        n -= int(brokenLines().size());
        return last == '\n' && (len < 2 || char(SendScintilla(SCI_GETCHARAT, (unsigned long)(len - 2))) != '\r') ? n - 1 : n;
    }
    if (last == '\n' || last == '\r')
        --n;
    return n;
}

QString EditComponent::line(int index) const
{
    return QString::fromUtf8(lineUtf8(index));
}

QByteArray EditComponent::lineUtf8(int index) const
{
    QByteArray buffer;
    return lineView(index, buffer).toByteArray();
}

QByteArrayView EditComponent::lineView(int index, QByteArray &buffer) const
{
    QByteArrayView waiting;
    if (pendingLine(index, waiting))
        return waiting;
    // Scintilla's empty line after a final line break reads as "", as a line outside the text does.
    if (index < 0 || index >= (m_displayBreaks ? lineCount() : SendScintilla(SCI_GETLINECOUNT)))
        return QByteArrayView();
    const long first = firstDocLine(index), last = lastDocLine(first);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)first);
    const long end = lineEndPos(int(last));
    const auto *p = reinterpret_cast<const char *>(
        SendScintilla(SCI_GETRANGEPOINTER, (unsigned long)start, end - start));
    if (first == last)
        return QByteArrayView(p, end - start);
    buffer = withoutDisplayBreaks(QByteArrayView(p, end - start));
    return buffer;
}

void EditComponent::setLine(int index, const QString &text)
{
    setLineUtf8(index, text.toUtf8());
}

void EditComponent::setLineUtf8(int index, const QByteArray &bytes)
{
    flushPendingLines();
    if (index < 0)
        return;
    const int n = lineCount();
    if (index < n) {
        const long first = firstDocLine(index);
        const long start = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)first);
        replaceRange(start, lineEndPos(int(lastDocLine(first))), forDocument(bytes));
        return;
    }
    // One append: the missing empty lines and the new one.
    const QString eol = docEol();
    QString tail = eol.repeated(index - n) + QString::fromUtf8(bytes);
    appendLineText(tail);
}

// Replaces the bytes from start to end by bytes, as one replacement of the whole range would:
// the text, the caret and the selection end up the same. Only the part that differs is handed
// to Scintilla when no caret or anchor stands inside the range, so a script that rewrites every
// line to change a word leaves that word in the undo history instead of two copies of the line.
// Equal bytes are still replaced (a change to undo, the document modified) unless whenEqual is false.
void EditComponent::replaceRange(long start, long end, const QByteArray &bytes, bool whenEqual)
{
    const long oldLen = end - start;
    const qsizetype newLen = bytes.size();
    const long caret = SendScintilla(SCI_GETCURRENTPOS), anchor = SendScintilla(SCI_GETANCHOR);
    const auto inside = [&](long p) { return p > start && p <= end; };
    long from = start, to = end;
    qsizetype b = 0, e = newLen;
    if (!inside(caret) && !inside(anchor) && SendScintilla(SCI_GETSELECTIONS) == 1) {
        const auto *old = reinterpret_cast<const char *>(
            SendScintilla(SCI_GETRANGEPOINTER, (unsigned long)start, oldLen));
        if (QByteArrayView(old, oldLen) != QByteArrayView(bytes)) {
            const qsizetype shorter = std::min<qsizetype>(oldLen, newLen);
            while (b < shorter && old[b] == bytes[b])
                ++b;
            qsizetype s = 0;  // common suffix, not overlapping the prefix
            while (s < shorter - b && old[oldLen - 1 - s] == bytes[newLen - 1 - s])
                ++s;
            // Cut on whole characters only.
            while (b > 0 && b < newLen && (uchar(bytes[b]) & 0xC0) == 0x80)
                --b;
            while (s > 0 && (uchar(bytes[newLen - s]) & 0xC0) == 0x80)
                --s;
            from = start + b;
            to = end - s;
            e = newLen - s;
        } else if (!whenEqual) {
            return;
        }
    }
    SendScintilla(SCI_SETTARGETSTART, (unsigned long)from);
    SendScintilla(SCI_SETTARGETEND, to);
    SendScintilla(SCI_REPLACETARGET, (unsigned long)(e - b), bytes.constData() + b);
}

void EditComponent::addLine(const QString &text)
{
    flushPendingLines();
    appendLineText(text);
}

void EditComponent::appendLineText(const QString &lines)
{
    QString s;
    const long len = SendScintilla(SCI_GETLENGTH);
    if (len > 0) {
        const char last = char(SendScintilla(SCI_GETCHARAT, (unsigned long)(len - 1)));
        if (last != '\n' && last != '\r')
            s = docEol();  // end the unfinished last line first
    }
    s += lines + docEol();
    const QByteArray bytes = forDocument(s.toUtf8());
    SendScintilla(SCI_APPENDTEXT, (unsigned long)bytes.size(), bytes.constData());
}

void EditComponent::beginBulkEdit()
{
    if (m_bulkDepth++ == 0)
        viewport()->setUpdatesEnabled(false);
}

void EditComponent::endBulkEdit()
{
    if (m_bulkDepth == 0 || --m_bulkDepth > 0)
        return;
    if (m_updateDepth == 0)  // an enclosing beginUpdate keeps painting off until its end
        viewport()->setUpdatesEnabled(true);
    // Now the caret's place is made visible once, and a selection is claimed as usual.
    const long anchor = SendScintilla(SCI_GETANCHOR), caret = SendScintilla(SCI_GETCURRENTPOS);
    SendScintilla(SCI_SETSEL, (unsigned long)anchor, caret);
    SendScintilla(SCI_SCROLLCARET);
    SendScintilla(SCI_CHOOSECARETX);
    viewport()->update();
}

void EditComponent::beginUpdate()
{
    if (m_updateDepth++ == 0) {
        SendScintilla(SCI_BEGINUNDOACTION);
        viewport()->setUpdatesEnabled(false);
    }
}

void EditComponent::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        SendScintilla(SCI_ENDUNDOACTION);
        viewport()->setUpdatesEnabled(true);
        viewport()->update();
    }
}

// ---------------------------------------------------------------------------------------
// Caret and selection

int EditComponent::caretX() const
{
    flushPendingLines();
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)pos);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)line);
    return int(charsBefore(line) + SendScintilla(SCI_COUNTCHARACTERS, (unsigned long)start, pos)) + 1;
}

int EditComponent::caretY() const
{
    flushPendingLines();
    return textLineOf(SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)SendScintilla(SCI_GETCURRENTPOS))) + 1;
}

long EditComponent::positionOf(int x, int y) const
{
    const int lines = int(SendScintilla(SCI_GETLINECOUNT)) - int(m_displayBreaks ? brokenLines().size() : 0);
    const int line = int(std::clamp<long long>((long long)y - 1, 0, lines - 1));  // y may be INT_MIN
    const long first = firstDocLine(line), last = lastDocLine(first);
    long rest = std::max(0L, long(x) - 1);  // x - 1 overflows for INT_MIN
    for (long d = first;; ++d) {
        // A line shown in pieces: the column is counted on through them.
        const long start = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)d);
        const long end = lineEndPos(int(d));
        if (rest == 0)
            return start;
        const long chars = SendScintilla(SCI_COUNTCHARACTERS, (unsigned long)start, end);
        if (rest < chars)
            return SendScintilla(SCI_POSITIONRELATIVE, (unsigned long)start, rest);
        if (d == last)
            return end;
        rest -= chars;
    }
}

void EditComponent::setCaretXY(int x, int y)
{
    flushPendingLines();
    moveTo(positionOf(x, y), false);
}

void EditComponent::moveTo(long pos, bool extend)
{
    if (m_bulkDepth > 0) {
        // No scrolling, no layout for the caret's x, no claim of the X selection: SCI_SETSELECTION
        // sets the range without the notifications SCI_SETSEL and SCI_GOTOPOS send.
        SendScintilla(SCI_SETSELECTION, (unsigned long)pos, extend ? SendScintilla(SCI_GETANCHOR) : pos);
        return;
    }
    if (extend)
        SendScintilla(SCI_SETCURRENTPOS, (unsigned long)pos);
    else
        SendScintilla(SCI_GOTOPOS, (unsigned long)pos);
    SendScintilla(SCI_SCROLLCARET);
    SendScintilla(SCI_CHOOSECARETX);
}

void EditComponent::move(EditCommand c, const EditCommandData &data)
{
    const bool extend = c > ecSelection;
    const int base = extend ? c - ecSelection : c;
    // In column and line mode a selecting move works from the selection's anchor; the
    // shape of the selection is applied afterwards.
    long anchor = -1;
    if (extend && m_selectMode != ecNormalSelect)
        anchor = selectionAnchor();
    const bool plainMove = !extend || anchor >= 0;
    if (anchor >= 0 && m_selectMode == ecColumnSelect)
        startColumnMove();

    if (base >= ecLeft && base <= ecEditorBottom && moves[base - 1].plain) {
        if (plainMove && !SendScintilla(SCI_AUTOCACTIVE))
            SendScintilla(SCI_CANCEL);  // a leftover move-extends mode would select
        SendScintilla(plainMove ? moves[base - 1].plain : moves[base - 1].extend);
    } else {
        long target = 0;
        const int x = caretX();
        switch (base) {
        case ecPageLeft:
        case ecPageRight: {
            const long cw = std::max(1L, SendScintilla(SCI_TEXTWIDTH, (unsigned long)STYLE_DEFAULT, "M"));
            const int cols = std::max(1, int(viewport()->width() / cw) - 1);
            target = positionOf(base == ecPageLeft ? std::max(1, x - cols) : x + cols, caretY());
            break;
        }
        case ecPageTop:
        case ecPageBottom: {
            long visible = SendScintilla(SCI_GETFIRSTVISIBLELINE);
            if (base == ecPageBottom)
                visible += std::max(0L, SendScintilla(SCI_LINESONSCREEN) - 1);
            const long line = SendScintilla(SCI_DOCLINEFROMVISIBLE, (unsigned long)visible);
            target = positionOf(x, textLineOf(line) + 1);
            break;
        }
        case ecGotoXY:
            target = positionOf(data.point.x(), data.point.y());
            break;
        }
        moveTo(target, !plainMove);
    }

    if (anchor >= 0) {
        const long caret = SendScintilla(SCI_GETCURRENTPOS);
        if (m_selectMode == ecColumnSelect) {
            SendScintilla(SCI_SETRECTANGULARSELECTIONANCHOR, (unsigned long)anchor);
            SendScintilla(SCI_SETRECTANGULARSELECTIONCARET, (unsigned long)caret);
        } else {
            selectLines(anchor, caret);
        }
    }
}

// A plain move with a block selected would only collapse the block onto one of its edges:
// the move starts from the block's caret instead, at the caret's own column.
void EditComponent::startColumnMove()
{
    const long caret = SendScintilla(SendScintilla(SCI_SELECTIONISRECTANGLE) ? SCI_GETRECTANGULARSELECTIONCARET
                                                                              : SCI_GETCURRENTPOS);
    SendScintilla(SCI_SETEMPTYSELECTION, (unsigned long)caret);
    SendScintilla(SCI_CHOOSECARETX);
}

// Where a selection grows from. A line selection made here starts at a line boundary, so
// the position it was made from is remembered while the selection stays as it was made.
long EditComponent::selectionAnchor() const
{
    if (SendScintilla(SCI_SELECTIONISRECTANGLE))
        return SendScintilla(SCI_GETRECTANGULARSELECTIONANCHOR);
    const long a = SendScintilla(SCI_GETANCHOR), c = SendScintilla(SCI_GETCURRENTPOS);
    if (m_lineAnchor >= 0 && a == m_lineSelection.first && c == m_lineSelection.second)
        return m_lineAnchor;
    return a;
}

// Line mode: the selection covers whole lines from the anchor's line to the caret's.
void EditComponent::selectLines(long anchor, long caret)
{
    const long aLine = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)anchor);
    const long cLine = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)caret);
    const long first = std::min(aLine, cLine), last = std::max(aLine, cLine);
    const long from = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)first);
    const long to = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)(last + 1)) >= 0 && last + 1 < SendScintilla(SCI_GETLINECOUNT)
                        ? SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)(last + 1))
                        : SendScintilla(SCI_GETLENGTH);
    if (cLine >= aLine)
        SendScintilla(SCI_SETSEL, (unsigned long)from, to);
    else
        SendScintilla(SCI_SETSEL, (unsigned long)to, from);
    m_lineAnchor = anchor;
    m_lineSelection = {SendScintilla(SCI_GETANCHOR), SendScintilla(SCI_GETCURRENTPOS)};
}

void EditComponent::setSelectionMode(EditCommand mode)
{
    m_selectMode = mode;
    const long anchor = selectionAnchor();
    const long caret = SendScintilla(SendScintilla(SCI_SELECTIONISRECTANGLE) ? SCI_GETRECTANGULARSELECTIONCARET : SCI_GETCURRENTPOS);
    if (anchor == caret)
        return;
    // Reshape the present selection.
    if (mode == ecColumnSelect) {
        SendScintilla(SCI_SETRECTANGULARSELECTIONANCHOR, (unsigned long)anchor);
        SendScintilla(SCI_SETRECTANGULARSELECTIONCARET, (unsigned long)caret);
    } else if (mode == ecLineSelect) {
        selectLines(anchor, caret);
    } else {
        SendScintilla(SCI_SETSEL, (unsigned long)anchor, caret);
    }
}

QString EditComponent::selText() const
{
    flushPendingLines();
    // QsciScintilla::selectedText() depends on selection notifications that arrive only
    // once the widget has painted; ask Scintilla itself. It counts the terminating NUL.
    const long n = SendScintilla(SCI_GETSELTEXT, 0UL, static_cast<const char *>(nullptr));
    if (n <= 1)
        return QString();
    QByteArray bytes(n, '\0');
    SendScintilla(SCI_GETSELTEXT, 0UL, bytes.data());
    QString text = m_displayBreaks ? QString::fromUtf8(withoutDisplayBreaks(QByteArrayView(bytes.constData(), n - 1)))
                                   : QString::fromUtf8(bytes.constData(), n - 1);
    if (SendScintilla(SCI_SELECTIONISRECTANGLE)) {
        // Scintilla ends every line of a column selection; the last needs no line break.
        const QString eol = docEol();
        if (text.endsWith(eol))
            text.chop(eol.size());
    }
    return text;
}

bool EditComponent::selAvail() const
{
    flushPendingLines();
    return !SendScintilla(SCI_GETSELECTIONEMPTY);
}

void EditComponent::replaceSelection(const QString &text)
{
    flushPendingLines();
    const QByteArray bytes = forDocument(text.toUtf8());
    if (m_bulkDepth > 0 && SendScintilla(SCI_GETSELECTIONS) == 1 && !SendScintilla(SCI_SELECTIONISRECTANGLE)) {
        // As SCI_REPLACESEL, without laying the line out for the caret and scrolling to it.
        SendScintilla(SCI_TARGETFROMSELECTION);
        SendScintilla(SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
        const long end = SendScintilla(SCI_GETTARGETEND);
        SendScintilla(SCI_SETSELECTION, (unsigned long)end, end);
        return;
    }
    SendScintilla(SCI_REPLACESEL, bytes.constData());
}

void EditComponent::wordBounds(long *start, long *end) const
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    *start = SendScintilla(SCI_WORDSTARTPOSITION, (unsigned long)pos, 1L);
    *end = SendScintilla(SCI_WORDENDPOSITION, (unsigned long)pos, 1L);
}

QString EditComponent::wordAtCursor() const
{
    flushPendingLines();
    long start, end;
    wordBounds(&start, &end);
    if (end <= start)
        return QString();
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, (unsigned long)start, end - start));
    return QString::fromUtf8(p, end - start);
}

void EditComponent::setWordAtCursor(const QString &text)
{
    flushPendingLines();
    long start, end;
    wordBounds(&start, &end);
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_SETTARGETSTART, (unsigned long)start);
    SendScintilla(SCI_SETTARGETEND, (unsigned long)end);
    SendScintilla(SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    moveTo(start + bytes.size(), false);
}

// ---------------------------------------------------------------------------------------
// Editing commands

void EditComponent::lineBreak()
{
    // Scintilla reports the new line as a typed character, on which QScintilla indents it
    // when auto indent is on (following the highlighter's block rules when it has them).
    // With a completion list open, the line break takes the offered word instead.
    SendScintilla(SCI_NEWLINE);
}

void EditComponent::typeChar(char32_t ch)
{
    if (ch == 0)
        return;
    const QString text = QString::fromUcs4(&ch, 1);
    if (!insertMode() && !selAvail()) {
        // Overwrite: the typed character takes the place of the next one on the line.
        const long pos = SendScintilla(SCI_GETCURRENTPOS);
        const long line = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)pos);
        if (pos < lineEndPos(int(line))) {
            const long next = SendScintilla(SCI_POSITIONAFTER, (unsigned long)pos);
            SendScintilla(SCI_BEGINUNDOACTION);
            SendScintilla(SCI_SETSEL, (unsigned long)pos, next);
            replaceSelection(text);
            SendScintilla(SCI_ENDUNDOACTION);
            return;
        }
    }
    typeText(text);
}

void EditComponent::insertText(const QString &text)
{
    if (!text.isEmpty())
        replaceSelection(text);
}

int EditComponent::indentWidth() const
{
    const int w = int(SendScintilla(SCI_GETINDENT));
    return w > 0 ? w : std::max(1, tabWidth());
}

void EditComponent::tab()
{
    const long anchor = SendScintilla(SCI_GETANCHOR), pos = SendScintilla(SCI_GETCURRENTPOS);
    if (SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)anchor) != SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)pos)) {
        blockIndent(+1);
        return;
    }
    const long start = std::min(anchor, pos);
    const int column = int(SendScintilla(SCI_GETCOLUMN, (unsigned long)start));  // display column, 0-based
    const int tw = std::max(1, tabWidth());
    int target = (column / tw + 1) * tw;
    if (m_smartTabs) {
        const int smart = smartTabColumn(int(SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)start)), column);
        if (smart > column)
            target = smart;
    }
    QString fill;
    if (tabsToSpaces()) {
        fill = QString(target - column, QLatin1Char(' '));
    } else {
        // Tabs as far as tab stops reach, spaces for the rest.
        int c = column;
        while ((c / tw + 1) * tw <= target) {
            fill += QLatin1Char('\t');
            c = (c / tw + 1) * tw;
        }
        fill += QString(target - c, QLatin1Char(' '));
    }
    replaceSelection(fill);
}

// The display column where the next word starts on the nearest non-empty line above, past
// `column`; -1 when there is none.
int EditComponent::smartTabColumn(int line, int column) const
{
    for (int l = line - 1; l >= 0; --l) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)l);
        const long end = lineEndPos(l);
        if (end == start)
            continue;
        bool sawBlank = false;
        for (long p = start; p < end; p = SendScintilla(SCI_POSITIONAFTER, (unsigned long)p)) {
            const int col = int(SendScintilla(SCI_GETCOLUMN, (unsigned long)p));
            const char c = char(SendScintilla(SCI_GETCHARAT, (unsigned long)p));
            if (col < column)
                continue;
            if (isBlank(c))
                sawBlank = true;
            else if (sawBlank && col > column)
                return col;
        }
        return -1;
    }
    return -1;
}

void EditComponent::shiftTab()
{
    const long anchor = SendScintilla(SCI_GETANCHOR), pos = SendScintilla(SCI_GETCURRENTPOS);
    if (anchor != pos) {
        blockIndent(-1);
        return;
    }
    // Remove the blanks before the caret back to the previous tab stop.
    const int column = int(SendScintilla(SCI_GETCOLUMN, (unsigned long)pos));
    if (column == 0)
        return;
    const int tw = std::max(1, tabWidth());
    const int target = (column - 1) / tw * tw;
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)pos));
    long from = pos;
    while (from > lineStart && isBlank(char(SendScintilla(SCI_GETCHARAT, (unsigned long)(from - 1))))
           && SendScintilla(SCI_GETCOLUMN, (unsigned long)from) > target)
        --from;
    if (from < pos) {
        SendScintilla(SCI_SETSEL, (unsigned long)from, pos);
        SendScintilla(SCI_REPLACESEL, "");
    }
}

void EditComponent::blockIndent(int direction)
{
    const long selStart = SendScintilla(SCI_GETSELECTIONSTART), selEnd = SendScintilla(SCI_GETSELECTIONEND);
    const long first = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)selStart);
    long last = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)selEnd);
    if (last > first && selEnd == SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)last))
        --last;  // a selection ending at a line's start does not take that line
    const int w = indentWidth();
    SendScintilla(SCI_SETUSETABS, (unsigned long)!tabsToSpaces());
    SendScintilla(SCI_BEGINUNDOACTION);
    for (long l = first; l <= last; ++l) {
        if (direction > 0 && lineEndPos(int(l)) == SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)l))
            continue;  // empty lines stay empty
        const int indent = int(SendScintilla(SCI_GETLINEINDENTATION, (unsigned long)l));
        const int now = direction > 0 ? indent + w : std::max(0, (indent - 1) / w * w);
        if (now != indent)
            SendScintilla(SCI_SETLINEINDENTATION, (unsigned long)l, long(now));
    }
    SendScintilla(SCI_ENDUNDOACTION);
}

void EditComponent::changeCase(EditCommand c)
{
    long anchor = SendScintilla(SCI_GETANCHOR), caret = SendScintilla(SCI_GETCURRENTPOS);
    long start = std::min(anchor, caret), end = std::max(anchor, caret);
    if (start == end) {
        wordBounds(&start, &end);
        anchor = start;
        caret = end;
    }
    if (start == end)
        return;
    const auto *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, (unsigned long)start, end - start));
    const QString text = QString::fromUtf8(p, end - start);
    QString out;
    switch (c) {
    case ecUpperCase: out = text.toUpper(); break;
    case ecLowerCase: out = text.toLower(); break;
    case ecToggleCase:
        for (QChar ch : text)
            out += ch.isUpper() ? ch.toLower() : ch.isLower() ? ch.toUpper() : ch;
        break;
    default: {  // title case: a capital at the start of every word
        bool startOfWord = true;
        for (QChar ch : text) {
            out += startOfWord ? ch.toUpper() : ch.toLower();
            startOfWord = !ch.isLetterOrNumber();
        }
    }
    }
    if (out == text)
        return;
    const QByteArray bytes = out.toUtf8();
    SendScintilla(SCI_SETTARGETSTART, (unsigned long)start);
    SendScintilla(SCI_SETTARGETEND, (unsigned long)end);
    SendScintilla(SCI_REPLACETARGET, (unsigned long)bytes.size(), bytes.constData());
    const long newEnd = start + bytes.size();
    if (anchor <= caret)
        SendScintilla(SCI_SETSEL, (unsigned long)start, newEnd);
    else
        SendScintilla(SCI_SETSEL, (unsigned long)newEnd, start);
}

void EditComponent::matchBracket()
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    long match = SendScintilla(SCI_BRACEMATCH, (unsigned long)pos, 0L);
    if (match < 0 && pos > 0)
        match = SendScintilla(SCI_BRACEMATCH, (unsigned long)(pos - 1), 0L);
    if (match >= 0)
        moveTo(match, false);
}

void EditComponent::setMarker(int marker, QPoint point)
{
    if (m_markerHandles[marker] >= 0)
        SendScintilla(SCI_MARKERDELETEHANDLE, (unsigned long)m_markerHandles[marker]);
    const long pos = positionOf(point.x(), point.y());
    const long line = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)pos);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, (unsigned long)line);
    m_markerHandles[marker] = int(SendScintilla(SCI_MARKERADD, (unsigned long)line, long(m_markerIds[marker])));
    m_markerColumns[marker] = int(SendScintilla(SCI_COUNTCHARACTERS, (unsigned long)start, pos)) + 1;
}

void EditComponent::gotoMarker(int marker)
{
    if (m_markerHandles[marker] < 0)
        return;
    const long line = SendScintilla(SCI_MARKERLINEFROMHANDLE, (unsigned long)m_markerHandles[marker]);
    if (line < 0)
        return;
    moveTo(positionOf(m_markerColumns[marker], int(line) + 1), false);
}

void EditComponent::clearMarkers()
{
    for (int i = 0; i < 10; ++i) {
        SendScintilla(SCI_MARKERDELETEALL, (unsigned long)m_markerIds[i]);
        m_markerHandles[i] = -1;
    }
}

// ---------------------------------------------------------------------------------------
// Flags and change tracking

void EditComponent::onScnModified(int position, int type, const char *text, int length, int, int, int, int, int, int)
{
    noteChange(type, position, text, length);
    openEditGroup(type);
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) || m_editPending)
        return;
    m_editPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_editPending = false;
        fitGutter();
        emit textEdited();
    }, Qt::QueuedConnection);
}

void EditComponent::emitModifiedIfChanged()
{
    const bool now = documentModified();
    if (now != m_lastModified) {
        m_lastModified = now;
        emit modifiedChanged(now);
    }
}

bool EditComponent::documentModified() const
{
    flushPendingLines();
    return m_forcedModified || SendScintilla(SCI_GETMODIFY) != 0;
}

void EditComponent::setDocumentModified(bool modified)
{
    flushPendingLines();
    m_forcedModified = modified;
    if (!modified)
        SendScintilla(SCI_SETSAVEPOINT);
    emitModifiedIfChanged();
}

bool EditComponent::canUndo() const
{
    flushPendingLines();
    return SendScintilla(SCI_CANUNDO) != 0;
}

bool EditComponent::insertMode() const
{
    return SendScintilla(SCI_GETOVERTYPE) == 0;
}

void EditComponent::setInsertMode(bool insert)
{
    SendScintilla(SCI_SETOVERTYPE, (unsigned long)!insert);
}

// ---------------------------------------------------------------------------------------
// Settings

bool EditComponent::smartTabDelete() const
{
    return SendScintilla(SCI_GETBACKSPACEUNINDENTS) != 0;
}

void EditComponent::setSmartTabDelete(bool on)
{
    SendScintilla(SCI_SETBACKSPACEUNINDENTS, (unsigned long)on);
}

bool EditComponent::tabsToSpaces() const
{
    return SendScintilla(SCI_GETUSETABS) == 0;
}

void EditComponent::setTabsToSpaces(bool on)
{
    SendScintilla(SCI_SETUSETABS, (unsigned long)!on);
}

void EditComponent::setGutterVisible(bool on)
{
    m_gutterVisible = on;
    updateGutter();
}

void EditComponent::setLineNumbersInGutter(bool on)
{
    m_lineNumbers = on;
    updateGutter();
}

void EditComponent::updateGutter()
{
    const bool numbers = m_gutterVisible && m_lineNumbers;
    // Scintilla would number the pieces of a line shown with display breaks: the gutter then
    // shows the text's own line numbers as margin text (longlines.cpp).
    const bool text = numbers && m_displayBreaks;
    if (text != m_gutterText) {
        m_gutterText = text;
        delete m_shownLineNumbers;
        m_shownLineNumbers = nullptr;
        // Clearing visits every line with a notification each; a document just loaded has no
        // margin text to clear.
        if (!text)
            SendScintilla(SCI_MARGINTEXTCLEARALL);
    }
    if (text) {
        setMarginType(0, TextMarginRightJustified);
        if (!m_shownLineNumbers)
            m_shownLineNumbers = watchShownLineNumbers();
    } else {
        setMarginLineNumbers(0, true);
    }
    setMarginsFont(m_font);  // first: the width is measured in it
    m_gutterDigits = numbers ? lineNumberDigits() : 0;
    // Scintilla draws the number right-aligned with a few pixels of padding on the right, so
    // the digits alone would lose the left edge of the first one.
    const QByteArray digits(m_gutterDigits, '0');
    const long width = numbers ? SendScintilla(SCI_TEXTWIDTH, (unsigned long)STYLE_LINENUMBER, digits.constData()) : 0;
    setMarginWidth(0, numbers ? int(width + SendScintilla(SCI_TEXTWIDTH, (unsigned long)STYLE_LINENUMBER, "0")) : 0);
    int mask = 0;
    for (int id : m_markerIds)
        mask |= 1 << id;
    setMarginMarkerMask(1, mask);
    setMarginWidth(1, m_gutterVisible ? 18 : 0);
}

// Digits the line-number gutter is made wide for: those of the last line's number, at least six
// so that the gutter keeps one width in ordinary files.
int EditComponent::lineNumberDigits() const
{
    const long lines = m_displayBreaks ? lineCount() + 1 : SendScintilla(SCI_GETLINECOUNT);
    return std::max(6, int(QString::number(lines).size()));
}

// Widens (or narrows) the gutter when the number of the last line gains or loses a digit.
void EditComponent::fitGutter()
{
    if ((m_gutterDigits > 0 && lineNumberDigits() != m_gutterDigits) || m_gutterText != (m_displayBreaks && m_gutterDigits > 0))
        updateGutter();
}

bool EditComponent::setFontName(const QString &family)
{
    const QString installed = installedFontFamily(family);
    if (installed.isEmpty())
        return false;
    m_font.setFamily(installed);
    applyFont();
    return true;
}

void EditComponent::setFontSize(int points)
{
    if (points <= 0)
        return;
    m_font.setPointSize(points);
    applyFont();
}

int EditComponent::fontStyle() const
{
    return (m_font.bold() ? fsBold : 0) | (m_font.italic() ? fsItalic : 0) | (m_font.underline() ? fsUnderline : 0);
}

void EditComponent::setFontStyle(int style)
{
    m_font.setBold(style & fsBold);
    m_font.setItalic(style & fsItalic);
    m_font.setUnderline(style & fsUnderline);
    applyFont();
}

void EditComponent::setFontColor(const QColor &color)
{
    if (!color.isValid())
        return;
    const QColor old = m_fontColor;
    m_fontColor = color;
    applyFont(old, m_background);
}

void EditComponent::setBackgroundColor(const QColor &color)
{
    if (!color.isValid())
        return;
    const QColor old = m_background;
    m_background = color;
    applyFont(m_fontColor, old);
}

void EditComponent::applyFont()
{
    applyFont(m_fontColor, m_background);
}

// Gives font and colours to the default style. A highlighter's styles take the font's family
// and size but keep their weight; those drawn in the old text or background colour follow the
// new one, the others keep the colours the highlighter gave them.
void EditComponent::applyFont(const QColor &oldFore, const QColor &oldBack)
{
    QsciScintilla::setFont(m_font);
    if (!m_highlighter) {
        // Every style becomes the default one, so text a highlighter styled before is drawn
        // in the editor's font and colours.
        const auto bgr = [](const QColor &c) { return long(c.red() | c.green() << 8 | c.blue() << 16); };
        SendScintilla(SCI_STYLESETFORE, (unsigned long)STYLE_DEFAULT, bgr(m_fontColor));
        SendScintilla(SCI_STYLESETBACK, (unsigned long)STYLE_DEFAULT, bgr(m_background));
        SendScintilla(SCI_STYLECLEARALL);
    }
    setColor(m_fontColor);
    setPaper(m_background);
    if (m_highlighter) {
        for (int style = 0; style <= 127; ++style) {
            if (m_highlighter->description(style).isEmpty())
                continue;
            QFont f = m_highlighter->font(style);
            f.setFamily(m_font.family());
            f.setPointSize(m_font.pointSize());
            m_highlighter->setFont(f, style);
            if (m_highlighter->color(style) == oldFore)
                m_highlighter->setColor(m_fontColor, style);
            if (m_highlighter->paper(style) == oldBack)
                m_highlighter->setPaper(m_background, style);
        }
        m_highlighter->setDefaultFont(m_font);
        m_highlighter->setDefaultColor(m_fontColor);
        m_highlighter->setDefaultPaper(m_background);
        // Styles the highlighter does not describe keep what an earlier one left there, and
        // every style counts for the line height: they take the editor's font too.
        const QByteArray family = m_font.family().toUtf8();
        for (int style = 0; style <= 255; ++style) {
            if (style <= 127 && !m_highlighter->description(style).isEmpty())
                continue;
            SendScintilla(SCI_STYLESETFONT, (unsigned long)style, family.constData());
            SendScintilla(SCI_STYLESETSIZEFRACTIONAL, (unsigned long)style, long(m_font.pointSizeF() * 100));
        }
    } else {
        // QScintilla leaves underlining out of its font handling.
        for (unsigned long style : {0UL, (unsigned long)STYLE_DEFAULT})
            SendScintilla(SCI_STYLESETUNDERLINE, style, long(m_font.underline()));
    }
    updateGutter();
}

void EditComponent::setHighlighter(QsciLexer *lexer)
{
    m_highlighter = lexer;
    attachLexer(*this, lexer);
    if (lexer)
        applyFont(lexer->defaultColor(), lexer->defaultPaper());
    else
        applyFont();
}

// ---------------------------------------------------------------------------------------
// Files

void EditComponent::setTextFormat(const TextFormat &format)
{
    m_format = format;
    const int mode = format.lineEnd == LineEnd::CRLF ? SC_EOL_CRLF : format.lineEnd == LineEnd::CR ? SC_EOL_CR : SC_EOL_LF;
    SendScintilla(SCI_SETEOLMODE, (unsigned long)mode);
}

TextFileResult EditComponent::loadFile(const QString &path)
{
    flushPendingLines();
    // The load empties the undo history: an undo step still open (a script run's edits, when the
    // run reloads the file) ends first, or the document would be asked to end a step it forgot.
    closeEditGroup();
    TextFormat format = m_format;
    const bool hadBreaks = m_displayBreaks;
    m_displayBreaks = false;  // the load makes its own
    DisplayBreaker breaker(*this);
    const TextFileResult r = loadTextFile(*this, path, format, &breaker);
    if (!r.ok) {
        m_displayBreaks = hadBreaks;
        m_breaksDirty = true;
    } else {
        setTextFormat(format);
        useDisplayBreaks(breaker.brokenLines());
        clearMarkers();
        fitGutter();
        SendScintilla(SCI_GOTOPOS, 0UL);
        m_forcedModified = false;
    }
    emitModifiedIfChanged();
    return r;
}

TextFileResult EditComponent::saveFile(const QString &path, bool asUtf8)
{
    flushPendingLines();
    TextFormat format = m_format;
    if (asUtf8 && format.encoding != TextEncoding::Utf8)
        format = TextFormat{TextEncoding::Utf8, format.lineEnd, false};
    const TextFileResult r = m_displayBreaks ? saveTextFile(documentBytes(), path, format)
                                             : saveTextFile(*this, path, format);
    if (r.ok) {
        m_format = format;
        setDocumentModified(false);
    }
    return r;
}
