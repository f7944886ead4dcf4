// SPDX-License-Identifier: GPL-3.0-or-later
// Files changed on disk by other programs: the questions, reloading, overwriting, batch runs.
#include "appapi_fixture.h"

#include "app/diskwatch.h"
#include "toolkit/editcomponent.h"

#include <QMdiSubWindow>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Lines(int n, const char* word) {
  QByteArray out;
  for (int i = 1; i <= n; ++i) out += word + QByteArray::number(i) + '\n';
  return out;
}

class DiskWatchTest : public AppApiTest {
protected:
  void SetUp() override {
    AppApiTest::SetUp();
    watch = TDiskWatch::Of(w);
  }
  void TearDown() override {
    TfrmMain::BatchMode = false;
    AppApiTest::TearDown();
  }
  // As another program writes: in place, or a new file renamed over the old one.
  void Rewrite(const QString& path, const QByteArray& bytes, bool rename) {
    if (!rename) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes);
      return;
    }
    const QString tmp = path + ".tmp";
    QFile f(tmp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(::rename(QFile::encodeName(tmp), QFile::encodeName(path)), 0);
  }
  QString Text(TEditorForm* ed) { return ed->Editor()->text(); }
  TDiskWatch* watch = nullptr;
};

}  // namespace

// Unmodified window: the reload question, default Ano; reloading keeps the caret's line and the
// scroll position. Ne keeps the old text, and the same change is not asked again.
TEST_F(DiskWatchTest, UnmodifiedWindowAsksToReload) {
  for (bool rename : {false, true}) {
    SCOPED_TRACE(rename ? "renamed over" : "written in place");
    const QString path = Write(rename ? "r.txt" : "p.txt", Lines(100, "old"));
    TEditorForm* ed = w->OpenFile(path);
    Flush();
    ed->MoveCaret(1, 60);
    const long top = 40;
    ed->Editor()->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, top);
    EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Unchanged);

    Rewrite(path, Lines(80, "new"), rename);
    dialogs.requests.clear();
    dialogs.answers = {DlgAnswer::Yes};
    EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Reloaded);
    ASSERT_EQ(dialogs.Messages().size(), 1);
    EXPECT_EQ(dialogs.Messages()[0],
              QStringLiteral("Soubor '%1' byl změněn jiným programem.\nChcete ho znovu načíst?").arg(path));
    EXPECT_EQ(dialogs.requests[0].buttons, DlgButtons::YesNo);
    EXPECT_EQ(Text(ed), QString::fromUtf8(Lines(80, "new")));
    EXPECT_EQ(ed->CaretY(), 60);
    EXPECT_EQ(ed->Editor()->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), top);
    EXPECT_FALSE(ed->Modified());

    // Shorter text: the caret goes to the last line there is.
    Rewrite(path, "one\ntwo\n", rename);
    dialogs.answers = {DlgAnswer::Yes};
    EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Reloaded);
    EXPECT_LE(ed->CaretY(), 3);

    // Ne: the window keeps its text; the change is asked once only, the next change again.
    Rewrite(path, "third version\n", rename);
    dialogs.requests.clear();
    dialogs.answers = {DlgAnswer::No};
    EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Kept);
    EXPECT_EQ(Text(ed), "one\ntwo\n");
    EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Unchanged);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    Rewrite(path, "fourth, longer version\n", rename);
    dialogs.answers = {DlgAnswer::Yes};
    EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Reloaded);
    EXPECT_EQ(Text(ed), "fourth, longer version\n");
    EXPECT_EQ(dialogs.requests.size(), 2u);
  }
}

// Modified window: Ano keeps the window's text (it stays modified), Ne reloads and loses it.
TEST_F(DiskWatchTest, ModifiedWindowChoosesKeepOrReload) {
  const QString path = Write("m.txt", "disk 1\n");
  TEditorForm* ed = w->OpenFile(path);
  Flush();
  ed->AddLine("mine");
  ASSERT_TRUE(ed->Modified());
  Rewrite(path, "disk 2, longer\n", true);
  dialogs.answers = {DlgAnswer::Yes};
  EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Kept);
  EXPECT_TRUE(dialogs.Messages().value(0).contains("neuložené změny"));
  EXPECT_EQ(Text(ed), "disk 1\nmine\n");
  EXPECT_TRUE(ed->Modified());

  Rewrite(path, "disk 3, longer still\n", true);
  dialogs.answers = {DlgAnswer::No};
  EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Reloaded);
  EXPECT_EQ(Text(ed), "disk 3, longer still\n");
  EXPECT_FALSE(ed->Modified());
}

