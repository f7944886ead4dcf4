// EditComponent: the editing component of an editor window, a QsciScintilla driven by
// numbered commands (editcommands.h) through a key table (keytable.h).
#pragma once

#include "editcommands.h"
#include "textfile.h"

#include <Qsci/qsciscintilla.h>
#include <QColor>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

class QsciLexer;
class QKeyEvent;

// What a command carries besides its number and character.
struct EditCommandData {
    QPoint point;  // column (x) and line (y), both 1-based: ecGotoXY, ecSelGotoXY, ecSetMarker*
    QString text;  // ecImeStr, ecString
};

enum EditFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

class EditComponent : public QsciScintilla
{
    Q_OBJECT
public:
    // Called for a command below ecUserFirst before it runs; may change the command, or set
    // it to ecNone to cancel it.
    using ProcessCommandHandler =
        std::function<void(EditCommand &command, char32_t &character, EditCommandData &data)>;
    // Called after every command that went through CommandProcessor, with the command as it
    // then stands (ecNone after a cancel).
    using CommandProcessedHandler =
        std::function<void(EditCommand command, char32_t character, const EditCommandData &data)>;
    // Sees every key pressed in the component (modifier keys too) before the key table does;
    // the key always goes on afterwards. Keys the component has no use for are passed on to
    // the parent widget, so a window should watch keys here rather than in its own handler.
    using KeyboardHandler = std::function<void(QKeyEvent *event)>;

    explicit EditComponent(QWidget *parent = nullptr);
    ~EditComponent() override;

    ProcessCommandHandler onProcessCommand;
    CommandProcessedHandler onCommandProcessed;
    KeyboardHandler onKeyDown;
    std::function<void()> onContextHelp;  // ecContextHelp

    // Commands. character is a Unicode code point, 0 for none. Handlers may call these again
    // (nested), and may delete the component's window by deleteLater(). Mouse actions act on
    // QScintilla directly and are not commands.
    void CommandProcessor(EditCommand command, char32_t character = 0,
                          const EditCommandData &data = {});
    void ExecuteCommand(EditCommand command, char32_t character = 0,
                        const EditCommandData &data = {});

    // Lines, 0-based. A final line break ends the last line without starting a new one, so an
    // empty document has no lines and "a\nb\n" has two. Reading outside the text gives "".
    int lineCount() const;
    QString line(int index) const;
    // Replaces line index; beyond the last line, empty lines are appended first so the text
    // becomes line index. A negative index changes nothing.
    void setLine(int index, const QString &text);
    // The same with the text as UTF-8 bytes, which must be valid UTF-8.
    QByteArray lineUtf8(int index) const;
    // The bytes of line index: inside the document, valid until the next change, or, for a line
    // shown in pieces, in buffer.
    QByteArrayView lineView(int index, QByteArray &buffer) const;
    void setLineUtf8(int index, const QByteArray &bytes);
    // The same for a script that rewrites line after line (pendinglines.cpp): a run of lines set
    // one after another waits and goes to Scintilla as few replacements, with the same text,
    // caret, selection, modified flag and undo as setting each at once. Only while a script
    // runs; whoever lets anything else read or change a document first calls flushPendingLines()
    // (the end of the run, painting, and this class's own functions for the text, caret,
    // selection, flags, commands and files do so). The text must be valid UTF-8.
    void setLineWaiting(int index, QByteArrayView bytes);
    static void flushPendingLines();
    static bool inScriptRun();
    static unsigned long linesWaited();  // so far, in all documents
    // Appends text as a new last line, ended by the document's line break.
    void addLine(const QString &text);
    // Groups changes into one undo step and one repaint; calls nest.
    void beginUpdate();
    void endUpdate();
    // Many commands in a row (Replace All): until the matching endBulkEdit, nothing is painted,
    // caret moves neither scroll nor lay lines out, and selections are not offered to other
    // programs as the X primary selection. Calls nest; the end shows the caret once.
    void beginBulkEdit();
    void endBulkEdit();
    bool inBulkEdit() const { return m_bulkDepth > 0; }

