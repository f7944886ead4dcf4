// SPDX-License-Identifier: GPL-3.0-or-later
// Highlighting by file type and the recent files and projects of the menus.
#include "apptest.h"

#include "app/desktop.h"
#include "editor/highlighterbyext.h"
#include "options/options.h"
#include "project/projectcommands.h"

#include <QMenu>

namespace {

TEST(HighlighterByExtension, Table) {
  using K = THighlighterKind;
  const std::pair<const char*, K> cases[] = {
      {"a.c", K::C},         {"a.h", K::C},         {"a.cc", K::C},          {"a.cpp", K::C},
      {"a.cxx", K::C},       {"a.hpp", K::C},       {"a.hh", K::C},          {"/x/sketch.ino", K::C},
      {"A.CPP", K::C},       {"a.pas", K::Pascal},  {"a.pp", K::Pascal},     {"a.dpr", K::Pascal},
      {"a.inc", K::Pascal},  {"a.htm", K::HTML},    {"a.html", K::HTML},     {"a.xhtml", K::HTML},
      {"a.php", K::HTML},    {"a.lsp", K::LISP},    {"a.wox", K::LISP},      {"Makefile", K::None},
      {"a.txt", K::None},    {"a.c.txt", K::None},  {"dir.c/readme", K::None}, {"a.cp", K::None},
  };
  for (const auto& [name, kind] : cases)
    EXPECT_EQ(int(HighlighterForFile(QString::fromUtf8(name))), int(kind)) << name;
}

class DesktopTest : public AppTest {
protected:
  void TearDown() override {
    AppTest::TearDown();
    // The recent lists live in the test program's own state folder: start the next test empty.
    QFile::remove(TRecentList(QStringLiteral("recent-files")).FilePath());
    QFile::remove(TRecentList(QStringLiteral("recent-projects")).FilePath());
  }
  void Restart() {
    delete w;
    w = nullptr;
    Flush();
    Start();
  }
  // The texts of the recent items as the menu shows them when it opens.
  static QStringList Shown(TRecentMenu* menu) {
    menu->Refresh();
    QStringList out;
    for (QAction* a : menu->Actions()) out << a->text();
    return out;
  }
};

TEST_F(DesktopTest, OpenedFileGetsItsHighlighterBeforeTheOpenHooks) {
  Start();
  EXPECT_EQ(int(EditorWith("a.pas", "begin end.")->Highlighter()), int(THighlighterKind::Pascal));
  EXPECT_EQ(int(EditorWith("b.txt", "x")->Highlighter()), int(THighlighterKind::None));
  // A hook's choice wins over the extension's.
  ASSERT_TRUE(w->RunScriptText(QStringLiteral("(setq editor-on-open-file '(editor-set-highlighter \"html\"))")));
  EXPECT_EQ(int(EditorWith("c.cpp", "int x;")->Highlighter()), int(THighlighterKind::HTML));
  ASSERT_TRUE(w->RunScriptText(QStringLiteral("(setq editor-on-open-file nil)")));
  // Switched off in the options.
  w->Options->HighlightByExtension = false;
  EXPECT_EQ(int(EditorWith("d.cpp", "int x;")->Highlighter()), int(THighlighterKind::None));
}

// Save As gives a window the highlighter of its new name's extension, as opening does; an
// extension that names none keeps the window's own, and the save-as hook still has the last word.
TEST_F(DesktopTest, SaveAsChoosesTheHighlighterByTheNewExtension) {
  Start();
  using K = THighlighterKind;
  const struct {
    const char* name;
    K before;
    bool byExtension;
    const char* hook;
    K after;
  } cases[] = {
      {"new1.c", K::None, true, nullptr, K::C},
      {"new2.lsp", K::Pascal, true, nullptr, K::LISP},
      {"notes.txt", K::Pascal, true, nullptr, K::Pascal},
      {"new3.c", K::None, false, nullptr, K::None},
      {"new4.c", K::None, true, "'(editor-set-highlighter \"pascal\")", K::Pascal},
  };
  for (const auto& c : cases) {
    w->Options->HighlightByExtension = c.byExtension;
    ASSERT_TRUE(w->RunScriptText(QStringLiteral("(setq editor-on-save-file-as %1)")
                                     .arg(c.hook ? QString::fromUtf8(c.hook) : QStringLiteral("nil"))));
    w->CmdFileNew();
    TEditorForm* ed = w->ActiveEditor();
    ASSERT_NE(ed, nullptr);
    ed->SetHighlighter(c.before);
    ed->AddLine(QStringLiteral("x"));
    dialogs.saveAnswers = {Path(c.name)};
    ASSERT_TRUE(ed->SaveAs()) << c.name;
    EXPECT_EQ(int(ed->Highlighter()), int(c.after)) << c.name;
  }
}

TEST_F(DesktopTest, RecentFilesAreNumberedKeptAndMissingOnesDropped) {
  Start();
  QStringList paths;
  for (int i = 1; i <= 12; ++i) {
    paths.prepend(Write(QStringLiteral("f%1.txt").arg(i), "x"));
    w->OpenFile(paths.first());
  }
  w->OpenFile(paths[3]);  // opened again: first once more
  // The list is written once, when the event loop turns, for all the files of the turn.
  const QString file = TDesktop::Of(w)->RecentFiles.FilePath();
  EXPECT_FALSE(QFile::exists(file));
  Flush();
  paths.move(3, 0);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(written.readAll()), paths.mid(0, 10).join('\n') + '\n');
  QStringList expected;
  for (int i = 0; i < 10; ++i)
    expected << (i < 9 ? QStringLiteral("&%1 %2").arg(i + 1) : QStringLiteral("1&0 %2")).arg(paths[i]);

