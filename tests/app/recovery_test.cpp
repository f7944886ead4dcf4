// Crash recovery: a real wox process killed with SIGKILL after typing, its text restored in a new
// process (this one); and what the recovery folder may hold instead of good files.
#include "apptest.h"

#include "app/recovery.h"
#include "toolkit/editcomponent.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Wox() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath("wox"); }

QStringList RecoveryFiles(const QString& folder) {
  return QDir(folder).entryList({"*.recovery"}, QDir::Files | QDir::Hidden);
}

// Waits for cond with a generous limit, letting events (and the recovery thread) run.
bool WaitFor(const std::function<bool()>& cond, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(50);
  }
  return true;
}

class RecoveryTest : public AppTest {
protected:
  QString Folder() const { return Path("data/wox/recovery"); }
  TEditorForm* EditorOn(const QString& path) const {
    for (TEditorForm* ed : w->EditorWindows())
      if (ed->FileName() == path) return ed;
    return nullptr;
  }
};

TEST_F(RecoveryTest, TextTypedBeforeAKillIsRestoredInTheNextRun) {
  ASSERT_TRUE(QFileInfo(Wox()).isExecutable()) << Wox().toStdString();
  QDir(dir.path()).mkpath("work");
  const QString doc = Write("work/doc ž.txt", "saved line\n");
  QDir(dir.path()).mkpath("config/wox");
  Write("config/wox/autoload.lsp",
        "(progn (file-open \"doc ž.txt\") (editor-add-line \"typed, never saved\") (file-new)"
        " (editor-add-line \"untitled text\") t)");

  QProcess wox;
  wox.setWorkingDirectory(Path("work"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", Path("data"));
  env.insert("XDG_CONFIG_HOME", Path("config"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  wox.setProcessEnvironment(env);
  wox.start(Wox(), {});
  ASSERT_TRUE(wox.waitForStarted());
  // Both windows' texts reach the disk once typing has paused.
  ASSERT_TRUE(WaitFor([&] { return RecoveryFiles(Folder()).size() == 2; }))
      << wox.readAllStandardError().toStdString();
  wox.kill();  // SIGKILL: no clean-up of any kind
  ASSERT_TRUE(wox.waitForFinished());
  EXPECT_EQ(ReadFile(doc), "saved line\n");
  EXPECT_EQ(QFileInfo(Folder()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << "folder not private";

  Start();  // this process is the next run
  TRecovery recovery(w, Folder());
  dialogs.answers = {DlgAnswer::Yes, DlgAnswer::Ok};
  const int before = w->ConsoleLines().size();
  EXPECT_EQ(recovery.OfferRestore(), 2);
  ASSERT_GE(dialogs.requests.size(), 2u);
  EXPECT_EQ(dialogs.requests[0].icon, DlgIcon::Question);
  EXPECT_TRUE(dialogs.requests[0].text.contains(doc));
  EXPECT_TRUE(dialogs.requests[0].text.contains("(nepojmenovaný)"));
  EXPECT_TRUE(dialogs.requests[1].text.startsWith("Obnoveny neuložené texty:"));
  EXPECT_TRUE(LinesFrom(before).contains("Obnoven neuložený text '" + doc + "'"));

  TEditorForm* ed = EditorOn(doc);
  ASSERT_NE(ed, nullptr);
  EXPECT_TRUE(ed->Modified());
  EXPECT_EQ(ed->Caption(), "doc ž.txt");
  EXPECT_EQ(ed->smeEditor->text(), "saved line\ntyped, never saved\n");
  TEditorForm* untitled = EditorOn("");
  ASSERT_NE(untitled, nullptr);
  EXPECT_EQ(untitled->GetLine(0), "untitled text");
  EXPECT_TRUE(untitled->Modified());

  // The old session's files are gone; the restored windows have their own from now on, and
  // saving one removes its file.
  recovery.WriteNow(ed);
  recovery.WriteNow(untitled);
  recovery.WaitForWrites();
  const QString mine = QString::number(getpid()) + "-";
  for (const QString& f : RecoveryFiles(Folder())) EXPECT_TRUE(f.startsWith(mine)) << f.toStdString();
  EXPECT_EQ(RecoveryFiles(Folder()).size(), 2);
  ASSERT_TRUE(ed->Save());
  EXPECT_EQ(ReadFile(doc), "saved line\ntyped, never saved\n");
  recovery.WaitForWrites();
  EXPECT_EQ(RecoveryFiles(Folder()).size(), 1);
  untitled->SetModified(false);
  recovery.WaitForWrites();
  EXPECT_EQ(RecoveryFiles(Folder()).size(), 0);
}

// Damaged or empty files and files of another user are reported and never used; discarding
// removes the good ones; a live session's files are left alone.
TEST_F(RecoveryTest, WhatCannotBeRestoredIsReportedAndKept) {
  QDir().mkpath(Folder());
  TRecoveryFile good;
  good.fileName = Path("a.txt");
  good.text = "text\n";
  const std::string bytes = good.Serialize();
  auto put = [&](const QString& name, const QByteArray& content) {
    QFile f(Folder() + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  };
  const QByteArray whole = QByteArray::fromStdString(bytes);
  put("999999991-1.recovery", whole);                    // a dead session's good file
  put("999999991-2.recovery", whole.left(whole.size() - 1));  // cut short
  put("999999991-3.recovery", "");                       // empty
  const QString other = put("999999991-4.recovery", whole);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
  }
  put(QString::number(getpid()) + "-9.recovery", whole);  // this very session: alive

  Start();
  TRecovery recovery(w, Folder());
  dialogs.answers = {DlgAnswer::Ok, DlgAnswer::No};
  EXPECT_EQ(recovery.OfferRestore(), 0);
  ASSERT_EQ(dialogs.requests.size(), 2u);
  const QString problems = dialogs.requests[0].text;
  EXPECT_TRUE(problems.contains("999999991-2.recovery' je poškozený")) << problems.toStdString();
  EXPECT_TRUE(problems.contains("999999991-3.recovery' je poškozený"));
  if (geteuid() == 0) {
    EXPECT_TRUE(problems.contains("999999991-4.recovery' patří jinému uživateli"));
  }
  EXPECT_EQ(dialogs.requests[1].icon, DlgIcon::Question);
  EXPECT_TRUE(w->EditorWindows().isEmpty());

  QStringList left = QDir(Folder()).entryList(QDir::Files);
  left.sort();
  QStringList expected{QString::number(getpid()) + "-9.recovery", "999999991-2.recovery.poskozeny",
                       "999999991-3.recovery.poskozeny"};
  if (geteuid() == 0) expected << "999999991-4.recovery";
  expected.sort();
  EXPECT_EQ(left, expected);

  // Asked again, nothing is offered: the damaged files are out of the way.
  dialogs.requests.clear();
  dialogs.answers = {DlgAnswer::Ok};
  EXPECT_EQ(recovery.OfferRestore(), 0);
  for (const auto& r : dialogs.requests) EXPECT_NE(r.icon, DlgIcon::Question);
}

// A large text is copied over several turns of the event loop; an edit in between must not leave
// a file that mixes the text before and after it.
TEST_F(RecoveryTest, EditDuringASnapshotAbandonsIt) {
  Start();
  TRecovery recovery(w, Folder());
  const QByteArray text = QByteArray("a line of sixty bytes, repeated to make a text of 3 MB...\n").repeated(52000);
  TEditorForm* ed = EditorWith("big.txt", text);
  ed->smeEditor->setCaretXY(1, 1);
  ed->smeEditor->replaceSelection("b");  // modified; the buffer's gap at the start
  recovery.WriteNow(ed);
  ASSERT_TRUE(recovery.SnapshotPending());
  ed->smeEditor->setCaretXY(1, 1);
  ed->smeEditor->replaceSelection("c");  // before the copy has ended
  recovery.WaitForWrites();
  EXPECT_FALSE(QFileInfo::exists(recovery.FileOf(ed))) << "a snapshot of a changing text was written";
  recovery.WriteNow(ed);
  recovery.WaitForWrites();
  TRecoveryFile f;
  ASSERT_TRUE(f.Parse(ReadFile(recovery.FileOf(ed))));
  EXPECT_EQ(f.text, "cb" + text);
  EXPECT_EQ(f.fileName, Path("big.txt"));
}

// A text shown with display breaks (a very long line) is kept without them.
TEST_F(RecoveryTest, LongLinesAreKeptWithoutTheirDisplayBreaks) {
  Start();
  TRecovery recovery(w, Folder());
  const QByteArray text = "first\n" + QByteArray("words of a long line ").repeated(2000) + "\n";
  TEditorForm* ed = EditorWith("long.txt", text);
  ASSERT_TRUE(ed->smeEditor->hasDisplayBreaks());
  ed->smeEditor->addLine("added");
  recovery.WriteNow(ed);
  recovery.WaitForWrites();
  TRecoveryFile f;
  ASSERT_TRUE(f.Parse(ReadFile(recovery.FileOf(ed))));
  EXPECT_EQ(f.text, text + "added\n");
}

TEST(RecoveryFile, ParsesWhatItWritesAndNothingElse) {
  TRecoveryFile f;
  f.fileName = "/tmp/ž.txt";
  f.encoding = 2;
  f.lineEnd = 1;
  f.bom = true;
  f.text = QByteArray("a\nb\0c", 5);
  TRecoveryFile back;
  ASSERT_TRUE(back.Parse(QByteArray::fromStdString(f.Serialize())));
  EXPECT_EQ(back.fileName, f.fileName);
  EXPECT_EQ(back.encoding, 2);
  EXPECT_EQ(back.lineEnd, 1);
  EXPECT_TRUE(back.bom);
  EXPECT_EQ(back.text, f.text);
  const QByteArray good = QByteArray::fromStdString(f.Serialize());
  for (const QByteArray& bad : {QByteArray(), good.left(10), good + "x", QByteArray(good).replace("2 1 1", "9 1 1"),
                                QByteArray("WOX-RECOVERY 2").append(good.mid(14))})
    EXPECT_FALSE(TRecoveryFile().Parse(bad)) << bad.toStdString();
}

}  // namespace
