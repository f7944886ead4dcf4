// SPDX-License-Identifier: GPL-3.0-or-later
// editview_gutter.cpp — the gutter: the markers' column and the line numbers.
#include "toolkit/editview.h"

#include "toolkit/editdocument.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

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

void EditView::defineMarkers()
{
    for (int i = 0; i < 10; ++i)
        m_markerIds[i] = m_ed.markerDefine(markerImage(i));
}

void EditView::setGutterVisible(bool on)
{
    m_gutterVisible = on;
    updateGutter();
}

void EditView::setLineNumbersInGutter(bool on)
{
    m_lineNumbers = on;
    updateGutter();
}

void EditView::updateGutter()
{
    const bool numbers = m_gutterVisible && m_lineNumbers;
    // Scintilla would number the pieces of a line shown with display breaks: the gutter then
    // shows the text's own line numbers as margin text.
    const bool text = numbers && m_document.hasDisplayBreaks();
    if (text != m_gutterText) {
        m_gutterText = text;
        delete m_shownLineNumbers;
        m_shownLineNumbers = nullptr;
        // Clearing visits every line with a notification each; a document just loaded has no
        // margin text to clear.
        if (!text)
            send(Sci::SCI_MARGINTEXTCLEARALL);
    }
    if (text) {
        m_ed.setMarginType(0, QsciScintilla::TextMarginRightJustified);
        if (!m_shownLineNumbers)
            m_shownLineNumbers = watchShownLineNumbers();
    } else {
        m_ed.setMarginLineNumbers(0, true);
    }
    m_ed.setMarginsFont(m_font);  // first: the width is measured in it
    m_gutterDigits = numbers ? lineNumberDigits() : 0;
    // Scintilla draws the number right-aligned with a few pixels of padding on the right, so
    // the digits alone would lose the left edge of the first one.
    const QByteArray digits(m_gutterDigits, '0');
    const long width = numbers ? send(Sci::SCI_TEXTWIDTH, (unsigned long)Sci::STYLE_LINENUMBER, digits.constData()) : 0;
    m_ed.setMarginWidth(0, numbers ? int(width + send(Sci::SCI_TEXTWIDTH, (unsigned long)Sci::STYLE_LINENUMBER, "0")) : 0);
    int mask = 0;
    for (int id : m_markerIds)
        mask |= 1 << id;
    m_ed.setMarginMarkerMask(1, mask);
    m_ed.setMarginWidth(1, m_gutterVisible ? 18 : 0);
}

// Digits the line-number gutter is made wide for: those of the last line's number.
int EditView::lineNumberDigits() const
{
    const long lines = m_document.hasDisplayBreaks() ? m_document.lineCount() + 1 : send(Sci::SCI_GETLINECOUNT);
    return int(QString::number(lines).size());
}

// Widens (or narrows) the gutter when the number of the last line gains or loses a digit.
void EditView::fitGutter()
{
    if ((m_gutterDigits > 0 && lineNumberDigits() != m_gutterDigits) ||
        m_gutterText != (m_document.hasDisplayBreaks() && m_gutterDigits > 0))
        updateGutter();
}

// The gutter of a document with display breaks: the numbers of the text's lines, written as
// margin text on the first piece of each line shown, just before the view is painted. Lines out
// of sight may keep old numbers; they are renumbered when they come into view.
QObject *EditView::watchShownLineNumbers()
{
    class Watch : public QObject {
    public:
        Watch(QsciScintilla &ed, EditView &view) : QObject(&ed), view(view) { ed.viewport()->installEventFilter(this); }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                view.numberShownLines();
            return false;
        }
        EditView &view;
    };
    return new Watch(m_ed, *this);
}

void EditView::numberShownLines()
{
    const long first = send(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)send(Sci::SCI_GETFIRSTVISIBLELINE));
    const long end = std::min(send(Sci::SCI_GETLINECOUNT), first + send(Sci::SCI_LINESONSCREEN) + 2);
    const std::vector<long> &broken = m_document.brokenLines();
    long line = m_document.textLineOf(first);
    char shown[32];
    for (long d = first; d < end; ++d) {
        const bool piece = d > 0 && std::binary_search(broken.begin(), broken.end(), d - 1);
        if (d > first && !piece)
            ++line;
        const QByteArray number = piece ? QByteArray() : QByteArray::number(line + 1);
        // Only what differs: each change of margin text asks for another paint.
        const long n = send(Sci::SCI_MARGINGETTEXT, (unsigned long)d, static_cast<const char *>(nullptr));
        if (n == number.size() && (n == 0 || (n < long(sizeof shown) &&
                                              (send(Sci::SCI_MARGINGETTEXT, (unsigned long)d, shown), number == QByteArrayView(shown, n)))))
            continue;
        send(Sci::SCI_MARGINSETTEXT, (unsigned long)d, number.constData());
        send(Sci::SCI_MARGINSETSTYLE, (unsigned long)d, long(Sci::STYLE_LINENUMBER));
    }
}
