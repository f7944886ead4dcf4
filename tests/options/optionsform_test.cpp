// SPDX-License-Identifier: GPL-3.0-or-later
// optionsform_test.cpp — the options dialog: the attribute controls of the highlighter tree,
// application runs (OK, Storno, tab size, a missing font) and runs for one editor window.
#include "app/mainwindow.h"
#include "editor/editorwindow.h"
#include "options/optionsform.h"
#include "options_test_support.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"
#include "toolkit/lisplexer.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>

namespace {

using B = QsciScintillaBase;

// A main window with scripted dialogs in an empty folder (no start-up script).
class OptionsFormTest : public ::testing::Test {
 protected:
  // The order matters: the folder becomes the current one before the main window exists, so the
  // window starts where there is no script, and the dialog service is in place before anything can
  // ask for a dialog. Both sinks are saved before the constructor replaces them.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    scope = std::make_unique<DialogServiceScope>(&dialogs);
    errorSink = LISP_ErrorSink;  // the main window takes the channels over
    traceSink = LISP_TraceSink;
    main = new TfrmMain();
  }
  // The override goes first because the tests' lambdas capture locals by reference, and those are
  // gone by now. The window is deleted while its scripted dialogs and its folder still exist. The
  // sinks come back only after that, so the environment's error capture works again for the next
  // test.
  void TearDown() override {
    TOptionsFrm::ExecOverride = nullptr;
    delete main;
    LISP_ErrorSink = errorSink;
    LISP_TraceSink = traceSink;
    scope.reset();
    QDir::setCurrent(oldCwd);
  }

  // Writes the file into the temporary folder and opens it through the main window. A failed write
  // is only recorded and the call goes on, so callers check the returned form themselves.
  TEditorForm* Open(const char* name, const char* text) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    return main->OpenFile(dir.filePath(name));
  }
  TOptionsFrm& Dialog() { return main->Options->OptionsDialog(); }
  // Selects the attribute node `child` under the top-level node `group`.
  static void Select(TOptionsFrm& d, const QString& group, const QString& child = {}) {
    // Nodes are matched by their exact caption, and only two levels deep. A wrong caption at
    // either level falls through both loops to the failure at the end, so a renamed node cannot
    // pass unnoticed.
    for (int i = 0; i < d.trvSyntax->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = d.trvSyntax->topLevelItem(i);
      if (top->text(0) != group) continue;
      // With no child given the top-level node itself is selected. That serves both the language
      // groups and "Bez zvýrazňování", a top-level node that carries a slot of its own.
      if (child.isEmpty()) return d.trvSyntax->setCurrentItem(top);
      for (int j = 0; j < top->childCount(); ++j)
        if (top->child(j)->text(0) == child) return d.trvSyntax->setCurrentItem(top->child(j));
    }
    FAIL() << "no node " << group.toStdString() << " / " << child.toStdString();
  }
  static bool AttributeControlsEnabled(TOptionsFrm& d) {
    // "all" and "any" are equal only when the seven controls agree. With one enabled out of seven,
    // all is false and any is true, and the check below fails; the caller then gets false.
    bool all = true, any = false;
    for (QWidget* w : std::initializer_list<QWidget*>{(QWidget*)d.grbColors, d.grbStyle, d.cbtForeground, d.cbtBackground,
                                                      d.chbBold, d.chbItalic, d.chbUnderline}) {
      all = all && w->isEnabled();
      any = any || w->isEnabled();
    }
    EXPECT_EQ(all, any) << "the seven attribute controls disagree";
    return all;
  }

  QTemporaryDir dir;
  QString oldCwd;
  ScriptedDialogService dialogs;
  std::unique_ptr<DialogServiceScope> scope;
  TfrmMain* main = nullptr;
  decltype(LISP_ErrorSink) errorSink = nullptr;
  decltype(LISP_TraceSink) traceSink = nullptr;
};

