// SPDX-License-Identifier: GPL-3.0-or-later
// print.cpp — printing an editing component's text through QsciPrinter.
//
// The text is printed from a hidden copy of the component: the copy takes the text, the
// styles the component's highlighter gave it, its style definitions, font and tab width, so
// the selection can be cut out and the margins set for paper without touching the window.
#include "editor/print.h"

#include "toolkit/editcomponent.h"

#include <QPainter>
#include <QTemporaryDir>
#include <memory>

namespace {

// Margins in millimetres.
constexpr double LeftMm = 25, RightMm = 15, TopMm = 25, BottomMm = 25, HeaderMm = 15, IndentMm = 2, GapMm = 0.5;

constexpr long White = 0xFFFFFF;

int Pixels(double mm, const QPaintDevice& device) { return qRound(mm / 25.4 * device.logicalDpiY()); }
int PixelsX(double mm, const QPaintDevice& device) { return qRound(mm / 25.4 * device.logicalDpiX()); }

// A copy of the component that is never shown.
std::unique_ptr<QsciScintilla> PrintCopy(EditComponent& source, const TEditorPrinter& p) {
  auto copy = std::make_unique<QsciScintilla>();
  QsciScintilla& c = *copy;
  c.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, source.SendScintilla(QsciScintillaBase::SCI_GETCODEPAGE));
  c.setTabWidth(source.tabWidth());
  c.setIndentationsUseTabs(source.indentationsUseTabs());

  // The document's bytes as they are (QsciScintilla::text() would stop at a NUL byte), so
  // positions and styles in the copy are those of the component.
  const long length = source.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  c.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, length,
                  static_cast<const char*>(source.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER)));

  if (p.Highlight && source.highlighter()) {
    // Every style as the component draws it, then the styles of every character.
    source.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    for (int style = 0; style < 256; ++style) {
      using B = QsciScintillaBase;
      char font[256] = {};
      source.SendScintilla(B::SCI_STYLEGETFONT, style, font);
      c.SendScintilla(B::SCI_STYLESETFONT, style, font);
      for (auto [get, set] : {std::pair{B::SCI_STYLEGETSIZEFRACTIONAL, B::SCI_STYLESETSIZEFRACTIONAL},
                              {B::SCI_STYLEGETFORE, B::SCI_STYLESETFORE},
                              {B::SCI_STYLEGETBACK, B::SCI_STYLESETBACK},
                              {B::SCI_STYLEGETWEIGHT, B::SCI_STYLESETWEIGHT},
                              {B::SCI_STYLEGETITALIC, B::SCI_STYLESETITALIC},
                              {B::SCI_STYLEGETUNDERLINE, B::SCI_STYLESETUNDERLINE},
                              {B::SCI_STYLEGETEOLFILLED, B::SCI_STYLESETEOLFILLED},
                              {B::SCI_STYLEGETCHARACTERSET, B::SCI_STYLESETCHARACTERSET}})
        c.SendScintilla(set, style, source.SendScintilla(get, style));
    }
    // The page is white: what stands on the editor's own background is printed on the page.
    const QColor editorBack = source.backgroundColor();
    const long back = editorBack.red() | editorBack.green() << 8 | editorBack.blue() << 16;
    for (int style = 0; style < 256; ++style)
      if (c.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style) == back)
        c.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, style, White);
    QByteArray styles(length, '\0');
    for (long i = 0; i < length; ++i)
      styles.data()[i] = char(source.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, i));
    c.SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L, 0L);
    c.SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, length, styles.constData());
  } else {
    // Plain text in the component's font and colours.
    QFont f = source.editorFont();
    c.setFont(f);
    c.setColor(source.fontColor());
    c.setPaper(Qt::white);  // the page's colour, not the editor's background
    c.SendScintilla(QsciScintillaBase::SCI_STYLESETUNDERLINE, QsciScintillaBase::STYLE_DEFAULT, long(f.underline()));
    c.SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
  }
  c.setMarginsFont(source.editorFont());
  for (int m = 0; m < 5; ++m) c.setMarginWidth(m, 0);
  if (p.LineNumbers) {
    c.setMarginType(0, QsciScintilla::NumberMargin);
    c.setMarginLineNumbers(0, true);
    c.setMarginWidth(0, QStringLiteral("_%1").arg(source.lines() * 10));
  }
  c.SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE,
                  p.Colors ? QsciScintillaBase::SC_PRINT_NORMAL : QsciScintillaBase::SC_PRINT_BLACKONWHITE);
  return copy;
}

}  // namespace

