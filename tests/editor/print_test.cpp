// SPDX-License-Identifier: GPL-3.0-or-later
// print_test.cpp — printing an editor window to a PDF file offscreen, read back with pdftotext.
#include "editor/print.h"
#include "editor/printform.h"
#include "editor/printersetup.h"
#include "editorwin_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

class PrintTest : public EditorWinTest {
protected:
    void TearDown() override
    {
        TfrmPrint::ExecOverride = nullptr;
        EditorWinTest::TearDown();
    }

    // Prints the active window through the print command with the dialog's controls set by
    // `fill`; returns the PDF's pages as text ("" when nothing was printed).
    QStringList PrintActive(const std::function<void(TfrmPrint &)> &fill, bool ok = true)
    {
        TfrmPrint &dlg = TfrmPrint::Of(main);
        const QString pdf = Path(QStringLiteral("out%1.pdf").arg(++jobs));
        dlg.sepPrint->setOutputFormat(QPrinter::PdfFormat);
        dlg.sepPrint->setOutputFileName(pdf);
        return PrintTo(pdf, fill, ok);
    }
    // The same on the printer as it is set up; `pdf` is where the output is expected.
    QStringList PrintTo(const QString &pdf, const std::function<void(TfrmPrint &)> &fill, bool ok = true)
    {
        TfrmPrint::ExecOverride = [&](TfrmPrint &d) {
            fill(d);
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        };
        main->CmdFilePrint();
        if (!QFile::exists(pdf))
            return {};
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    static QString FirstLine(const QString &page)
    {
        for (const QString &l : page.split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                return l.simplified();
        return {};
    }

    int jobs = 0;
};

QByteArray NumberedLines(int count)
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "(print \"line " + QByteArray::number(i) + "\")\n";
    return text;
}

TEST_F(PrintTest, HeaderShowsTheCaptionLeftAndPageOfPagesRight)
{
    // Enough lines for three pages: find the length of one page first.
    ASSERT_TRUE(Open(Write("probe.lsp", NumberedLines(400))));
    const QStringList probe = PrintActive([](TfrmPrint &) {});
    ASSERT_GE(probe.size(), 2);
    const QRegularExpression lineNo(QStringLiteral("line (\\d+)\""));
    int perPage = 0;
    for (auto m = lineNo.globalMatch(probe[0]); m.hasNext();)
        perPage = std::max(perPage, m.next().captured(1).toInt());
    ASSERT_GT(perPage, 10);

    ASSERT_TRUE(Open(Write("test.lsp", NumberedLines(perPage * 2 + perPage / 2))));
    const QStringList pages = PrintActive([](TfrmPrint &) {});
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FirstLine(pages[i]), QStringLiteral("test.lsp %1/3").arg(i + 1));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("line %1\"").arg(perPage * 2 + perPage / 2)));
}

TEST_F(PrintTest, SwitchesOfTheDialogShapeTheOutput)
{
    TEditorForm *ed = Open(Write("sel.lsp", "(alpha)\n(beta one)\n(gamma two)\n(delta)\n"));
    ASSERT_TRUE(ed);
    ed->Editor()->setSelection(1, 1, 2, 4);  // "beta one)\n(gam"

    const QStringList sel = PrintActive([](TfrmPrint &d) { d.chbPrintSelection->setChecked(true); });
    ASSERT_EQ(sel.size(), 1);
    EXPECT_TRUE(sel[0].contains(QStringLiteral("beta one)")));
    EXPECT_TRUE(sel[0].contains(QStringLiteral("(gam")));
    for (const char *gone : {"alpha", "gamma", "delta", "(beta"})
        EXPECT_FALSE(sel[0].contains(QLatin1String(gone))) << gone;

    // The dialog keeps its state: the selection box is still ticked; now with line numbers,
    // which count from the document's first line.
    const QStringList numbered = PrintActive([](TfrmPrint &d) {
        EXPECT_TRUE(d.chbPrintSelection->isChecked());
        d.chbPrintLineNumbers->setChecked(true);
    });
    ASSERT_EQ(numbered.size(), 1);
    EXPECT_TRUE(numbered[0].contains(QRegularExpression(QStringLiteral("(?m)^\\s*2[ \\t]+beta one\\)"))));
    EXPECT_TRUE(numbered[0].contains(QRegularExpression(QStringLiteral("(?m)^\\s*3[ \\t]+\\(gam"))));

    // The whole text without numbers; two copies give the page twice.
    const QStringList copies = PrintActive([](TfrmPrint &d) {
        d.chbPrintSelection->setChecked(false);
        d.chbPrintLineNumbers->setChecked(false);
        d.cseCopy->setValue(2);
    });
    ASSERT_EQ(copies.size(), 2);
    for (const QString &page : copies) {
        EXPECT_EQ(FirstLine(page), QStringLiteral("sel.lsp 1/1"));
        EXPECT_TRUE(page.contains(QStringLiteral("(alpha)")) && page.contains(QStringLiteral("(delta)")));
        EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("(?m)^\\s*1[ \\t]+\\(alpha"))));
    }
}