TEST_F(OptionsFormTest, GroupNodesDisableTheAttributeControlsAndSlotsShowTheirValues) {
  TOptionsFrm& d = Dialog();
  EXPECT_FALSE(AttributeControlsEnabled(d));  // nothing selected at first
  // The values go straight into the dialog's attributes while no node is selected, so the controls
  // can show them later only if selecting a node reads the slot. The two slots differ in colours
  // and in style bits, which exposes a control that keeps the previous node's state.
  d.Attributes.Slot(2) = {0x0000FF, 0x00FF00, TAttributeOptions::Italic};
  d.Attributes.Slot(36) = {0x123456, 0x654321, TAttributeOptions::Bold | TAttributeOptions::Underline};
  for (const char* group : {"C/C++", "HTML", "Zavolisp", "Pascal"}) {
    Select(d, QString::fromUtf8(group));
    // Slots count from 1, so 0 stands for "no slot" and marks a group node.
    EXPECT_EQ(d.SelectedAttribute(), 0) << group;
    EXPECT_FALSE(AttributeControlsEnabled(d)) << group;
  }
  struct Case { const char *group, *child; int slot; };
  // Each case names a node by its captions and the slot it must lead to. An empty child, as for
  // slot 36, means the top-level node.
  for (const Case& c : {Case{"C/C++", "Komentář", 2}, Case{"Bez zvýrazňování", "", 36}, Case{"Pascal", "Znak", 18},
                        Case{"HTML", "ASP Tag", 20}, Case{"Zavolisp", "Klíčové slovo", 30}}) {
    Select(d, QString::fromUtf8(c.group), QString::fromUtf8(c.child));
    ASSERT_EQ(d.SelectedAttribute(), c.slot) << c.child;
    EXPECT_TRUE(AttributeControlsEnabled(d));
    const TAttributeOptions& a = d.Attributes.Slot(c.slot);
    EXPECT_EQ(d.cbtForeground->Color(), a.Foreground) << c.slot;
    EXPECT_EQ(d.cbtBackground->Color(), a.Background) << c.slot;
    EXPECT_EQ(d.chbBold->isChecked(), bool(a.Style & TAttributeOptions::Bold)) << c.slot;
    EXPECT_EQ(d.chbItalic->isChecked(), bool(a.Style & TAttributeOptions::Italic)) << c.slot;
    EXPECT_EQ(d.chbUnderline->isChecked(), bool(a.Style & TAttributeOptions::Underline)) << c.slot;
  }
  // Slots without a node (C/C++ invalid, HTML undefined keyword) cannot be selected.
  int nodes = 0;
  for (QTreeWidgetItemIterator it(d.trvSyntax); *it; ++it) {
    // The tree keeps the slot number in the user data of column 0. A node without one converts to
    // 0 and is not counted below.
    const int slot = (*it)->data(0, Qt::UserRole).toInt();
    EXPECT_NE(slot, 5);
    EXPECT_NE(slot, 27);
    nodes += slot > 0;
  }
  // Slots 1 to 36 without 5 and 27 leave 34 nodes. The total alone would not notice a slot listed
  // twice in place of another.
  EXPECT_EQ(nodes, 34);
}

TEST_F(OptionsFormTest, ColourButtonsAndStyleBoxesChangeOnlyTheSelectedSlot) {
  TOptionsFrm& d = Dialog();
  // A copy, not a reference: the clicks below change d.Attributes, and the comparisons need the
  // old values.
  const THighlighterOptions before = d.Attributes;
  Select(d, "C/C++", QString::fromUtf8("Komentář"));
  // The answer has to be queued before the click, because the click opens the picker and the
  // scripted service replies at once.
  dialogs.colorAnswers.push_back(QColor(0x10, 0x20, 0x30));
  d.cbtForeground->click();
  d.chbBold->click();
  dialogs.colorAnswers.push_back(std::nullopt);  // the picker cancelled: nothing changes
  d.cbtBackground->click();
  // TColor keeps red in the lowest byte, so the QColor (0x10, 0x20, 0x30) becomes 0x302010.
  EXPECT_EQ(d.Attributes.Slot(2).Foreground, 0x302010u);
  EXPECT_EQ(d.Attributes.Slot(2).Background, before.Slot(2).Background);
  // A click toggles the box, so this expects slot 2 not to be bold to begin with; a bold default
  // would lose the bit instead of gaining it.
  EXPECT_EQ(d.Attributes.Slot(2).Style, before.Slot(2).Style | TAttributeOptions::Bold);
  // Moving to another node fills the controls without writing them into either slot.
  Select(d, "Pascal", QString::fromUtf8("Komentář"));
  // Slot 12 is the Pascal comment. Filling its controls changes the boxes and colours on screen,
  // and a handler that took this for user input would write into the slot.
  EXPECT_EQ(d.Attributes.Slot(12), before.Slot(12));
  EXPECT_EQ(d.cbtForeground->Color(), before.Slot(12).Foreground);
  for (int slot = 1; slot <= 36; ++slot)
    if (slot != 2) {
      EXPECT_EQ(d.Attributes.Slot(slot), before.Slot(slot)) << slot;
    }
}

