// SPDX-License-Identifier: GPL-3.0-or-later
// editview.cpp — the editor's font and colours, and how a highlighter takes them.
#include "toolkit/editview.h"

#include "toolkit/colors.h"
#include "toolkit/lexerattach.h"

#include <Qsci/qscilexer.h>

EditView::EditView(QsciScintilla &editor, const EditDocument &document)
    : ScintillaPart(editor), m_document(document)
{
    m_ed.setAutoIndent(true);
    m_ed.setTabWidth(8);
    send(Sci::SCI_SETSCROLLWIDTHTRACKING, 1UL);
    send(Sci::SCI_SETSCROLLWIDTH, 1UL);
    // A highlighter styles the lines shown as they are painted and the rest of the text in idle
    // time, forward from the last styled line, so that a jump to the end finds it styled.
    send(Sci::SCI_SETIDLESTYLING, (unsigned long)Sci::SC_IDLESTYLING_ALL);
    attachLexer(m_ed, nullptr);  // plain text until a highlighter is set

    defineMarkers();
    m_font = QFont(defaultFontFamily(), 10);
    m_fontColor = Qt::black;
    m_background = Qt::white;
    applyFont();
    updateGutter();
}

bool EditView::setFontName(const QString &family)
{
    const QString installed = installedFontFamily(family);
    if (installed.isEmpty())
        return false;
    m_font.setFamily(installed);
    applyFont();
    return true;
}

void EditView::setFontSize(int points)
{
    if (points <= 0)
        return;
    m_font.setPointSize(points);
    applyFont();
}

int EditView::fontStyle() const
{
    return (m_font.bold() ? fsBold : 0) | (m_font.italic() ? fsItalic : 0) | (m_font.underline() ? fsUnderline : 0);
}

void EditView::setFontStyle(int style)
{
    m_font.setBold(style & fsBold);
    m_font.setItalic(style & fsItalic);
    m_font.setUnderline(style & fsUnderline);
    applyFont();
}

void EditView::setFontColor(const QColor &color)
{
    if (!color.isValid())
        return;
    const QColor old = m_fontColor;
    m_fontColor = color;
    applyFont(old, m_background);
}

void EditView::setBackgroundColor(const QColor &color)
{
    if (!color.isValid())
        return;
    const QColor old = m_background;
    m_background = color;
    applyFont(m_fontColor, old);
}

void EditView::applyFont()
{
    applyFont(m_fontColor, m_background);
}

// Gives font and colours to the default style. A highlighter's styles take the font's family
// and size but keep their weight; those drawn in the old text or background colour follow the
// new one, the others keep the colours the highlighter gave them.
void EditView::applyFont(const QColor &oldFore, const QColor &oldBack)
{
    m_ed.QsciScintilla::setFont(m_font);
    if (!m_highlighter) {
        // Every style becomes the default one, so text a highlighter styled before is drawn
        // in the editor's font and colours.
        const auto bgr = [](const QColor &c) { return long(c.red() | c.green() << 8 | c.blue() << 16); };
        send(Sci::SCI_STYLESETFORE, (unsigned long)Sci::STYLE_DEFAULT, bgr(m_fontColor));
        send(Sci::SCI_STYLESETBACK, (unsigned long)Sci::STYLE_DEFAULT, bgr(m_background));
        send(Sci::SCI_STYLECLEARALL);
    }
    m_ed.setColor(m_fontColor);
    m_ed.setPaper(m_background);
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
            send(Sci::SCI_STYLESETFONT, (unsigned long)style, family.constData());
            send(Sci::SCI_STYLESETSIZEFRACTIONAL, (unsigned long)style, long(m_font.pointSizeF() * 100));
        }
    } else {
        // QScintilla leaves underlining out of its font handling.
        for (unsigned long style : {0UL, (unsigned long)Sci::STYLE_DEFAULT})
            send(Sci::SCI_STYLESETUNDERLINE, style, long(m_font.underline()));
    }
    applyBraceColors();
    updateGutter();
}

void EditView::setMatchBraces(bool on)
{
    m_matchBraces = on;
    m_ed.setBraceMatching(on ? QsciScintilla::SloppyBraceMatch : QsciScintilla::NoBraceMatch);
}

// The brace styles are Scintilla's own, which clearing the styles for plain text resets: they
// are given again with every change of font or colours.
void EditView::applyBraceColors()
{
    m_ed.setMatchedBraceForegroundColor(m_fontColor);
    m_ed.setMatchedBraceBackgroundColor(QColor(0xb4, 0xdc, 0xff));
    m_ed.setUnmatchedBraceForegroundColor(QColor(0xff, 0xff, 0xff));
    m_ed.setUnmatchedBraceBackgroundColor(QColor(0xe0, 0x30, 0x30));
    send(Sci::SCI_STYLESETBOLD, (unsigned long)Sci::STYLE_BRACELIGHT, 1L);
    send(Sci::SCI_STYLESETBOLD, (unsigned long)Sci::STYLE_BRACEBAD, 1L);
}

void EditView::setHighlighter(QsciLexer *lexer)
{
    m_highlighter = lexer;
    attachLexer(m_ed, lexer);
    // The lexers find folds only when asked; the property belongs to the document.
    send(Sci::SCI_SETPROPERTY, "fold", "1");
    send(Sci::SCI_SETPROPERTY, "fold.html", "1");
    if (lexer)
        applyFont(lexer->defaultColor(), lexer->defaultPaper());
    else
        applyFont();
}
