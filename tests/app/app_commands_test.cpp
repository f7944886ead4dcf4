// SPDX-License-Identifier: GPL-3.0-or-later
// Menus and their enabling, panels, window arrangement, find and replace, help, and the error box.
#include "apptest.h"

#include "app/about.h"
#include "app/findreplace.h"
#include "app/mainwindow_application.h"
#include "toolkit/editcomponent.h"
#include "toolkit/helpviewer.h"
#include "project/projectcommands.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <functional>
#include <stdexcept>

using CommandsTest = AppTest;

namespace {
// Emits the signal that Qt sends just before a menu pops up, so the window's handler refreshes the
// enabling and check marks without a menu on screen. The tests call it before they read a menu
// item's state, because that state is the one left by the last opening.
void Open(QMenu* menu) { emit menu->aboutToShow(); }
}  // namespace

// Walks the same three menus through four situations: no editor, an unchanged editor, one with a
// change to undo, and one with a selection. Each menu is opened again after the situation changes,
// since an item otherwise keeps its earlier state.
TEST_F(CommandsTest, FileEditAndScriptMenusFollowTheActiveEditor) {
  Start();
  Open(w->mnuFile);
  Open(w->mnuEdit);
  Open(w->mnuScript);
  for (QAction* a : {w->mnuFileSave, w->mnuFileSaveAs, w->mnuFilePrint, w->mnuFileSaveAll, w->mnuEditUndo,
                     w->mnuEditCut, w->mnuEditCopy, w->mnuEditPaste, w->mnuEditFind, w->mnuEditReplace,
                     w->mnuScriptRunEditor, w->mnuScriptRunSelection})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  // Creating a file and loading a script need no editor, so they must stay enabled when the rest
  // is off.
  EXPECT_TRUE(w->mnuFileNew->isEnabled());
  EXPECT_TRUE(w->mnuScriptLoad->isEnabled());

  TEditorForm* ed = EditorWith("a.txt", "abc\n");
  Open(w->mnuFile);
  Open(w->mnuEdit);
  Open(w->mnuScript);
  for (QAction* a : {w->mnuFileSave, w->mnuFileSaveAs, w->mnuFilePrint, w->mnuFileSaveAll, w->mnuEditCut,
                     w->mnuEditCopy, w->mnuEditPaste, w->mnuEditFind, w->mnuEditReplace, w->mnuScriptRunEditor})
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  EXPECT_FALSE(w->mnuEditUndo->isEnabled());         // nothing to undo yet
  EXPECT_FALSE(w->mnuScriptRunSelection->isEnabled());  // nothing selected

  // Find selects the "b" and the replacement turns "abc" into "axc", which gives Undo something to
  // take back. The later search for "c" is there only for the selection it leaves, which is what
  // enables running the selection.
  ed->Find("b", true, true);
  ed->ReplaceSelection("x");
  Open(w->mnuEdit);
  EXPECT_TRUE(w->mnuEditUndo->isEnabled());
  ed->Find("c", true, true);
  Open(w->mnuScript);
  EXPECT_TRUE(w->mnuScriptRunSelection->isEnabled());
}

