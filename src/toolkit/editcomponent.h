// SPDX-License-Identifier: GPL-3.0-or-later
// EditComponent: the editing component of an editor window, a QsciScintilla driven by
// numbered commands (editcommands.h) through a key table (keytable.h).
#pragma once

#include "editcommander.h"
#include "editcommands.h"
#include "editcomponentlistener.h"
#include "editdocument.h"
#include "editundo.h"
#include "editview.h"
#include "textfile.h"

#include <Qsci/qsciscintilla.h>
#include <QColor>
#include <QPoint>
#include <QPointer>

class QsciLexer;
class QKeyEvent;

// The one widget an editor window holds, made of parts as Scintilla makes its editor: the
// document side (EditDocument: lines, text, format, files, long lines), its undo steps
// (EditUndo), the view settings (EditView: font, colours, tabs, gutter, highlighter) and the
// command and key layer (EditCommander: commands, keys, caret and selection). This class ties
// them to the widget's events and Scintilla's notices; what the window hears from it goes
// through one EditComponentListener and the signals below.
class EditComponent : public QsciScintilla
{
    Q_OBJECT
public:
    explicit EditComponent(QWidget *parent = nullptr);
    ~EditComponent() override;

    // The window told of keys and commands (none: nobody is told). It must outlive the
    // component or be unset first.
    void setListener(EditComponentListener *listener) { m_commands.setListener(listener); }

    // Commands. character is a Unicode code point, 0 for none. The listener may call these
    // again (nested), and may delete the component's window by deleteLater(). Mouse actions
    // act on QScintilla directly and are not commands.
    void CommandProcessor(EditCommand command, char32_t character = 0, const EditCommandData &data = {})
    {
        m_commands.CommandProcessor(command, character, data);
    }
    void ExecuteCommand(EditCommand command, char32_t character = 0, const EditCommandData &data = {})
    {
        m_commands.ExecuteCommand(command, character, data);
    }

    // Lines, 0-based. A final line break ends the last line without starting a new one, so an
    // empty document has no lines and "a\nb\n" has two. Reading outside the text gives "".
    int lineCount() const { return m_document.lineCount(); }
    QString line(int index) const { return QString::fromUtf8(m_document.lineUtf8(index)); }
    // Replaces line index; beyond the last line, empty lines are appended first so the text
    // becomes line index. A negative index changes nothing.
    void setLine(int index, const QString &text) { m_document.setLineUtf8(index, text.toUtf8()); }
    // The same with the text as UTF-8 bytes, which must be valid UTF-8.
    QByteArray lineUtf8(int index) const { return m_document.lineUtf8(index); }
    // The bytes of line index: inside the document, valid until the next change, or, for a line
    // shown in pieces, in buffer.
    QByteArrayView lineView(int index, QByteArray &buffer) const { return m_document.lineView(index, buffer); }
    void setLineUtf8(int index, const QByteArray &bytes) { m_document.setLineUtf8(index, bytes); }
    // The same for a script that rewrites line after line (pendinglines.cpp): a run of lines set
    // one after another waits and goes to Scintilla as few replacements, with the same text,
    // caret, selection, modified flag and undo as setting each at once. Only while a script
    // runs; whoever lets anything else read or change a document first calls flushPendingLines()
    // (the end of the run, painting, and this class's own functions for the text, caret,
    // selection, flags, commands and files do so). The text must be valid UTF-8.
    void setLineWaiting(int index, QByteArrayView bytes)
    {
        if (EditUndo::inScriptRun() && m_document.waitLine(index, bytes))
            return;
        m_document.setLineUtf8(index, bytes.toByteArray());  // flushes what waits first
    }
    static void flushPendingLines() { EditDocument::flushPendingLines(); }
    static bool inScriptRun() { return EditUndo::inScriptRun(); }
    static unsigned long linesWaited() { return EditDocument::linesWaited(); }  // so far, in all documents
    // Appends text as a new last line, ended by the document's line break.
    void addLine(const QString &text)
    {
        flushPendingLines();
        m_document.appendLines(text);
    }
    // Groups changes into one undo step and one repaint; calls nest.
    void beginUpdate() { m_commands.beginUpdate(); }
    void endUpdate() { m_commands.endUpdate(); }
    // Many commands in a row (Replace All): until the matching endBulkEdit, nothing is painted,
    // caret moves neither scroll nor lay lines out, and selections are not offered to other
    // programs as the X primary selection. Calls nest; the end shows the caret once.
    void beginBulkEdit() { m_commands.beginBulkEdit(); }
    void endBulkEdit() { m_commands.endBulkEdit(); }
    bool inBulkEdit() const { return m_commands.inBulkEdit(); }

