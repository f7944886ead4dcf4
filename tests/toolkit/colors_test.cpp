// SPDX-License-Identifier: GPL-3.0-or-later
// Windows colour numbers, system colours, font families; the highlighter slot and the
// accessibility and notification set-up that keep edits cheap in large files.
#include "editfixture.h"
#include "toolkit/colors.h"

#include <Qsci/qscilexercpp.h>
#include <QAccessible>

namespace {

// Checks the toolkit's colour and font helpers on their own, then how an editor passes its font
// and colours to a highlighter. The first two tests need only the application object, since
// palette and fonts come from it; the others use the fixture's editor. Expected system colours and
// the default font are worked out from the running system, so the tests do not depend on one
// desktop theme or font set.
TEST(Colors, WindowsNumbers)
{
    ensureApplication();
    EXPECT_EQ(colorFromWindows(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromWindows(0x00FF00), QColor(0, 255, 0));
    // Windows keeps red in the lowest byte: 0x804020 is red 0x20, green 0x40, blue 0x80.
    EXPECT_EQ(colorFromWindows(0x804020), QColor(0x20, 0x40, 0x80));
    EXPECT_EQ(windowsFromColor(QColor(0x20, 0x40, 0x80)), 0x804020u);
    EXPECT_EQ(windowsFromColor(QColor(255, 255, 255)), 0xFFFFFFu);
    // clNone and an invalid QColor stand for each other in both directions.
    EXPECT_FALSE(colorFromWindows(clNone).isValid());
    EXPECT_EQ(windowsFromColor(QColor()), clNone);

    const QPalette p = QApplication::palette();
    EXPECT_EQ(colorFromWindows(clSystemColor | 5), p.color(QPalette::Active, QPalette::Base));        // window
    EXPECT_EQ(colorFromWindows(clSystemColor | 8), p.color(QPalette::Active, QPalette::Text));        // window text
    EXPECT_EQ(colorFromWindows(clSystemColor | 13), p.color(QPalette::Active, QPalette::Highlight));  // highlight
    // An index without a system colour gives an invalid colour, not a default one.
    EXPECT_FALSE(colorFromWindows(clSystemColor | 200).isValid());
}

TEST(Colors, FontFamilies)
{
    ensureApplication();
    const QString def = defaultFontFamily();
    EXPECT_TRUE(installedFontFamilies().contains(def)) << def.toStdString();
    const bool courier = !installedFontFamily("Courier New").isEmpty();
    const bool liberation = !installedFontFamily("Liberation Mono").isEmpty();
    // Courier New comes first, then Liberation Mono. With neither installed, only the check above
    // applies to the choice.
    if (courier) {
        EXPECT_EQ(def.toLower(), "courier new");
    } else if (liberation) {
        EXPECT_EQ(def, "Liberation Mono");
    }
    // The lookup ignores case and returns the name as it is installed.
    EXPECT_EQ(installedFontFamily(def.toUpper()), def);
    EXPECT_EQ(installedFontFamily("no such family"), "");
}

using ComponentSetup = EditorTest;

TEST_F(ComponentSetup, HighlighterTakesTheEditorFont)
{
    QsciLexerCPP cpp;
    ed->setFontSize(13);
    ed->setHighlighter(&cpp);
    EXPECT_EQ(ed->highlighter(), &cpp);
    EXPECT_EQ(ed->lexer(), &cpp);
    EXPECT_EQ(cpp.font(QsciLexerCPP::Keyword).family(), ed->fontName());
    EXPECT_EQ(cpp.font(QsciLexerCPP::Keyword).pointSize(), 13);
    // Styles drawn in the editor's colours follow them; the others keep their own.
    const QColor keyword = cpp.color(QsciLexerCPP::Keyword);
    // If both styles had the same colour, the checks below could not tell a style that follows the
    // editor from one that keeps its own.
    ASSERT_NE(keyword, cpp.color(QsciLexerCPP::Identifier));
    ed->setFontColor(QColor(1, 2, 3));
    ed->setBackgroundColor(QColor(250, 240, 230));
    EXPECT_EQ(cpp.color(QsciLexerCPP::Identifier), QColor(1, 2, 3));
    EXPECT_EQ(cpp.color(QsciLexerCPP::Keyword), keyword);
    EXPECT_EQ(cpp.paper(QsciLexerCPP::Keyword), QColor(250, 240, 230));
    // A paper set by hand no longer equals the editor's background, so the next background change
    // must pass Comment by and still reach Keyword.
    cpp.setPaper(Qt::yellow, QsciLexerCPP::Comment);
    ed->setBackgroundColor(Qt::white);
    EXPECT_EQ(cpp.paper(QsciLexerCPP::Comment), QColor(Qt::yellow));
    EXPECT_EQ(cpp.paper(QsciLexerCPP::Keyword), QColor(Qt::white));
    // cpp is local to this test, so it is detached before it goes out of scope.
    ed->setHighlighter(nullptr);
    EXPECT_EQ(ed->lexer(), nullptr);
    // Without a highlighter the size set earlier must still hold. 0UL picks the integer overload,
    // where a plain 0 could also be a null pointer.
    EXPECT_EQ(ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 0UL), 13);
}

TEST_F(ComponentSetup, EditsSkipTheCostlyNotifications)
{
    const long mask = ed->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    // The mask must contain none of these bits, so the editor sends no notification for inserted
    // or deleted text, nor for its source: user, undo or redo.
    EXPECT_EQ(mask & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
                      QsciScintillaBase::SC_PERFORMED_USER | QsciScintillaBase::SC_PERFORMED_UNDO |
                      QsciScintillaBase::SC_PERFORMED_REDO), 0);
    // The accessible interface is a plain widget's, without QScintilla's text interface.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(ed.get());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->textInterface(), nullptr);
}

} // namespace