// A shortcut applies its menu's rule first, as opening the menu does: items disabled when the menu
// was last opened without an editor work once there is one.
TEST_F(CommandsTest, ShortcutsApplyTheirMenusRuleFirst) {
  Start();
  Open(w->mnuEdit);
  Open(w->mnuScript);
  // Both items have to be disabled at this point. If they were enabled already, the key presses
  // below would work without the rule being applied first.
  ASSERT_FALSE(w->mnuEditFind->isEnabled());
  ASSERT_FALSE(w->mnuScriptRunEditor->isEnabled());
  TEditorForm* ed = EditorWith("a.lsp", "(plus 1 2)\n");
  // Qt matches a shortcut against the active window and its focused widget, so the window is
  // activated and the editor given the focus before a key is sent.
  QApplication::setActiveWindow(w);
  ed->Editor()->setFocus();
  QTest::keyClick(ed->Editor(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(w->ConsoleLines().last(), "3");
  QTest::keyClick(ed->Editor(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(w->FindDialog->isVisible());
  EXPECT_EQ(ed->GetLine(0), "(plus 1 2)");  // the keys did not reach the text
}

// Where a menu shortcut and the editor's key table name the same key, the menu wins: Ctrl+N in
// an editor opens a new file instead of inserting a line. The clipboard and undo keys, which do
// the same in both, stay with the editor.
TEST_F(CommandsTest, MenuShortcutsWinOverTheKeyTable) {
  // Counts editor windows around each key press: Ctrl+N must add exactly one and leave the old
  // text alone, while Ctrl+Z must change the text and add none.
  Start();
  TEditorForm* ed = EditorWith("a.lsp", "one\n");
  QApplication::setActiveWindow(w);
  ed->Editor()->setFocus();
  const int before = int(w->EditorWindows().size());
  QTest::keyClick(ed->Editor(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(int(w->EditorWindows().size()), before + 1);
  // "one" with its final line break counts as one line here, so an inserted line would show up as
  // a higher count.
  EXPECT_EQ(ed->Editor()->lineCount(), 1);

  // The window opened by Ctrl+N has become the active one. It starts empty, which lets the undo
  // check below compare with an empty text.
  TEditorForm* fresh = w->ActiveEditor();
  ASSERT_TRUE(fresh && fresh != ed);
  fresh->Editor()->setFocus();
  QTest::keyClicks(fresh->Editor(), "xy");
  // Two undo steps are sent for the two typed letters, so the text ends up empty whether the
  // editor undoes them one by one or as a group.
  QTest::keyClick(fresh->Editor(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(fresh->Editor(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(fresh->Editor()->text(), QString());
  EXPECT_EQ(int(w->EditorWindows().size()), before + 1);
}

// No menu is opened in this test. The tool buttons have to follow the opening and closing of
// editors by themselves, as nothing like a menu's opening comes before a click on them.
TEST_F(CommandsTest, ToolButtonsFollowEditorActivation) {
  Start();
  EXPECT_FALSE(w->tbtFileSave->isEnabled());
  EXPECT_FALSE(w->tbtEditSearch->isEnabled());
  EXPECT_TRUE(w->tbtFileNew->isEnabled());
  w->CmdFileNew();
  for (QAction* a : {w->tbtEditCut, w->tbtEditCopy, w->tbtEditPaste, w->tbtFileSave, w->tbtFilePrint,
                     w->tbtEditSearch, w->tbtEditReplace, TProjectCommands::Of(w)->tbtProjectAdd})
    EXPECT_TRUE(a->isEnabled()) << a->toolTip().toStdString();
  // Closing the only editor must take the buttons back to the disabled state they had at the
  // start, not leave them as the last editor set them.
  w->MdiArea()->closeActiveSubWindow();
  Flush();
  EXPECT_EQ(w->EditorCount(), 0);
  EXPECT_FALSE(w->tbtFileSave->isEnabled());
  EXPECT_FALSE(w->tbtEditSearch->isEnabled());
}

// A button shows only an icon: its tooltip is the one word it has.
TEST_F(CommandsTest, EveryToolButtonHasATooltip) {
  // Separators and actions that carry a menu are passed over. The count at the end keeps the test
  // from succeeding when the search finds no tool bars or only empty ones.
  Start();
  int buttons = 0;
  for (QToolBar* bar : w->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (!a->isSeparator() && !a->menu()) {
        ++buttons;
        EXPECT_FALSE(a->toolTip().isEmpty())
            << bar->windowTitle().toStdString() << ": " << a->objectName().toStdString();
      }
  EXPECT_GE(buttons, 4);
}

// Checks three things that must agree for a panel: its visibility, the splitter handle beside it,
// and the check mark in the menu. The handle is disabled with the panel, so a hidden panel cannot
// be dragged back while the menu says it is off.
TEST_F(CommandsTest, PanelsHideWithTheirSplitterDisabledAndMenuChecksFollow) {
  Start();
  Open(w->mnuView);
  EXPECT_TRUE(w->mnuViewConsole->isChecked());
  EXPECT_TRUE(w->mnuViewProject->isChecked());

  w->mnuViewConsole->trigger();  // unchecks and hides
  EXPECT_FALSE(w->ConsoleVisible());
  // A splitter's handle 1 lies between its first and second widget. Handle 0 sits before the first
  // widget and Qt never shows it.
  EXPECT_FALSE(w->splConsole->handle(1)->isEnabled());
  // The setter's result is the state the panel ends up in: false after hiding here, true after
  // showing the console below.
  EXPECT_FALSE(w->SetProjectVisible(false));
  EXPECT_FALSE(w->splProject->handle(1)->isEnabled());
  // Unlike trigger, setChecked does not emit triggered, so the mark changes while the console
  // stays hidden.
  w->mnuViewConsole->setChecked(true);  // a stale check mark is corrected when the menu opens
  Open(w->mnuView);
  EXPECT_FALSE(w->mnuViewConsole->isChecked());
  EXPECT_FALSE(w->mnuViewProject->isChecked());

  EXPECT_TRUE(w->SetConsoleVisible(true));
  EXPECT_TRUE(w->splConsole->handle(1)->isEnabled());
  Open(w->mnuView);
  EXPECT_TRUE(w->mnuViewConsole->isChecked());
}

TEST_F(CommandsTest, ToolBarsShowAndHideFromThePanelsMenu) {
  Start();
  // Triggering the item flips its check mark and the tool bar together. The file tool bar is
  // checked as well, to show that the command touches only its own bar; the second trigger brings
  // the edit bar back.
  w->mnuViewPEdit->trigger();
  EXPECT_FALSE(w->tbrEdit->isVisible());
  EXPECT_TRUE(w->tbrFile->isVisible());
  Open(w->mnuViewPanel);
  EXPECT_FALSE(w->mnuViewPEdit->isChecked());
  EXPECT_TRUE(w->mnuViewPFile->isChecked());
  w->mnuViewPEdit->trigger();
  EXPECT_TRUE(w->tbrEdit->isVisible());
  // Every tool bar can go to any of the four edges.
  EXPECT_EQ(TProjectCommands::Of(w)->tbrProject->allowedAreas(), Qt::AllToolBarAreas);
  EXPECT_EQ(w->toolBarArea(w->tbrFile), Qt::TopToolBarArea);
}

TEST_F(CommandsTest, TileSideBySideAndOneUnderAnother) {
  Start();
  // A set size gives both windows enough room, so that the tiled sizes come from dividing the area
  // and not from the windows' own minimum sizes.
  w->resize(1000, 800);
  EditorWith("a.txt", "a\n");
  EditorWith("b.txt", "b\n");
  // Creation order keeps a.txt at index 0 and b.txt at index 1, whichever of them is active. The
  // geometry checks below rely on that.
  QList<QMdiSubWindow*> list = w->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(list.size(), 2);
  const QRect area = w->MdiArea()->viewport()->rect();

  w->CmdWindowTileH();
  EXPECT_EQ(list[0]->geometry().top(), list[1]->geometry().top());
  // QRect's right() is left + width - 1, so the neighbour starts one further: a window 400 wide at
  // 0 has right 399, and the next begins at 400. The same holds for bottom() below.
  EXPECT_EQ(list[0]->geometry().right() + 1, list[1]->geometry().left());
  EXPECT_EQ(list[0]->height(), area.height());
  // The widths must add up to the whole area, so a pixel left over from halving an odd width has
  // to go to one of the windows.
  EXPECT_EQ(list[0]->width() + list[1]->width(), area.width());

  w->CmdWindowTileV();
  EXPECT_EQ(list[0]->geometry().left(), list[1]->geometry().left());
  EXPECT_EQ(list[0]->geometry().bottom() + 1, list[1]->geometry().top());
  EXPECT_EQ(list[0]->width(), area.width());

  // Cascading starts from windows that fill the full width after the previous step, so the
  // narrower width shows that they were resized as well as moved.
  w->CmdWindowCascade();
  EXPECT_NE(list[0]->pos(), list[1]->pos());
  EXPECT_LT(list[0]->width(), area.width());
}

TEST_F(CommandsTest, WindowMenuListsTheWindowsAndActivatesOne) {
  Start();
  EditorWith("a.txt", "a\n");
  EditorWith("b.txt", "b\n");
  // The window entries are read after both editors exist and the menu has been opened, as the list
  // has to reflect the windows present at that moment.
  Open(w->mnuWindow);
  QStringList texts;
  QAction* first = nullptr;
  for (QAction* a : w->mnuWindow->actions()) {
    if (a->isSeparator()) continue;
    texts << a->text();
    if (a->text() == "&1 a.txt") first = a;
  }
  // The three arrangement commands come first, then the numbered windows. a.txt is number 1
  // although b.txt is active, so the numbering does not follow activation order.
  EXPECT_EQ(texts, (QStringList{"Vedle sebe", "Pod sebe", "Přes sebe", "&1 a.txt", "&2 b.txt"}));
  ASSERT_TRUE(first);
  EXPECT_EQ(w->ActiveEditor()->Caption(), "b.txt");
  first->trigger();
  EXPECT_EQ(w->ActiveEditor()->Caption(), "a.txt");
  // Activation order: the window just activated is index 0.
  EXPECT_EQ(w->EditorWindows()[0]->Caption(), "a.txt");
  EXPECT_EQ(w->EditorWindows()[1]->Caption(), "b.txt");
  EXPECT_TRUE(w->ActivateChild(1));
  EXPECT_EQ(w->ActiveEditor()->Caption(), "b.txt");
  // Two windows give the indexes 0 and 1. Index 2 is past the end and is refused with false.
  EXPECT_FALSE(w->ActivateChild(2));
}

// Follows the caret through "xxab" and "ab AB". Lines and columns count from 1, and after a match
// the caret stands just behind it: the "ab" in columns 3 and 4 leaves it at column 5, the one
// starting the second line at column 3.
TEST_F(CommandsTest, FindDialogWalksThroughMatches) {
  Start();
  TEditorForm* ed = EditorWith("a.txt", "xxab\nab AB\n");
  w->CmdEditFind();
  EXPECT_TRUE(w->FindDialog->isVisible());
  EXPECT_FALSE(w->FindDialog->isModal());
  w->FindDialog->SetFindText("ab");
  w->FindDialog->SetMatchCase(true);
  // The search goes on from the caret, so it is put at the start to make the "ab" of the first
  // line the first match.
  ed->MoveCaret(1, 1);
  w->FindDialog->FindNext();
  EXPECT_EQ(ed->GetSelectedText(), "ab");
  EXPECT_EQ(ed->CaretY(), 1);
  EXPECT_EQ(ed->CaretX(), 5);
  w->FindDialog->FindNext();
  EXPECT_EQ(ed->CaretY(), 2);
  EXPECT_EQ(ed->CaretX(), 3);
  w->FindDialog->FindNext();  // AB does not match with case
  EXPECT_EQ(ed->CaretX(), 3);
  // The failed search left the caret in place, so the same search without case continues from
  // there and reaches "AB".
  w->FindDialog->SetMatchCase(false);
  w->FindDialog->FindNext();
  EXPECT_EQ(ed->GetSelectedText(), "AB");
}

// Both dialogs exist even while hidden, so their buttons can be exercised without an editor. The
// commands that normally show them must leave them hidden in that situation.
TEST_F(CommandsTest, FindAndReplaceNeedAnEditor) {
  Start();
  w->CmdEditFind();
  w->CmdEditReplace();
  EXPECT_FALSE(w->FindDialog->isVisible());
  EXPECT_FALSE(w->ReplaceDialog->isVisible());
  // Pressing the buttons without an editor does nothing (and does not crash).
  w->ReplaceDialog->SetFindText("a");
  w->ReplaceDialog->ReplaceEverything();
  w->FindDialog->SetFindText("a");
  w->FindDialog->FindNext();
}

TEST_F(CommandsTest, ReplaceOneReplacesOnlyTheSelection) {
  Start();
  TEditorForm* ed = EditorWith("a.txt", "one two one\n");
  w->CmdEditReplace();
  w->ReplaceDialog->SetFindText("one");
  w->ReplaceDialog->SetReplaceText("1");
  w->ReplaceDialog->ReplaceOne();  // nothing selected: nothing happens
  EXPECT_EQ(ed->GetLine(0), "one two one");
  // With the caret at the start, FindNext selects the first "one". Only that selection is
  // replaced, and the second "one" has to survive.
  ed->MoveCaret(1, 1);
  w->ReplaceDialog->FindNext();
  w->ReplaceDialog->ReplaceOne();
  EXPECT_EQ(ed->GetLine(0), "1 two one");
}

// The replacement "[a]" contains the searched "a", so the search must go on behind the inserted
// text. If it resumed inside, it would find the same letter again and wrap it in more brackets
// without end.
TEST_F(CommandsTest, ReplaceAllFromTheTopEvenWhenTheReplacementContainsTheText) {
  Start();
  TEditorForm* ed = EditorWith("a.txt", "a-a\nb a\n");
  ed->MoveCaret(3, 2);  // replace all starts at the top whatever the caret
  w->ReplaceDialog->SetFindText("a");
  w->ReplaceDialog->SetReplaceText("[a]");
  w->ReplaceDialog->ReplaceEverything();
  EXPECT_EQ(ed->GetLine(0), "[a]-[a]");
  EXPECT_EQ(ed->GetLine(1), "b [a]");
  // Replacing everything searches downwards and clears its replace-all flag at the end, so the
  // flag does not carry over into the next use of the dialog.
  EXPECT_TRUE(w->ReplaceDialog->Down());
  EXPECT_FALSE(w->ReplaceDialog->ReplaceAll());
}

// A command hook may move the caret or reshape the selection that Find makes; replace all then
// replaces only found text after the last replacement, and ends.
TEST_F(CommandsTest, ReplaceAllEndsAndReplacesOnlyFoundTextWhateverTheCommandHookDoes) {
  // Each case holds a hook as Lisp source, the text, the replacement and the first line expected
  // afterwards. In the first, the match at the top is replaced, but the next selection also covers
  // " two " and is left alone. In the second, the selection is "x one", which is not the searched
  // text, so nothing changes. In the third, "ONE" matches again without regard to case, but it
  // does not lie after the last replacement, so the run ends there.
  struct Case {
    const char* hook;
    const char* text;
    const char* replacement;
    const char* after;
  } cases[] = {
      // Caret moves cancelled: the selection would run from the caret over other text to the match.
      {"'(lambda (c s d) (if (eq c 17) nil t))", "one two one\n", "1", "1 two one"},
      // The selection stretched to the top: replacing it would find the same match for ever.
      {"'(lambda (c s d) (if (eq c 117) '(115 \"\" nil) t))", "x one\n", "[one]", "x one"},
      // Always the first three characters, which match: they would be replaced again and again.
      {"'(lambda (c s d) (cond ((eq c 17) '(17 \"\" (1 1))) ((eq c 117) '(117 \"\" (4 1))) (t t)))",
       "one one\n", "ONE", "ONE one"},
  };
  Start();
  for (const Case& c : cases) {
    TEditorForm* ed = EditorWith("a.txt", c.text);
    // The hook is set once the case's own editor is open, and a script that fails to run stops the
    // test here, before a replacement could pass without any hook.
    ASSERT_TRUE(w->RunScriptText(QStringLiteral("(editor-set-command-hook %1)").arg(c.hook)));
    w->ReplaceDialog->SetFindText("one");
    w->ReplaceDialog->SetReplaceText(c.replacement);
    w->ReplaceDialog->ReplaceEverything();
    EXPECT_EQ(ed->GetLine(0), c.after) << c.hook;
    // The replacement may have changed the text. Clearing the modified mark lets the window close
    // without a question about saving, and the next case starts with a single editor again.
    ed->SetModified(false);
    ed->SubWindow()->close();
    Flush();
  }
}

// Contents and index share one viewer, so the page is checked after each command. The names looked
// for come from several groups of functions, which shows that the index covers more than one of
// them.
TEST_F(CommandsTest, HelpContentsAndIndex) {
  Start();
  w->mnuHelpContext->trigger();
  ASSERT_TRUE(w->HelpViewer->isVisible());
  EXPECT_EQ(w->HelpViewer->Browser()->source(), THelpViewer::ContentsUrl());
  EXPECT_TRUE(w->HelpViewer->Browser()->toPlainText().contains("autoload.lsp"));
  w->mnuHelpIndex->trigger();
  EXPECT_EQ(w->HelpViewer->Browser()->source(), THelpViewer::IndexUrl());
  const QString index = w->HelpViewer->Browser()->toPlainText();
  for (const char* name : {"setcdr", "lambda", "str-substring", "system", "app-get-editor-list",
                           "app-yes-no-dialog", "file-save-as", "help-index", "editor-set-word-at-cursor",
                           "editor-undo", "project-get-file-name", "project-edit-properities"})
    EXPECT_TRUE(index.contains(QLatin1String(name))) << name;
  EXPECT_EQ(w->mnuHelpContext->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(w->mnuHelpIndex->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
}

TEST_F(CommandsTest, FileOpenTakesSeveralFiles) {
  Start();
  const QString a = Write("a.txt", "a\n");
  const QString b = Write("b.txt", "b\n");
  // Queues one answer holding two names, as if both had been picked in a single dialog. The second
  // open command below finds no answer left and counts as cancelled.
  dialogs.openAnswers.push_back({a, b});
  w->CmdFileOpen();
  Flush();
  ASSERT_EQ(w->EditorCount(), 2);
  // The files are opened in the order given, so the last one ends up active.
  EXPECT_EQ(w->ActiveEditor()->FileName(), b);
  EXPECT_TRUE(dialogs.requests.back().file.multiSelect);
  EXPECT_TRUE(dialogs.requests.back().file.filter.startsWith("Všechny soubory (*.*)|*.*|C/C++"));
  w->CmdFileOpen();  // cancelled
  EXPECT_EQ(w->EditorCount(), 2);
}

// The result of OpenUrls tells whether there was a local file to open: a web address alone gives
// false, and next to a local file it is skipped and opens no window.
TEST_F(CommandsTest, DroppedFilesOpen) {
  Start();
  const QString a = Write("a.txt", "a\n");
  EXPECT_TRUE(w->acceptDrops());
  EXPECT_FALSE(w->OpenUrls({QUrl("https://example.org/x.txt")}));
  EXPECT_TRUE(w->OpenUrls({QUrl("https://example.org/x.txt"), QUrl::fromLocalFile(a)}));
  Flush();
  ASSERT_EQ(w->EditorCount(), 1) << w->ConsoleLines().join("|").toStdString();
  EXPECT_EQ(w->ActiveEditor()->FileName(), a);

  // Dropped on an editor, a file is opened, not inserted as text.
  const QString b = Write("b.txt", "b\n");
  // The data carries the file both as a URL and as plain text, the way a drag can offer several
  // formats. The URL has to win, or the path would be typed into the editor.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(b)});
  mime.setText(b);
  // In a scrolling editor the mouse events go to the viewport, so that is the widget the filter is
  // given. The filter is called directly, and true means that it consumed the event.
  QWidget* target = w->ActiveEditor()->smeEditor->viewport();
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  EXPECT_TRUE(w->eventFilter(target, &enter));
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  EXPECT_TRUE(w->eventFilter(target, &drop));
  Flush();
  ASSERT_EQ(w->EditorCount(), 2);
  EXPECT_EQ(w->ActiveEditor()->FileName(), b);
  // The editor dropped on is now second in activation order. Its first line is still "a", so the
  // path was not inserted.
  EXPECT_EQ(w->EditorWindows()[1]->GetLine(0), "a");
  // Text without files is left to the widget under the mouse.
  QMimeData text;
  text.setText("plain");
  QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(w->eventFilter(target, &textDrop));
}

namespace {
// Throws for the User event only and handles others normally, standing in for a command that fails
// inside an event handler.
class Thrower : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Soubor neexistuje!");
    return QObject::event(e);
  }
};
}  // namespace

TEST_F(CommandsTest, ExceptionFromACommandIsShownAndTheLoopGoesOn) {
  Start();
  Thrower t;
  QEvent e(QEvent::User);
  // sendEvent delivers at once through the application object, so the exception must be caught on
  // that path and its text shown in a message. If it got through, it would end the test here.
  QCoreApplication::sendEvent(&t, &e);
  EXPECT_EQ(dialogs.Messages(), QStringList{"Soubor neexistuje!"});
  ASSERT_TRUE(w->RunScriptText("(plus 2 2)"));
  EXPECT_EQ(w->ConsoleLines().last(), "4");
}

// OK is both the default and the cancel button: Esc closes the box with the OK result too.
TEST_F(CommandsTest, AboutBoxIsModalCentredAndClosesWithOk) {
  Start();
  // Two ways of closing the box, run one after the other on the same dialog object: its button and
  // the Esc key.
  const std::function<void()> closings[] = {
      [this] { w->frmAbout->findChild<QPushButton*>()->click(); },
      [this] { QTest::keyClick(w->frmAbout, Qt::Key_Escape); },
  };
  for (const auto& close : closings) {
    QString title, name, version, licence;
    bool modal = false;
    QPoint centre, screenCentre;
    // The dialog object is reused, so its result is set to a value that neither OK nor cancel
    // gives. An Accepted from the first round cannot then pass for the second.
    w->frmAbout->setResult(-1);
    // The menu command does not return until the modal box is closed. The timer is therefore set
    // beforehand and fires inside the box's own event loop, where it copies what is shown into the
    // locals, then closes the box. The checks run afterwards on those copies.
    QTimer::singleShot(0, w, [&] {
      title = w->frmAbout->windowTitle();
      name = w->frmAbout->lblTitle->text();
      version = w->frmAbout->lblVersion->text();
      // A hidden label gives an empty string, so the later check for the licence text also
      // requires the label to be visible.
      licence = w->frmAbout->lblLicence->isVisible() ? w->frmAbout->lblLicence->text() : QString();
      modal = QApplication::activeModalWidget() == w->frmAbout;
      centre = w->frmAbout->frameGeometry().center();
      screenCentre = w->frmAbout->screen()->availableGeometry().center();
      close();
    });
    w->mnuHelpAbout->trigger();
    EXPECT_EQ(title, "O programu Wox");
    EXPECT_EQ(name, "Wox");
    EXPECT_TRUE(licence.contains("GPL-3.0-or-later")) << licence.toStdString();
    EXPECT_EQ(version, "1.0");  // the project's version, as the program and the package say
    EXPECT_TRUE(modal);
    // Centres are whole pixels, so halving odd sizes may shift them a little. Up to two pixels,
    // horizontal and vertical together, are accepted.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 2);
    EXPECT_EQ(w->frmAbout->result(), QDialog::Accepted);
    EXPECT_FALSE(w->frmAbout->isVisible());
  }
}

// A hint may have two parts separated by a bar. The status bar shows what follows the bar, or the
// whole hint when there is none.
TEST_F(CommandsTest, StatusBarShowsTheLongPartOfAHint) {
  Start();
  QStatusTipEvent plain(QStringLiteral("Uložit soubor"));
  QCoreApplication::sendEvent(w, &plain);
  EXPECT_EQ(w->statusBar()->currentMessage(), "Uložit soubor");
  QStatusTipEvent twoParts(QStringLiteral("Krátká|Dlouhá nápověda"));
  QCoreApplication::sendEvent(w, &twoParts);
  EXPECT_EQ(w->statusBar()->currentMessage(), "Dlouhá nápověda");
  EXPECT_EQ(w->tbtFileSave->statusTip(), "Uložit soubor");
}