TEditorPrinter::TEditorPrinter() : QsciPrinter(QPrinter::HighResolution) {
  setFullPage(true);  // the margins below are measured from the paper's edge
  setWrapMode(QsciScintilla::WrapWord);
  HeaderFont = QFont(QStringLiteral("Arial"));
  HeaderFont.setPointSize(10);
}

QString TEditorPrinter::Expand(const QString& text, int page) const {
  QString s = text;
  s.replace(QLatin1String("$TITLE$"), Title);
  s.replace(QLatin1String("$PAGENUM$"), QString::number(page));
  s.replace(QLatin1String("$PAGECOUNT$"), QString::number(pageCount_));
  return s;
}

void TEditorPrinter::formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) {
  lastPage_ = std::max(lastPage_, pagenr);
  const QPaintDevice& dev = *painter.device();
  const QRect paper(0, 0, dev.width(), dev.height());
  area = paper.adjusted(PixelsX(LeftMm, dev), Pixels(TopMm, dev), -PixelsX(RightMm, dev), -Pixels(BottomMm, dev));
  if (!drawing || counting_) return;
  painter.save();
  QFont font(HeaderFont, &dev);
  painter.setFont(font);
  // The text's drawing leaves the painter's idea of its pen apart from the device's: after a
  // coloured last character the header came out in that colour. A real change of pen, used
  // once, brings both back in step.
  painter.setPen(Qt::white);
  painter.drawPoint(0, 0);
  painter.setPen(Qt::black);
  const int lineHeight = painter.fontMetrics().height();
  const int indent = PixelsX(IndentMm, dev);
  for (const TPrintHeaderLine& line : Header) {
    // Header lines stand from the header margin down, ending at least GapMm above the text.
    const int top = std::min(Pixels(HeaderMm, dev) + (line.LineNumber - 1) * lineHeight,
                             area.top() - Pixels(GapMm, dev) - lineHeight);
    const QRect box(area.left() + indent, top, area.width() - 2 * indent, lineHeight);
    painter.drawText(box, int(line.Alignment | Qt::AlignVCenter), Expand(line.Text, pagenr));
  }
  painter.restore();
}

bool TEditorPrinter::Print(EditComponent& component) {
  std::unique_ptr<QsciScintilla> copy = PrintCopy(component, *this);
  int from = -1;
  const int to = -1;
  if (SelectedOnly && component.selAvail()) {
    // Keep the selected part of the lines it touches, with their own line numbers; the copy
    // then ends where the selection does.
    const long start = component.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = component.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    from = int(component.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    const long docEnd = copy->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    copy->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, end, docEnd - end);
    const long lineStart = copy->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(from));
    copy->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, lineStart, start - lineStart);
  }
  // A final line break ends the last line: the empty line after it is not printed, nor the
  // line at whose start a selection ends.
  using B = QsciScintillaBase;
  long end = copy->SendScintilla(B::SCI_GETLENGTH);
  for (char eol : {'\n', '\r'})
    if (end > 0 && copy->SendScintilla(B::SCI_GETCHARAT, end - 1) == eol)
      copy->SendScintilla(B::SCI_DELETERANGE, --end, 1L);
  setDocName(DocTitle);

  // First pass: the number of pages, laid out on a PDF of the same page and resolution.
  {
    QTemporaryDir dir;
    TEditorPrinter counter;
    counter.setOutputFormat(QPrinter::PdfFormat);
    counter.setOutputFileName(dir.filePath(QStringLiteral("count.pdf")));
    counter.setResolution(resolution());
    counter.setPageLayout(pageLayout());
    counter.setWrapMode(wrapMode());
    counter.counting_ = true;
    if (!counter.printRange(copy.get(), from, to)) return false;
    pageCount_ = std::max(1, counter.lastPage_);
  }

  // Copies: the printer's own when it makes them, otherwise one run of the text each.
  const bool printerCopies = supportsMultipleCopies();
  setCopyCount(printerCopies ? Copies : 1);
  QPainter painter;
  if (!painter.begin(this)) {
    // A printer whose job could not start stays active; abort the job so it can be set up again.
    abort();
    return false;
  }
  bool ok = true;
  for (int i = 0; ok && i < (printerCopies ? 1 : Copies); ++i) {
    if (i > 0) newPage();
    lastPage_ = 0;
    ok = printRange(copy.get(), painter, from, to);
  }
  painter.end();
  return ok;
}