// The text is printed byte for byte: a NUL byte in it ends neither the text nor the selection.
TEST_F(PrintTest, TextWithNulBytePrintsWhole)
{
    TEditorForm *ed = Open(Write("nul.lsp", QByteArray("(before)\n\0x\n(after)\n(last)\n", 27)));
    ASSERT_TRUE(ed);
    ed->SetHighlighter(THighlighterKind::LISP);
    const QStringList whole = PrintActive([](TfrmPrint &d) { d.chbSyntax->setChecked(true); });
    ASSERT_EQ(whole.size(), 1);
    EXPECT_TRUE(whole[0].contains(QStringLiteral("(before)")));
    EXPECT_TRUE(whole[0].contains(QStringLiteral("(after)")));

    ed->Editor()->setSelection(2, 1, 2, 6);  // "after"
    const QStringList sel = PrintActive([](TfrmPrint &d) { d.chbPrintSelection->setChecked(true); });
    ASSERT_EQ(sel.size(), 1);
    EXPECT_TRUE(sel[0].contains(QStringLiteral("after")));
    for (const char *gone : {"before", "last", "(after"})
        EXPECT_FALSE(sel[0].contains(QLatin1String(gone))) << gone;
}

// The number of pixels on the first page of a PDF for which `counts` holds.
int PagePixels(const QString &pdf, const QString &scratch, bool (*counts)(const QColor &))
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, scratch});
    EXPECT_TRUE(p.waitForFinished(30000));
    QImage img(scratch + QStringLiteral(".png"));
    EXPECT_FALSE(img.isNull());
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += counts(QColor(img.pixel(x, y)));
    return n;
}

// Clearly coloured pixels, and nearly black ones.
int ColouredPixels(const QString &pdf, const QString &scratch)
{
    return PagePixels(pdf, scratch, [](const QColor &c) { return c.hsvSaturation() > 80; });
}
int DarkPixels(const QString &pdf, const QString &scratch)
{
    return PagePixels(pdf, scratch, [](const QColor &c) { return c.value() < 40; });
}

TEST_F(PrintTest, BlackAndWhiteTickedPrintsWithoutColour)
{
    TEditorForm *ed = Open(Write("c.lsp", "; a comment in colour\n(defun f (x) \"text\" 42)\n"));
    ASSERT_TRUE(ed);
    ed->SetHighlighter(THighlighterKind::LISP);
    TfrmPrint &dlg = TfrmPrint::Of(main);
    int coloured[2] = {};
    for (bool baw : {false, true}) {
        ASSERT_EQ(PrintActive([&](TfrmPrint &d) {
                      d.chbSyntax->setChecked(true);
                      d.chbBaW->setChecked(baw);
                  }).size(), 1);
        coloured[baw] = ColouredPixels(dlg.sepPrint->outputFileName(), Path(QStringLiteral("page%1").arg(baw)));
    }
    EXPECT_GT(coloured[0], 20);
    EXPECT_EQ(coloured[1], 0);
}

// The page is white whatever the editor's background: with and without highlighting, and in
// colour, only the text is inked.
TEST_F(PrintTest, PageIsWhiteUnderADarkEditorBackground)
{
    TEditorForm *ed = Open(Write("dark.lsp", "; a comment\n(defun f (x) \"text\" 42)\n"));
    ASSERT_TRUE(ed);
    ed->Editor()->setFontColor(Qt::darkBlue);
    ed->Editor()->setBackgroundColor(Qt::black);
    ed->SetHighlighter(THighlighterKind::LISP);
    TfrmPrint &dlg = TfrmPrint::Of(main);
    for (bool syntax : {false, true}) {
        SCOPED_TRACE(syntax);
        ASSERT_EQ(PrintActive([&](TfrmPrint &d) { d.chbSyntax->setChecked(syntax); }).size(), 1);
        EXPECT_LT(DarkPixels(dlg.sepPrint->outputFileName(), Path(QStringLiteral("dark%1").arg(syntax))), 600);
    }
}

TEST_F(PrintTest, CancelOrNoWindowPrintsNothing)
{
    const QStringList none = PrintActive([](TfrmPrint &) { ADD_FAILURE() << "dialog shown without a window"; });
    EXPECT_TRUE(none.isEmpty());
    ASSERT_TRUE(Open(Write("c.lsp", "(x)\n")));
    const int copiesBefore = TfrmPrint::Of(main).sepPrint->Copies;
    const QStringList cancelled = PrintActive([](TfrmPrint &d) { d.cseCopy->setValue(5); }, false);
    EXPECT_TRUE(cancelled.isEmpty());
    EXPECT_EQ(TfrmPrint::Of(main).sepPrint->Copies, copiesBefore);
}

// The numbers printed at the start of lines, in order.
QList<int> PrintedLineNumbers(const QStringList &pages)
{
    QList<int> out;
    const QRegularExpression numbered(QStringLiteral("(?m)^\\s*(\\d+)(?:[ \\t]|$)"));
    for (const QString &page : pages)
        for (auto m = numbered.globalMatch(page); m.hasNext();)
            out << m.next().captured(1).toInt();
    return out;
}