// Deleted, renamed away, replaced by a folder or a pipe: told once, the text stays, the window is
// modified so that closing asks; nothing is read from a folder or a pipe.
TEST_F(DiskWatchTest, FileGoneOrNoLongerAFile) {
  enum Way { Delete, RenameCase, Folder, Fifo, FolderRemoved };
  for (Way way : {Delete, RenameCase, Folder, Fifo, FolderRemoved}) {
    SCOPED_TRACE(int(way));
    QDir(dir.path()).mkdir("watched");
    const QString path = Write(way == FolderRemoved ? "watched/g.txt" : "g.txt", "keep me\n");
    TEditorForm* ed = w->OpenFile(path);
    Flush();
    ASSERT_FALSE(ed->Modified());
    if (way == RenameCase) {
      ASSERT_TRUE(QFile::rename(path, Path("G.txt")));
    } else if (way == FolderRemoved) {
      ASSERT_TRUE(QDir(Path("watched")).removeRecursively());
    } else {
      ASSERT_TRUE(QFile::remove(path));
    }
    if (way == Folder) {
      ASSERT_TRUE(QDir(dir.path()).mkdir("g.txt"));
    } else if (way == Fifo) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path), 0600), 0);
    }
    dialogs.requests.clear();
    const auto outcome = watch->Check(ed);
    EXPECT_EQ(outcome, way == Folder || way == Fifo ? TDiskWatch::Outcome::NotRegular : TDiskWatch::Outcome::Gone);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].buttons, DlgButtons::Ok);
    EXPECT_EQ(Text(ed), "keep me\n");
    EXPECT_TRUE(ed->Modified());
    EXPECT_FALSE(watch->Reload(ed));
    EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Unchanged);  // told once
    EXPECT_EQ(dialogs.requests.size(), 1u);
    // Closing asks; No lets it go.
    dialogs.answers = {DlgAnswer::No};
    ed->SubWindow()->close();
    Flush();
    EXPECT_EQ(dialogs.requests.size(), 2u);
    QFile::remove(Path("G.txt"));
    if (way == Folder) QDir(dir.path()).rmdir("g.txt");
    QFile::remove(path);
  }
}

// A save over a file that changed since it was read or saved asks; the window's own saves do not.
TEST_F(DiskWatchTest, SaveOverAChangedFileAsks) {
  const QString path = Write("s.txt", "one\n");
  TEditorForm* ed = w->OpenFile(path);
  Flush();
  ed->AddLine("two");
  EXPECT_TRUE(ed->Save());
  EXPECT_TRUE(dialogs.requests.empty());
  EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Unchanged);  // its own save is no change

  Rewrite(path, "theirs, longer\n", true);
  ed->AddLine("three");
  dialogs.answers = {DlgAnswer::No};
  EXPECT_FALSE(ed->Save());
  EXPECT_EQ(ReadFile(path), "theirs, longer\n");
  EXPECT_TRUE(ed->Modified());
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_TRUE(dialogs.requests[0].text.contains("Chcete ho přesto přepsat?"));

  dialogs.answers = {DlgAnswer::Yes};
  EXPECT_TRUE(ed->Save());
  EXPECT_EQ(ReadFile(path), "one\ntwo\nthree\n");
  // Save As under the same name asks the same way; under a new name it does not.
  Rewrite(path, "theirs again, longer\n", true);
  dialogs.answers = {DlgAnswer::No};
  EXPECT_FALSE(ed->SaveTo(path));
  EXPECT_TRUE(ed->SaveTo(Path("elsewhere.txt")));
  EXPECT_EQ(dialogs.requests.size(), 3u);
  EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Unchanged);  // now the window of elsewhere.txt
}