  Restart();  // kept between runs
  TDesktop* desktop = TDesktop::Of(w);
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(Shown(desktop->RecentFilesMenu), expected);
  // The items stand before "Konec" in the "Soubor" menu.
  const QList<QAction*> items = w->mnuFile->actions();
  EXPECT_LT(items.indexOf(desktop->RecentFilesMenu->Actions().last()), items.indexOf(w->mnuFileExit));

  // Choosing one opens it; choosing one whose file is gone says so and drops it.
  const int before = w->EditorCount();
  desktop->RecentFilesMenu->Actions()[1]->trigger();
  Flush();
  EXPECT_EQ(w->EditorCount(), before + 1);
  ASSERT_TRUE(QFile::remove(paths[2]));
  desktop->RecentFilesMenu->Actions()[2]->trigger();
  Flush();
  EXPECT_EQ(w->EditorCount(), before + 1);
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_TRUE(dialogs.Messages().first().contains(paths[2]));
  EXPECT_FALSE(desktop->RecentFiles.Items().contains(paths[2]));
  EXPECT_EQ(Shown(desktop->RecentFilesMenu).size(), 9);
}

TEST_F(DesktopTest, RecentProjectsInTheProjectMenu) {
  Start();
  TProjectCommands* project = TProjectCommands::Of(w);
  ASSERT_NE(project, nullptr);
  const QString path = Path(QStringLiteral("p.wpr"));
  project->SaveProject(path);
  ASSERT_TRUE(QFile::exists(path));
  Restart();
  TDesktop* desktop = TDesktop::Of(w);
  EXPECT_EQ(Shown(desktop->RecentProjectsMenu), QStringList{QStringLiteral("&1 ") + path});
  EXPECT_TRUE(TProjectCommands::Of(w)->mnuProject->actions().contains(desktop->RecentProjectsMenu->Actions().first()));
  QSignalSpy opened(TProjectCommands::Of(w), &TProjectCommands::projectFileUsed);
  desktop->RecentProjectsMenu->Actions().first()->trigger();
  EXPECT_EQ(opened.count(), 1);
}

TEST_F(DesktopTest, BatchRunsKeepNoRecentFiles) {
  Start();
  TfrmMain::BatchMode = true;
  w->OpenFile(Write(QStringLiteral("a.txt"), "x"));
  TfrmMain::BatchMode = false;
  Flush();
  EXPECT_FALSE(QFile::exists(TDesktop::Of(w)->RecentFiles.FilePath()));
}

}  // namespace