    // Caret, both 1-based; the column counts characters (Unicode code points; a tab is one).
    // The caret may stand on the empty line after a final line break, lineCount() + 1.
    int caretX() const;
    int caretY() const;
    // Moves the caret (no command events); out-of-range values are clamped to the text.
    void setCaretXY(int x, int y);

    // Selection.
    QString selText() const;
    void replaceSelection(const QString &text);  // inserts at the caret when nothing is selected
    bool selAvail() const;
    QString wordAtCursor() const;
    void setWordAtCursor(const QString &text);   // inserts at the caret when there is no word

    // Flags.
    bool documentModified() const;
    void setDocumentModified(bool modified);
    bool canUndo() const;
    bool insertMode() const;
    void setInsertMode(bool insert);

    // Settings. Tab width and auto indent are QsciScintilla's tabWidth()/setTabWidth() and
    // autoIndent()/setAutoIndent().
    bool smartTabs() const { return m_smartTabs; }
    void setSmartTabs(bool on) { m_smartTabs = on; }
    bool smartTabDelete() const;
    void setSmartTabDelete(bool on);
    bool tabsToSpaces() const;
    void setTabsToSpaces(bool on);
    bool gutterVisible() const { return m_gutterVisible; }
    void setGutterVisible(bool on);
    bool lineNumbersInGutter() const { return m_lineNumbers; }
    void setLineNumbersInGutter(bool on);
    QString fontName() const { return m_font.family(); }
    bool setFontName(const QString &family);  // false (and unchanged) when not installed
    int fontSize() const { return m_font.pointSize(); }
    void setFontSize(int points);
    int fontStyle() const;                    // EditFontStyle bits
    void setFontStyle(int style);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    QFont editorFont() const { return m_font; }

    // Highlighter: none (nullptr) or a lexer owned by the caller (who keeps it alive while set). Every style of the lexer takes
    // the editor's font family and size and keeps its weight; styles in the lexer's (or the
    // editor's previous) text and background colour take the editor's colours, the others keep
    // their own. So set the editor's font and colours first, then a highlighter's attributes.
    QsciLexer *highlighter() const { return m_highlighter; }
    void setHighlighter(QsciLexer *lexer);

    // Files. loadFile replaces the text, empties undo and clears the modified flag; saveFile
    // clears it on success. Both remember the encoding and line ends (new documents: UTF-8, LF).
    TextFileResult loadFile(const QString &path);
    TextFileResult saveFile(const QString &path, bool asUtf8 = false);  // asUtf8: leave an encoding that cannot hold the text
    TextFormat textFormat() const { return m_format; }
    // Lines far longer than a screen are shown in pieces (longlines.cpp); the text itself, as
    // lines, selections, the clipboard and files see it, has no breaks there.
    bool hasDisplayBreaks() const { return m_displayBreaks; }
    QByteArray documentBytes() const;  // the text as a file holds it
    void setTextFormat(const TextFormat &format);

signals:
    void modifiedChanged(bool modified);
    void textEdited();  // queued: once per turn of the event loop in which the text changed

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;  // caretsight.cpp
    void inputMethodEvent(QInputMethodEvent *e) override;
    bool focusNextPrevChild(bool next) override;

public:
    // Undo steps (editundo.cpp). While an edit group is open (a script run, a hook, a command),
    // everything it changes in a document is one undo step; a document it does not change gets
    // no step. Groups nest; Ctrl+Z and editor-undo close the step made so far first.
    void beginEditGroup();
    void endEditGroup();
    // Every document at once, around a script run.
    static void beginScriptEdits();
    static void endScriptEdits();

private:
    void openEditGroup(int modificationType);
    void closeEditGroup();
    void undoRedo(bool redo);
    void typeText(const QString &text);
    void onScnModified(int position, int type, const char *text, int length, int linesAdded,
                       int line, int foldNow, int foldPrev, int token, int annotationLinesAdded);
    void emitModifiedIfChanged();
    void applyFont();
    void applyFont(const QColor &oldFore, const QColor &oldBack);
    void updateGutter();
    void fitGutter();
    int lineNumberDigits() const;
    QString docEol() const;
    long lineEndPos(int line) const;
    long positionOf(int x, int y) const;
    void appendLineText(const QString &lines);
    void replaceRange(long start, long end, const QByteArray &bytes, bool whenEqual = true);
    // Lines waiting to be set (pendinglines.cpp).
    bool waitLine(int index, QByteArrayView bytes);
    bool pendingLine(int index, QByteArrayView &bytes) const;
    void dropPendingLines();
    // Display breaks (longlines.cpp).
    QByteArray forDocument(const QByteArray &bytes) const;
    void useDisplayBreaks(std::vector<long> &brokenLines);
    void noteChange(int type, long position, const char *text, long length);
    bool hasLineEnd(long position, long length) const;
    void checkInserted() const;
    const std::vector<long> &brokenLines() const;
    long firstDocLine(int index) const;
    long lastDocLine(long first) const;
    int textLineOf(long docLine) const;
    long charsBefore(long docLine) const;
    void copyWithoutBreaks(bool cut);
    QObject *watchShownLineNumbers();
    void numberShownLines();
    void wordBounds(long *start, long *end) const;
    void move(EditCommand command, const EditCommandData &data);
    void moveTo(long pos, bool extend);
    long selectionAnchor() const;
    void selectLines(long anchor, long caret);
    void setSelectionMode(EditCommand mode);
    void startColumnMove();
    void lineBreak();
    void typeChar(char32_t character);
    void insertText(const QString &text);
    int indentWidth() const;
    void tab();
    int smartTabColumn(int line, int column) const;
    void shiftTab();
    void blockIndent(int direction);
    void changeCase(EditCommand command);
    void matchBracket();
    void setMarker(int marker, QPoint point);
    void gotoMarker(int marker);
    void clearMarkers();