TEST_F(OptionsFormTest, OkAppliesToEveryWindowAndStornoChangesNothing) {
  TEditorForm* a = Open("a.lsp", "(defun f (x) x)\n");
  TEditorForm* b = Open("b.lsp", "(setq y 1)\n");
  ASSERT_TRUE(a && b);
  for (TEditorForm* w : {a, b}) w->SetHighlighter(THighlighterKind::LISP);
  // The weight the component draws keywords with (QScintilla passes Qt's weights negated).
  auto keywordBold = [](TEditorForm* w) {
    // The absolute value undoes the negation. On the scale used here normal text is 400 and bold
    // is 700, so 600 separates the two.
    return std::abs(w->Editor()->SendScintilla(B::SCI_STYLEGETWEIGHT, (unsigned long)tkKey)) >= 600;
  };
  // The keywords must start out plain, otherwise the bold checks further down would prove nothing.
  ASSERT_FALSE(keywordBold(a));

  // Bold keywords, then Storno: nothing changes, and the next run shows the old value.
  bool shownBold = true;
  // The override stands in for the modal loop: it works the controls as a user would and returns
  // the dialog's result, here Rejected for Storno.
  TOptionsFrm::ExecOverride = [&](TOptionsFrm& d) {
    Select(d, "Zavolisp", QString::fromUtf8("Klíčové slovo"));
    shownBold = d.chbBold->isChecked();
    d.chbBold->click();
    d.chbAutoIndent->setChecked(false);
    // Storno leaves the dialog on another page on purpose, so that the next run can show that it
    // returns to "Editor".
    d.pgcOptions->setCurrentWidget(d.tbsApplication);
    return int(QDialog::Rejected);
  };
  main->CmdToolsOptions();
  // shownBold started as true, so false here also proves that the override really ran.
  EXPECT_FALSE(shownBold);
  EXPECT_FALSE(main->Options->Highlighters.Slot(30).Style & TAttributeOptions::Bold);
  EXPECT_TRUE(main->Options->AutoIndent);
  EXPECT_FALSE(keywordBold(a));

  TOptionsFrm::ExecOverride = [&](TOptionsFrm& d) {
    EXPECT_EQ(d.pgcOptions->currentWidget(), d.tbsEditor);  // every run opens on "Editor"
    Select(d, "Zavolisp", QString::fromUtf8("Klíčové slovo"));
    // The dialog must be filled from the options again on each run. If the click of the cancelled
    // run had stayed in its attributes, the box would show as checked and the next click would
    // clear it.
    shownBold = d.chbBold->isChecked();
    d.chbBold->click();
    return int(QDialog::Accepted);
  };
  main->CmdToolsOptions();
  EXPECT_FALSE(shownBold);
  EXPECT_TRUE(main->Options->Highlighters.Slot(30).Style & TAttributeOptions::Bold);
  EXPECT_TRUE(keywordBold(a));
  EXPECT_TRUE(keywordBold(b));
  // The cancelled run unchecked this box. Had the dialog kept that state, the OK of the second run
  // would have written false into the options.
  EXPECT_TRUE(main->Options->AutoIndent);
}

// A settings list reaches windows opened after it, and open ones when the dialog closes.
TEST_F(OptionsFormTest, SettingsListReachesOpenWindowsOnlyAfterTheDialog) {
  TEditorForm* before = Open("a.c", "// a\n");
  ASSERT_TRUE(before);
  before->SetHighlighter(THighlighterKind::C);
  auto commentColour = [](TEditorForm* w) {
    return TColor(w->Editor()->SendScintilla(B::SCI_STYLEGETFORE, (unsigned long)QsciLexerCPP::CommentLine));
  };
  const TColor old = commentColour(before);
  // XOR with a nonzero mask gives a colour that differs from the old one whatever that was:
  // 0x008000 would become 0x40D060.
  const TColor fresh = old ^ 0x405060;
  TOptions changed;
  // Starting from the current settings leaves the foreground of slot 2 as the only difference in
  // the list.
  changed.Assign(*main->Options);
  changed.Highlighters.Slot(2).Foreground = fresh;
  LISP_Ref list(changed.GetList());
  ASSERT_TRUE(main->SetOptionsList(list.get()));

  TEditorForm* after = Open("b.c", "// b\n");
  ASSERT_TRUE(after);
  after->SetHighlighter(THighlighterKind::C);
  EXPECT_EQ(commentColour(after), fresh);
  // The list changed the options but did not restyle the window that was already open.
  EXPECT_EQ(commentColour(before), old);
  // Even a rejected run hands the options to the open windows, so Storno is enough for the last
  // check.
  TOptionsFrm::ExecOverride = [](TOptionsFrm&) { return int(QDialog::Rejected); };
  main->CmdToolsOptions();
  EXPECT_EQ(commentColour(before), fresh);
}