    // Caret, both 1-based; the column counts characters (Unicode code points; a tab is one).
    // The caret may stand on the empty line after a final line break, lineCount() + 1.
    int caretX() const { return m_commands.caretX(); }
    int caretY() const { return m_commands.caretY(); }
    // Moves the caret (no command events); out-of-range values are clamped to the text.
    void setCaretXY(int x, int y) { m_commands.setCaretXY(x, y); }

    // Selection.
    QString selText() const { return m_commands.selText(); }
    // Inserts at the caret when nothing is selected.
    void replaceSelection(const QString &text) { m_commands.replaceSelection(text); }
    bool selAvail() const { return m_commands.selAvail(); }
    QString wordAtCursor() const { return m_commands.wordAtCursor(); }
    // Inserts at the caret when there is no word.
    void setWordAtCursor(const QString &text) { m_commands.setWordAtCursor(text); }

    // Flags.
    bool documentModified() const
    {
        flushPendingLines();
        return m_document.modified();
    }
    void setDocumentModified(bool modified);
    bool canUndo() const
    {
        flushPendingLines();
        return SendScintilla(SCI_CANUNDO) != 0;
    }
    bool canRedo() const
    {
        flushPendingLines();
        return SendScintilla(SCI_CANREDO) != 0;
    }
    bool insertMode() const { return m_commands.insertMode(); }
    void setInsertMode(bool insert) { m_commands.setInsertMode(insert); }

    // Settings. Tab width and auto indent are QsciScintilla's tabWidth()/setTabWidth() and
    // autoIndent()/setAutoIndent().
    bool smartTabs() const { return m_view.smartTabs(); }
    void setSmartTabs(bool on) { m_view.setSmartTabs(on); }
    bool smartTabDelete() const { return m_view.smartTabDelete(); }
    void setSmartTabDelete(bool on) { m_view.setSmartTabDelete(on); }
    bool tabsToSpaces() const { return m_view.tabsToSpaces(); }
    void setTabsToSpaces(bool on) { m_view.setTabsToSpaces(on); }
    bool gutterVisible() const { return m_view.gutterVisible(); }
    void setGutterVisible(bool on) { m_view.setGutterVisible(on); }
    bool lineNumbersInGutter() const { return m_view.lineNumbersInGutter(); }
    void setLineNumbersInGutter(bool on) { m_view.setLineNumbersInGutter(on); }
    QString fontName() const { return m_view.font().family(); }
    // False (and unchanged) when not installed.
    bool setFontName(const QString &family) { return m_view.setFontName(family); }
    int fontSize() const { return m_view.font().pointSize(); }
    void setFontSize(int points) { m_view.setFontSize(points); }
    int fontStyle() const { return m_view.fontStyle(); }  // EditFontStyle bits
    void setFontStyle(int style) { m_view.setFontStyle(style); }
    QColor fontColor() const { return m_view.fontColor(); }
    void setFontColor(const QColor &color) { m_view.setFontColor(color); }
    QColor backgroundColor() const { return m_view.backgroundColor(); }
    void setBackgroundColor(const QColor &color) { m_view.setBackgroundColor(color); }
    QFont editorFont() const { return m_view.font(); }