// Batch runs never ask: the change goes to the console, the text stays, and a save does not
// overwrite the other program's file.
TEST_F(DiskWatchTest, BatchModeReportsOnTheConsole) {
  const QString path = Write("b.txt", "one\n");
  TEditorForm* ed = w->OpenFile(path);
  Flush();
  TfrmMain::BatchMode = true;
  Rewrite(path, "theirs, longer\n", true);
  const int from = int(w->ConsoleLines().size());
  EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Kept);
  EXPECT_EQ(Text(ed), "one\n");
  EXPECT_FALSE(ed->Save());
  EXPECT_EQ(ReadFile(path), "theirs, longer\n");
  QFile::remove(path);
  EXPECT_EQ(watch->Check(ed), TDiskWatch::Outcome::Gone);
  EXPECT_TRUE(dialogs.requests.empty());
  EXPECT_EQ(LinesFrom(from), (QStringList{
                                 QStringLiteral("Soubor '%1' byl změněn jiným programem; text v okně zůstává").arg(path),
                                 QStringLiteral("Soubor '%1' byl mezitím změněn jiným programem; neuložen").arg(path),
                                 QStringLiteral("Soubor '%1' byl smazán nebo přejmenován; text v okně zůstává").arg(path),
                             }));
}

// The watcher: a burst of a thousand changes to a file in the background is one noted change,
// asked once, when its window is activated.
TEST_F(DiskWatchTest, BurstOfChangesGivesOneQuestion) {
  const QString path = Write("w.txt", "start\n");
  TEditorForm* ed = w->OpenFile(path);
  Write("other.txt", "x\n");
  TEditorForm* other = w->OpenFile(Path("other.txt"));
  Flush();
  ASSERT_EQ(w->ActiveEditor(), other);
  EXPECT_GE(watch->WatchedPaths(), 3);  // two files and their folder
  for (int i = 0; i < 1000; ++i) Rewrite(path, "change " + QByteArray::number(i) + "\n", false);
  QTRY_VERIFY_WITH_TIMEOUT(watch->Pending(ed), 20000);
  EXPECT_TRUE(dialogs.requests.empty());
  dialogs.answers = {DlgAnswer::Yes};
  w->ActivateEditor(ed);
  QTRY_COMPARE_WITH_TIMEOUT(int(dialogs.requests.size()), 1, 5000);
  Flush();
  EXPECT_EQ(Text(ed), "change 999\n");
  // Activating it again, or the other window, asks nothing more.
  w->ActivateEditor(other);
  w->ActivateEditor(ed);
  Flush();
  EXPECT_EQ(dialogs.requests.size(), 1u);
}

namespace {
TDiskWatch* checkedWatch = nullptr;
TEditorForm* checkedEditor = nullptr;
// As the window's activation or the watcher's timer would during a run: the window looks at its
// file now.
LISP_Object* CheckDisk(LISP_Interpreter*, LISP_Object*, void*) {
  checkedWatch->Check(checkedEditor, true);
  return LISP_T;
}
}  // namespace

// A reload in the middle of a script run whose edits form one open undo step: the step ends with
// the reload (which empties the history), the edits after it are the next step.
TEST_F(DiskWatchTest, ReloadDuringAScriptRunEndsItsUndoStep) {
  const QString path = Write("doc.txt", "one\ntwo\n");
  TEditorForm* ed = w->OpenFile(path);
  Flush();
  checkedWatch = watch;
  checkedEditor = ed;
  LISP_RegisterBuiltin(w->Interpreter, "check-disk", CheckDisk);
  dialogs.answers = {DlgAnswer::No};  // modified: No reloads
  w->RunScriptText(QStringLiteral("(progn (editor-set-line 0 \"ONE\") (system \"printf 'disk\\\\n' > doc.txt\")"
                                  " (check-disk) (editor-set-line 0 \"DISK\") (editor-add-line \"more\") t)"));
  EXPECT_EQ(w->ConsoleLines().last(), QStringLiteral("t"));
  EXPECT_EQ(dialogs.Messages().size(), 1);
  EXPECT_EQ(Text(ed), QStringLiteral("DISK\nmore\n"));
  ed->Editor()->CommandProcessor(ecUndo, 0);
  EXPECT_EQ(Text(ed), QStringLiteral("disk\n")) << "the edits after the reload are one step";
  ed->Editor()->CommandProcessor(ecUndo, 0);
  EXPECT_EQ(Text(ed), QStringLiteral("disk\n")) << "nothing before the reload can be undone";
  ed->Editor()->CommandProcessor(ecRedo, 0);
  EXPECT_EQ(Text(ed), QStringLiteral("DISK\nmore\n"));
  // The next run is a step of its own again.
  w->RunScriptText(QStringLiteral("(editor-set-line 0 \"x\")"));
  ed->Editor()->CommandProcessor(ecUndo, 0);
  EXPECT_EQ(Text(ed), QStringLiteral("DISK\nmore\n"));
}
