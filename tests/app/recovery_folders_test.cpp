// SPDX-License-Identifier: GPL-3.0-or-later
// Where recovery files may go: never through a link, only into folders of the user's that nobody
// else may enter; a folder that cannot be used is told once and nothing is written there.
#include "recoverytest.h"

#include "app/recentfiles.h"
#include "toolkit/editcomponent.h"

#include <unistd.h>

namespace {

using RecoveryFolderTest = RecoveryTest;

// How many of the console lines and of the boxes shown hold the text.
int Told(TfrmMain* w, const ScriptedDialogService& dialogs, const QString& text, int* boxes) {
  *boxes = int(dialogs.Messages().filter(text).size());
  return int(w->ConsoleLines().filter(text).size());
}

// A link planted at the very name a window's snapshots go to is replaced by the file, never
// written through.
TEST_F(RecoveryFolderTest, LinkAtTheFilesNameIsReplacedNotFollowed) {
  Start();
  TRecovery recovery(w, Folder());
  TEditorForm* ed = EditorWith("doc.txt", "saved\n");
  ed->smeEditor->addLine("typed");
  ASSERT_TRUE(QDir().mkpath(Folder()));
  const QString victim = Write("victim.txt", "precious\n");
  ASSERT_EQ(symlink(QFile::encodeName(victim).constData(), QFile::encodeName(recovery.FileOf(ed)).constData()), 0);
  recovery.WriteNow(ed);
  recovery.WaitForWrites();
  EXPECT_EQ(ReadFile(victim), "precious\n");
  EXPECT_FALSE(QFileInfo(recovery.FileOf(ed)).isSymLink());
  EXPECT_EQ(ModeOf(recovery.FileOf(ed)), 0600u);
  TRecoveryFile f;
  ASSERT_TRUE(f.Parse(ReadFile(recovery.FileOf(ed))));
  EXPECT_EQ(f.text, "saved\ntyped\n");
  // The names are not to be guessed: no two windows, or runs, share one.
  EXPECT_TRUE(QFileInfo(recovery.FileOf(ed)).fileName().contains(QRegularExpression("^\\d+-[0-9a-f]{32}\\.recovery$")));
  EXPECT_NE(TRecovery::NewFileName(Folder()), TRecovery::NewFileName(Folder()));
}

// A recovery folder that is a link is not used, however private its target: told once, in the
// console and in a box, and nothing is written or read there.
TEST_F(RecoveryFolderTest, FolderThatIsALinkIsToldOnceAndLeftAlone) {
  ASSERT_TRUE(QDir().mkpath(Path("elsewhere")));
  ASSERT_TRUE(QDir().mkpath(Path("data/wox")));
  ASSERT_EQ(symlink(QFile::encodeName(Path("elsewhere")).constData(), QFile::encodeName(Folder()).constData()), 0);
  TRecoveryFile dead;
  dead.text = "x";
  Write("elsewhere/999999991-1.recovery", QByteArray::fromStdString(dead.Serialize()));

  Start();
  TRecovery recovery(w, Folder());
  EXPECT_EQ(recovery.OfferRestore(), 0);
  TEditorForm* a = EditorWith("a.txt", "a\n");
  TEditorForm* b = EditorWith("b.txt", "b\n");
  a->smeEditor->addLine("typed");
  b->smeEditor->addLine("typed");
  recovery.WriteNow(a);
  recovery.WriteNow(b);
  recovery.WaitForWrites();
  EXPECT_EQ(QDir(Path("elsewhere")).entryList(QDir::Files), QStringList{"999999991-1.recovery"});
  int boxes = 0;
  const QString notice = "Složku '" + Folder() + "' nelze použít: na jejím místě je odkaz nebo soubor.";
  EXPECT_EQ(Told(w, dialogs, notice, &boxes), 1)
      << w->ConsoleLines().join("\n").toStdString();
  EXPECT_EQ(boxes, 1);
  for (const auto& r : dialogs.requests) EXPECT_NE(r.icon, DlgIcon::Question);
}

// Folders of the user's that others may enter are closed, the data folder itself included, and
// then used.
TEST_F(RecoveryFolderTest, OpenFoldersOfTheUserAreClosed) {
  ASSERT_TRUE(QDir().mkpath(Folder()));
  ASSERT_EQ(chmod(QFile::encodeName(Path("data/wox")).constData(), 0777), 0);
  ASSERT_EQ(chmod(QFile::encodeName(Folder()).constData(), 0770), 0);
  Start();
  const int before = w->ConsoleLines().size();
  TRecovery recovery(w, Folder());
  TEditorForm* ed = EditorWith("a.txt", "a\n");
  ed->smeEditor->addLine("typed");
  recovery.WriteNow(ed);
  recovery.WaitForWrites();
  TRecentList recent("recent-files");
  recent.Add(Path("a.txt"));
  recent.SaveNow();
  EXPECT_EQ(ModeOf(Path("data/wox")), 0700u);
  EXPECT_EQ(ModeOf(Folder()), 0700u);
  EXPECT_TRUE(QFileInfo::exists(recovery.FileOf(ed)));
  EXPECT_EQ(ReadFile(Path("data/wox/recent-files")), Path("a.txt").toUtf8() + "\n");
  EXPECT_EQ(LinesFrom(before).filter("nelze použít"), QStringList{});
  EXPECT_TRUE(dialogs.requests.empty());
}

// A folder of another user (root running with a user's data folder, say) is never written to,
// not even by a restore, whichever of the folders it is; each such folder is told once.
TEST_F(RecoveryFolderTest, FoldersOfAnotherUserAreNotWrittenTo) {
  if (geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
  struct {
    const char* owned;         // the folder given to another user
    bool recentListWritten;    // the recent list lives in the data folder
  } const cases[] = {{"wox", false}, {"wox/recovery", true}};
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owned);
    const QString data = Path(QString("data-%1").arg(c.recentListWritten));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    const QString folder = data + "/wox/recovery", foreign = data + "/" + c.owned;
    ASSERT_TRUE(QDir().mkpath(foreign));
    TRecoveryFile dead;
    dead.text = "x";
    const QString deadFile = c.recentListWritten ? folder + "/999999991-1.recovery" : QString();
    if (!deadFile.isEmpty()) Write(deadFile.mid(dir.path().size() + 1), QByteArray::fromStdString(dead.Serialize()));
    ASSERT_EQ(chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    dialogs.requests.clear();

    TRecovery recovery(w, folder);
    EXPECT_EQ(recovery.OfferRestore(), 0);
    TEditorForm* ed = EditorWith(QString("doc-%1.txt").arg(c.recentListWritten), "a\n");
    ed->smeEditor->addLine("typed");
    recovery.WriteNow(ed);
    recovery.WaitForWrites();
    recovery.WriteNow(ed);
    recovery.WaitForWrites();
    TRecentList recent("recent-files");
    recent.Add(Path("a.txt"));
    recent.SaveNow();

    EXPECT_FALSE(QFileInfo::exists(recovery.FileOf(ed)));
    EXPECT_EQ(QFileInfo::exists(data + "/wox/recent-files"), c.recentListWritten);
    if (!deadFile.isEmpty()) {
      EXPECT_EQ(ReadFile(deadFile), QByteArray::fromStdString(dead.Serialize()));
    }
    EXPECT_EQ(QDir(foreign).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              deadFile.isEmpty() ? QStringList{} : QStringList{"999999991-1.recovery"});
    int boxes = 0;
    EXPECT_EQ(Told(w, dialogs, "Složku '" + foreign + "' nelze použít: patří jinému uživateli.", &boxes), 1)
        << w->ConsoleLines().join("\n").toStdString();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(dialogs.requests.size(), 1u);  // no question about restoring
    delete ed;
  }
}

}  // namespace