    // Highlighter: none (nullptr) or a lexer owned by the caller (who keeps it alive while set).
    // Every style of the lexer takes the editor's font family and size and keeps its weight;
    // styles in the lexer's (or the editor's previous) text and background colour take the
    // editor's colours, the others keep their own. So set the editor's font and colours first,
    // then a highlighter's attributes.
    QsciLexer *highlighter() const { return m_view.highlighter(); }
    // A text with a highlighter keeps a style byte per byte; one without it does not, so setting
    // or removing one may move the text into a new document (undo, caret and markers kept).
    void setHighlighter(QsciLexer* lexer);
    // The brace at the caret and its match highlighted, an unmatched one marked (editview.h).
    bool matchBraces() const { return m_view.matchBraces(); }
    void setMatchBraces(bool on) { m_view.setMatchBraces(on); }
    // The comment syntax of the text's language (ecToggleComment); null parts for none.
    void setCommentSyntax(const char* line, const char* blockStart, const char* blockEnd)
    {
        m_view.setCommentSyntax({QByteArray(line), QByteArray(blockStart), QByteArray(blockEnd)});
    }
    const CommentSyntax& commentSyntax() const { return m_view.commentSyntax(); }
    // What the text area shows besides the text (EditView).
    bool folding() const { return m_view.folding(); }
    void setFolding(bool on) { m_view.setFolding(on); }
    bool whitespaceVisible() const { return m_view.whitespaceVisible(); }
    void setWhitespaceVisible(bool on) { m_view.setWhitespaceVisible(on); }
    bool lineEndsVisible() const { return m_view.lineEndsVisible(); }
    void setLineEndsVisible(bool on) { m_view.setLineEndsVisible(on); }
    bool indentGuides() const { return m_view.indentGuides(); }
    void setIndentGuides(bool on) { m_view.setIndentGuides(on); }
    bool wordWrap() const { return m_view.wordWrap(); }
    void setWordWrap(bool on) { m_view.setWordWrap(on); }
    int longLineColumn() const { return m_view.longLineColumn(); }
    void setLongLineColumn(int column) { m_view.setLongLineColumn(column); }
    void foldAll(bool fold) { m_view.foldAll(fold); }
    // Word completion (ecAutoCompletion, Ctrl+Space): the sources of its list; a window adds the
    // other documents' words and what it knows of its language.
    CompletionSources& completionSources() { return m_commands.completionSources(); }
    QList<QByteArray> completionWords(const QByteArray& prefix) const { return m_commands.completionWords(prefix); }
    QList<QByteArray> completionWordsAtCaret() const { return m_commands.completionWordsAtCaret(); }
    void completeWords() { m_commands.completeWords(); }
    void setCompletionHandler(std::function<bool()> handler) { m_commands.setCompletionHandler(std::move(handler)); }
    // Characters that are part of a word to complete besides the editor's word characters.
    void setCompletionWordChars(const QByteArray& extra) { m_commands.setCompletionWordChars(extra); }
    const QByteArray& completionWordChars() const { return m_commands.completionWordChars(); }

    // Files. loadFile replaces the text, empties undo and clears the modified flag; saveFile
    // clears it on success. Both remember the encoding and line ends (new documents: UTF-8, LF).
    // forHighlighter: a highlighter is about to be set, so the text is read into a document with
    // style bytes at once instead of being moved into one afterwards. With an encoding, the file
    // is read in that one.
    TextFileResult loadFile(const QString& path, bool forHighlighter = false,
                            std::optional<TextEncoding> encoding = std::nullopt);
    // asUtf8: leave an encoding that cannot hold the text.
    TextFileResult saveFile(const QString &path, bool asUtf8 = false);
    TextFormat textFormat() const { return m_document.format(); }
    // Lines far longer than a screen are shown in pieces (longlines.cpp); the text itself, as
    // lines, selections, the clipboard and files see it, has no breaks there.
    bool hasDisplayBreaks() const { return m_document.hasDisplayBreaks(); }
    QByteArray documentBytes() const { return m_document.documentBytes(); }  // the text as a file holds it
    void replaceText(const QByteArray &bytes) { m_document.replaceText(bytes); }  // one change, as small as it can be
    // The document side itself, for searches of its own bytes (docsearch.h).
    const EditDocument& document() const { return m_document; }
    void setTextFormat(const TextFormat &format) { m_document.setFormat(format); }
    // Whether the encoding of the loaded file is a guess nothing in it confirmed.
    bool encodingUnsure() const { return m_document.encodingUnsure(); }
    void setEncodingUnsure(bool unsure) { m_document.setEncodingUnsure(unsure); }
    // The style of the first line end in the text (the format's in a text of one line): after
    // an undo of a conversion it tells what the text holds again.
    LineEnd firstLineEnd() const { return m_document.firstLineEnd(); }

    // Undo steps (editundo.cpp). While an edit group is open (a script run, a hook, a command),
    // everything it changes in a document is one undo step; a document it does not change gets
    // no step. Groups nest; Ctrl+Z and editor-undo close the step made so far first.
    void beginEditGroup() { m_undo.beginGroup(); }
    void endEditGroup() { m_undo.endGroup(); }
    // Every document at once, around a script run.
    static void beginScriptEdits() { EditUndo::beginScriptEdits(); }
    static void endScriptEdits()
    {
        flushPendingLines();  // the run's last lines belong to its undo step
        EditUndo::endScriptEdits();
    }

signals:
    void modifiedChanged(bool modified);
    void textEdited();  // queued: once per turn of the event loop in which the text changed

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Installs the widget's accessibility before any part touches the widget (editcomponent.cpp).
    struct PlainAccessibility {
        PlainAccessibility();
    };

    void onScnModified(int position, int type, const char *text, int length, int linesAdded,
                       int line, int foldNow, int foldPrev, int token, int annotationLinesAdded);
    void emitModifiedIfChanged();

    PlainAccessibility m_accessibility;
    // In this order: each part knows only the ones before it.
    EditDocument m_document;
    EditUndo m_undo;
    EditView m_view;
    EditCommander m_commands;
    bool m_lastModified = false;
    bool m_editPending = false;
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