    bool m_smartTabs = false;
    bool m_gutterVisible = true;
    bool m_lineNumbers = false;
    bool m_forcedModified = false;
    bool m_lastModified = false;
    bool m_editPending = false;
    int m_updateDepth = 0;
    int m_bulkDepth = 0;
    int m_gutterDigits = 0;  // width of the line-number gutter in digits, 0 when hidden
    long m_viewHeight = 0;   // of the text area, at the last resize
    bool m_gutterText = false;  // the gutter's numbers are margin text (display breaks)
    QObject *m_shownLineNumbers = nullptr;
    int m_editGroups = 0;       // edit groups of this document now open
    bool m_undoActionOpen = false;  // the undo action of an open group was started
    long m_typingPos = -1;      // where the last typed character ended, -1 after anything else
    qint64 m_typedAt = 0;       // when it was typed (ms since the epoch)
    EditCommand m_selectMode = ecNormalSelect;
    long m_lineAnchor = -1;                // see selectionAnchor()
    std::pair<long, long> m_lineSelection;
    int m_markerIds[10];      // Scintilla marker numbers of markers 0-9
    int m_markerHandles[10];  // where each is set, -1 when not
    int m_markerColumns[10];
    QFont m_font;
    QColor m_fontColor;
    QColor m_background;
    QsciLexer *m_highlighter = nullptr;
    TextFormat m_format;
    bool m_displayBreaks = false;          // see longlines.cpp
    mutable bool m_breaksDirty = true;
    mutable std::vector<long> m_brokenLines;
    mutable std::pair<long, long> m_inserted;  // position and length of an insertion not yet checked
    mutable long m_columnLine = -1;        // charsBefore() of this document line ...
    mutable long m_columnStart = 0;        // ... starting here
    mutable long m_columnChars = 0;
};

// Keeps an edit group of a document open for a scope (the document may go meanwhile).
class EditGroup {
public:
    explicit EditGroup(EditComponent *component) : c(component)
    {
        if (c)
            c->beginEditGroup();
    }
    ~EditGroup()
    {
        if (c)
            c->endEditGroup();
    }
    EditGroup(const EditGroup &) = delete;
    EditGroup &operator=(const EditGroup &) = delete;

private:
    QPointer<EditComponent> c;
};