TEST_F(OptionsFormTest, ReadBackTakesTheControlsButNotATabSizeOfZero) {
  TOptions& o = *main->Options;
  TOptionsFrm::ExecOverride = [&](TOptionsFrm& d) {
    EXPECT_EQ(d.cmbFont->currentText(), o.FontName);
    d.cseTabSize->setValue(0);
    d.chbAutoIndent->setChecked(false);
    d.chbShowLineNumbers->setChecked(false);
    d.cseFontSize->setValue(14);
    d.chbConfAppExit->setChecked(!o.ConfirmAppExit);
    d.chbConfRemoveEF->setChecked(!o.ConfirmRemoveEmptyFolder);
    return int(QDialog::Accepted);
  };
  // The old values are kept because the lambda inverts whatever the options hold during the run,
  // and RunDialog then overwrites them.
  const bool exitBefore = o.ConfirmAppExit, emptyBefore = o.ConfirmRemoveEmptyFolder;
  EXPECT_TRUE(o.RunDialog());
  // The box held 0, which is not taken over, so the width from before the run stays.
  EXPECT_EQ(o.TabWidth, 4);
  EXPECT_FALSE(o.AutoIndent);
  EXPECT_FALSE(o.ShowLineNumbers);
  EXPECT_EQ(o.FontSize, 14);
  EXPECT_EQ(o.ConfirmAppExit, !exitBefore);
  EXPECT_EQ(o.ConfirmRemoveEmptyFolder, !emptyBefore);
}

// OK with nothing touched keeps every setting, also numbers a script set beyond the
// boxes' usual ranges.
TEST_F(OptionsFormTest, OkWithoutChangesKeepsEverySetting) {
  TOptions& o = *main->Options;
  // A spin box clamps a value to its range, so the dialog has to make room for numbers outside it
  // before showing them. The pairs go beyond the ranges in turn: a wide tab with a negative size,
  // then a plain tab with a huge size.
  for (auto [tab, size] : {std::pair{100, -3}, std::pair{3, 2000}}) {
    o.TabWidth = tab;
    o.FontSize = size;
    o.ShowMatchingParen = true;
    // The foreground has a bit set above the 24 bits of red, green and blue. It must come back
    // whole, although the colour button can only paint an ordinary colour.
    o.Highlighters.Slot(7) = {0x80000008, 0x123456, TAttributeOptions::Underline};
    const TOptions before = o;
    TOptionsFrm::ExecOverride = [](TOptionsFrm&) { return int(QDialog::Accepted); };
    EXPECT_TRUE(o.RunDialog());
    EXPECT_EQ(o.TabWidth, tab);
    EXPECT_EQ(o.FontSize, size);
    EXPECT_TRUE(o.SameSettings(before));
  }

  TEditorForm* w = Open("a.c", "int x;\n");
  ASSERT_TRUE(w);
  w->Editor()->setTabWidth(100);
  w->Editor()->setFontSize(1000);
  // The targets are the component and then the four lexers; null lexers mean that only the
  // component takes part. The override set in the last round of the loop is still in force and
  // accepts the dialog.
  EXPECT_TRUE(o.RunDialogForEditor({w->Editor(), nullptr, nullptr, nullptr, nullptr}));
  EXPECT_EQ(w->Editor()->tabWidth(), 100);
  EXPECT_EQ(w->Editor()->fontSize(), 1000);
}

TEST_F(OptionsFormTest, NoFontChosenStopsTheReadBackWithAnErrorBox) {
  TOptions& o = *main->Options;
  const bool exitBefore = o.ConfirmAppExit;
  TOptionsFrm::ExecOverride = [&](TOptionsFrm& d) {
    d.chbSmartTabs->setChecked(false);   // read before the font: taken
    // Index -1 leaves the font box with no selection, which is what the read-back reports as a
    // missing font.
    d.cmbFont->setCurrentIndex(-1);
    d.cseFontSize->setValue(20);         // read after it: not taken
    d.chbConfAppExit->setChecked(!exitBefore);
    return int(QDialog::Accepted);
  };
  main->CmdToolsOptions();
  EXPECT_EQ(dialogs.Messages(), QStringList{QStringLiteral("Font nenalezen!")});
  EXPECT_EQ(dialogs.requests.back().icon, DlgIcon::Error);
  // The read-back stops at the font but does not undo what it has already stored. SmartTabs is
  // therefore changed, while the font size and the exit confirmation keep their old values.
  EXPECT_FALSE(o.SmartTabs);
  EXPECT_EQ(o.FontSize, 10);
  EXPECT_EQ(o.ConfirmAppExit, exitBefore);
}