// A fresh start has no printer chosen (and here none installed): the first print asks for a
// PDF file and prints into it; a job that fails says so and leaves the printer usable.
TEST_F(PrintTest, FirstPrintWithoutPrinterGoesIntoAChosenPdfFile)
{
    TfrmPrint &dlg = TfrmPrint::Of(main);
    if (PrinterHasTarget(*dlg.sepPrint))
        GTEST_SKIP() << "a default printer is installed here";
    ASSERT_TRUE(Open(Write("first.lsp", NumberedLines(3))));
    const QString pdf = Path(QStringLiteral("first.pdf"));
    dialogs.saveAnswers.push_back(pdf);
    const QStringList pages = PrintTo(pdf, [](TfrmPrint &) {});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("line 3\"")));
    ASSERT_FALSE(dialogs.requests.empty());
    EXPECT_EQ(dialogs.requests.back().kind, ScriptedDialogService::Request::Save);
    EXPECT_TRUE(dialogs.Messages().isEmpty());

    // Cancelling the file question prints nothing; a file that cannot be written is reported.
    EXPECT_TRUE(PrintTo(Path(QStringLiteral("none.pdf")), [](TfrmPrint &) {}).isEmpty());
    dialogs.saveAnswers.push_back(Path(QStringLiteral("no/such/folder/x.pdf")));
    EXPECT_TRUE(PrintTo(Path(QStringLiteral("no/such/folder/x.pdf")), [](TfrmPrint &) {}).isEmpty());
    EXPECT_EQ(dialogs.Messages(), QStringList{QStringLiteral("Tisk se nezdařil.")});

    // Afterwards the printer can still be pointed at a file and prints.
    const QStringList again = PrintActive([](TfrmPrint &) {});
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0].contains(QStringLiteral("line 3\"")));
}

// The empty line after a final line break, or after a selection that ends at a line's start,
// is not printed: 150 lines print the numbers 1 to 150.
TEST_F(PrintTest, NoPhantomLineAfterTheLastLine)
{
    TEditorForm *ed = Open(Write("n.lsp", NumberedLines(150)));
    ASSERT_TRUE(ed);
    const QList<int> all = PrintedLineNumbers(PrintActive([](TfrmPrint &d) { d.chbPrintLineNumbers->setChecked(true); }));
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.last(), 150);
    EXPECT_EQ(all.size(), 150);

    ed->Editor()->setSelection(10, 0, 15, 0);  // lines 11 to 15, ending at column 1 of line 16
    const QList<int> sel = PrintedLineNumbers(PrintActive([](TfrmPrint &d) { d.chbPrintSelection->setChecked(true); }));
    EXPECT_EQ(sel, (QList<int>{11, 12, 13, 14, 15}));
}

// The set-up dialog is a set-up, not a print: it points the printer at a PDF file and turns
// the page.
// A mnemonic is shown as a letter to underline, never as an '&' in the text: every label that has
// one has a buddy to jump to. The line-number switch reads as Czech.
TEST_F(PrintTest, LabelsOfThePrintDialogsReadAsWritten)
{
    TfrmPrint &dlg = TfrmPrint::Of(main);
    EXPECT_EQ(dlg.chbPrintLineNumbers->text(), QStringLiteral("Tisknout čísla řádků"));
    TfrmPrinterSetup setup(*dlg.sepPrint, main);
    bool fileLabel = false;
    for (QWidget *d : {static_cast<QWidget *>(&dlg), static_cast<QWidget *>(&setup)})
        for (QLabel *label : d->findChildren<QLabel *>()) {
            if (label->text().contains(QLatin1Char('&'))) {
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
            }
            if (label->text() == QStringLiteral("&Soubor:")) {
                fileLabel = true;
                EXPECT_EQ(label->buddy(), setup.edtFile);
            }
        }
    EXPECT_TRUE(fileLabel);
}

TEST_F(PrintTest, PrinterSetupDialogSetsThePrinterUp)
{
    TfrmPrint &dlg = TfrmPrint::Of(main);
    TfrmPrinterSetup setup(*dlg.sepPrint, main);
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("Nastavení tiskárny"));
    EXPECT_EQ(setup.btnOK->text(), QStringLiteral("OK"));
    setup.cmbPrinter->setCurrentText(TfrmPrinterSetup::PdfEntry());
    EXPECT_TRUE(setup.edtFile->isEnabled());
    const QString pdf = Path(QStringLiteral("setup.pdf"));
    setup.edtFile->setText(pdf);
    setup.rbtLandscape->setChecked(true);
    setup.btnOK->click();
    EXPECT_EQ(setup.result(), int(QDialog::Accepted));
    EXPECT_TRUE(PrinterHasTarget(*dlg.sepPrint));
    EXPECT_EQ(dlg.sepPrint->pageLayout().orientation(), QPageLayout::Landscape);

    ASSERT_TRUE(Open(Write("s.lsp", NumberedLines(2))));
    const QStringList pages = PrintTo(pdf, [](TfrmPrint &) {});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(FirstLine(pages[0]), QStringLiteral("s.lsp 1/1"));
}

}  // namespace
