// SPDX-License-Identifier: GPL-3.0-or-later
// editview.h — the view settings of the editing component: font, colours, tabs, gutter, highlighter.
#pragma once

#include "scintillapart.h"

#include <QByteArray>
#include <QColor>
#include <QFont>

class EditDocument;
class QObject;
class QsciLexer;

enum EditFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

// What the caret's place looked like before the text area was resized (caretsight.cpp).
struct CaretSight {
    long height = 0;     // of the text area
    bool shown = false;  // the caret's line was on screen, and the text area is getting shorter
    long firstLine = 0;  // the first line shown
    long caretLine = 0;  // the caret's line, counted in lines shown
};

// How the language of the text writes a comment: a line comment's start ("//"), a block
// comment's start and end ("/*", "*/"); empty where it has none.
struct CommentSyntax {
    QByteArray line, blockStart, blockEnd;
};

class EditView : public ScintillaPart
{
public:
    EditView(QsciScintilla &editor, const EditDocument &document);

    // Tabs and indents. Tab width and auto indent are QsciScintilla's own.
    bool smartTabs() const { return m_smartTabs; }
    void setSmartTabs(bool on) { m_smartTabs = on; }
    bool smartTabDelete() const { return send(Sci::SCI_GETBACKSPACEUNINDENTS) != 0; }
    void setSmartTabDelete(bool on) { send(Sci::SCI_SETBACKSPACEUNINDENTS, (unsigned long)on); }
    bool tabsToSpaces() const { return send(Sci::SCI_GETUSETABS) == 0; }
    void setTabsToSpaces(bool on) { send(Sci::SCI_SETUSETABS, (unsigned long)!on); }

    // Gutter (editview_gutter.cpp): the markers' column and the line numbers.
    bool gutterVisible() const { return m_gutterVisible; }
    void setGutterVisible(bool on);
    bool lineNumbersInGutter() const { return m_lineNumbers; }
    void setLineNumbersInGutter(bool on);
    int markerId(int marker) const { return m_markerIds[marker]; }  // Scintilla's number of marker 0-9
    // The text changed: the line-number gutter widens or narrows with the last line's number.
    void fitGutter();
    // The text was zoomed: the gutter is measured again in the zoomed font.
    void zoomed() { updateGutter(); }

    // Font and colours.
    QFont font() const { return m_font; }
    bool setFontName(const QString &family);  // false (and unchanged) when not installed
    void setFontSize(int points);
    int fontStyle() const;  // EditFontStyle bits
    void setFontStyle(int style);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    QsciLexer *highlighter() const { return m_highlighter; }
    void setHighlighter(QsciLexer *lexer);

    // The brace at the caret (or just before it) and its match drawn highlighted, a brace
    // without a match marked; with a highlighter, only braces it styles as such count.
    bool matchBraces() const { return m_matchBraces; }

    // What the text area shows besides the text (editview_display.cpp): the fold margin, for
    // highlighters that fold; spaces and tabs; line ends; indentation guides; long lines wrapped
    // at the window's edge; a marker line at a column (0: none).
    bool folding() const { return m_folding; }
    void setFolding(bool on);
    bool whitespaceVisible() const;
    void setWhitespaceVisible(bool on);
    bool lineEndsVisible() const;
    void setLineEndsVisible(bool on);
    bool indentGuides() const;
    void setIndentGuides(bool on);
    bool wordWrap() const;
    void setWordWrap(bool on);
    int longLineColumn() const;
    void setLongLineColumn(int column);
    // Every fold closed (true) or opened; the text is styled to its end first, so that every
    // fold is known.
    void foldAll(bool fold);

    // What ecToggleComment writes; the window sets it with the language.
    const CommentSyntax& commentSyntax() const { return m_comments; }
    void setCommentSyntax(const CommentSyntax& syntax) { m_comments = syntax; }
    void setMatchBraces(bool on);

    // The caret stays in sight when the text area gets shorter (caretsight.cpp): the sight is
    // taken before the resize and kept after it.
    CaretSight caretSight() const;
    void keepInSight(const CaretSight &sight);

private:
    void defineMarkers();
    void applyFont();
    void applyFont(const QColor &oldFore, const QColor &oldBack);
    void applyBraceColors();
    void updateGutter();
    int lineNumberDigits() const;
    QObject *watchShownLineNumbers();
    void numberShownLines();

    const EditDocument &m_document;
    bool m_smartTabs = false;
    bool m_gutterVisible = true;
    bool m_lineNumbers = false;
    int m_gutterDigits = 0;     // width of the line-number gutter in digits, 0 when hidden
    bool m_gutterText = false;  // the gutter's numbers are margin text (display breaks)
    QObject *m_shownLineNumbers = nullptr;
    long m_viewHeight = 0;  // of the text area, at the last resize
    int m_markerIds[10];
    QFont m_font;
    QColor m_fontColor;
    QColor m_background;
    QsciLexer *m_highlighter = nullptr;
    bool m_matchBraces = false;
    CommentSyntax m_comments;
    bool m_folding = false;
};