TEST_F(OptionsFormTest, WindowRunHidesTheApplicationPageAndChangesThatWindowOnly) {
  TEditorForm* a = Open("a.c", "int x;\n");
  TEditorForm* b = Open("b.c", "int y;\n");
  ASSERT_TRUE(a && b);
  LISP_Ref before(main->GetOptionsList());
  // The list is turned into text before the run, so the later comparison is by content and does
  // not depend on which list objects the two calls return.
  const std::string listBefore = LISP_ToString(before.get());
  bool appPageShown = true;
  TOptionsFrm::ExecOverride = [&](TOptionsFrm& d) {
    // appPageShown starts as true here, and as false before the application run below, so neither
    // check can pass unless its override ran.
    appPageShown = d.pgcOptions->isTabVisible(d.pgcOptions->indexOf(d.tbsApplication));
    EXPECT_EQ(d.cseFontSize->value(), 10);
    d.cseFontSize->setValue(17);
    d.cseTabSize->setValue(0);  // passed on to the window as it is
    Select(d, QString::fromUtf8("Bez zvýrazňování"));
    dialogs.colorAnswers.push_back(QColor(0xC0, 0xC0, 0xC0));
    d.cbtBackground->click();
    return int(QDialog::Accepted);
  };
  main->EditEditorOptions(a);
  EXPECT_FALSE(appPageShown);
  EXPECT_EQ(a->Editor()->fontSize(), 17);
  EXPECT_EQ(a->Editor()->backgroundColor(), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(b->Editor()->fontSize(), 10);
  EXPECT_NE(b->Editor()->backgroundColor(), QColor(0xC0, 0xC0, 0xC0));
  LISP_Ref after(main->GetOptionsList());
  // A window run must write to the window only; equal text shows that neither the font size nor
  // the background reached the application's options.
  EXPECT_EQ(LISP_ToString(after.get()), listBefore);

  // The next application run shows all three pages again.
  TOptionsFrm::ExecOverride = [&](TOptionsFrm& d) {
    appPageShown = d.pgcOptions->isTabVisible(d.pgcOptions->indexOf(d.tbsApplication));
    return int(QDialog::Rejected);
  };
  main->CmdToolsOptions();
  EXPECT_TRUE(appPageShown);
  // Closing the application dialog, even with Storno, gives every window the options again.
  EXPECT_EQ(a->Editor()->fontSize(), 10);
}

// "Zvýraznit odpovídající závorky" switches brace matching in every window, or in one; the settings
// list's ShowMatchingParen, which scripts set, stays as it is.
TEST_F(OptionsFormTest, BraceMatchingBoxSwitchesTheWindowsButNotTheListsSwitch) {
  TEditorForm* a = Open("a.c", "f(x);\n");
  TEditorForm* b = Open("b.c", "g(y);\n");
  ASSERT_TRUE(a && b);
  TOptions& o = *main->Options;
  ASSERT_TRUE(o.MatchBraces);
  EXPECT_TRUE(a->Editor()->matchBraces());
  // This is set to the opposite of what the box is about to store, so a box wired to the wrong
  // switch would turn it off and be noticed.
  o.ShowMatchingParen = true;
  bool shown = false, enabled = false;
  TOptionsFrm::ExecOverride = [&](TOptionsFrm& d) {
    shown = d.chbShowMatchingParen->isChecked();
    enabled = d.chbShowMatchingParen->isEnabled();
    // Inverting whatever is shown lets one override serve both runs: the first finds true and
    // stores false, the second finds false in window "a" and stores true.
    d.chbShowMatchingParen->setChecked(!shown);
    return int(QDialog::Accepted);
  };
  main->CmdToolsOptions();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(o.MatchBraces);
  EXPECT_TRUE(o.ShowMatchingParen);
  EXPECT_FALSE(a->Editor()->matchBraces());
  EXPECT_FALSE(b->Editor()->matchBraces());

  main->EditEditorOptions(a);  // the window's own run shows and sets the window's switch
  EXPECT_FALSE(shown);
  EXPECT_TRUE(a->Editor()->matchBraces());
  // The window run turned matching on for "a" alone; the other window and the application's option
  // stay off from the run before.
  EXPECT_FALSE(b->Editor()->matchBraces());
  EXPECT_FALSE(o.MatchBraces);
}

TEST_F(OptionsFormTest, StyleBackgroundsSurviveAHighlighterChangeAndFontChanges) {
  TEditorForm* w = Open("page.htm", "<p><% x = 1 %></p>\n");
  ASSERT_TRUE(w);
  const TColor asp = main->Options->Highlighters.Slot(20).Background;
  const TColor plain = main->Options->Highlighters.Slot(36).Background;
  ASSERT_NE(asp, plain);  // the fixture needs an ASP background of its own
  auto aspBack = [&] { return TColor(w->Editor()->SendScintilla(B::SCI_STYLEGETBACK, (unsigned long)QsciLexerHTML::ASPStart)); };
  // Going to C and back makes the HTML lexer's styles be applied afresh, which must bring back the
  // ASP background too.
  w->SetHighlighter(THighlighterKind::C);
  w->SetHighlighter(THighlighterKind::HTML);
  EXPECT_EQ(aspBack(), asp);
  w->Editor()->setFontSize(13);
  // Setting the same font name again still counts as a font change, and the font must not bring
  // the plain background along into the ASP style.
  w->Editor()->setFontName(w->Editor()->fontName());
  EXPECT_EQ(aspBack(), asp);
  // A new plain background moves the styles that had the old one, not the ASP style.
  w->Editor()->setBackgroundColor(QColor(0x20, 0x20, 0x20));
  EXPECT_EQ(aspBack(), asp);
  // The three bytes of the grey are equal, so the order of red and blue plays no part in this
  // comparison.
  EXPECT_EQ(TColor(w->Editor()->SendScintilla(B::SCI_STYLEGETBACK, (unsigned long)QsciLexerHTML::Default)), 0x202020u);
}

// The page "Soubory": indentation by language reaches the windows of that language on OK, the
// save switches the options; languages the table does not list keep their settings.
TEST_F(OptionsFormTest, FilesPageSetsIndentationByLanguageAndTheSaveSwitches) {
  TEditorForm* c = Open("a.c", "int x;\n");
  TEditorForm* lisp = Open("b.lsp", "(x)\n");
  ASSERT_TRUE(c && lisp);
  c->SetHighlighter(THighlighterKind::C);
  lisp->SetHighlighter(THighlighterKind::LISP);
  // The table has no row for this language, so the read-back has to leave its entry alone instead
  // of rebuilding the map from the rows.
  main->Options->Files.LanguageIndent[QStringLiteral("python")] = {false, 4};
  TOptionsFrm::ExecOverride = [&](TOptionsFrm& d) {
    EXPECT_TRUE(d.pgcOptions->isTabVisible(d.pgcOptions->indexOf(d.tbsFiles)));
    // Row 1 must be C/C++ before its cells are used. The casts below are unchecked and rely on
    // column 1 holding the combo box and column 2 the spin box.
    EXPECT_EQ(d.tblIndent->item(1, 0)->text(), "C/C++");
    static_cast<QComboBox*>(d.tblIndent->cellWidget(1, 1))->setCurrentIndex(1);  // tabs
    static_cast<QSpinBox*>(d.tblIndent->cellWidget(1, 2))->setValue(3);
    d.chbTrimTrailingSpaces->setChecked(true);
    return int(QDialog::Accepted);
  };
  main->CmdToolsOptions();
  // The first member is true for tabs and the second is the width, so index 1 and the value 3
  // become {true, 3}.
  EXPECT_EQ(main->Options->IndentFor(QStringLiteral("c++")), (TIndentOptions{true, 3}));
  EXPECT_EQ(main->Options->IndentFor(QStringLiteral("python")), (TIndentOptions{false, 4}));
  EXPECT_TRUE(main->Options->Files.TrimTrailingSpaces);
  EXPECT_FALSE(main->Options->Files.AddFinalNewline);
  EXPECT_FALSE(c->Editor()->tabsToSpaces());
  EXPECT_EQ(c->Editor()->tabWidth(), 3);
  // The LISP row was not touched, so its window follows the general tab settings, while the C
  // window has its own.
  EXPECT_EQ(lisp->Editor()->tabsToSpaces(), main->Options->TabsToSpaces);
  EXPECT_EQ(lisp->Editor()->tabWidth(), main->Options->TabWidth);
}

}  // namespace
