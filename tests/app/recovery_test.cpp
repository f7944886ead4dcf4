// SPDX-License-Identifier: GPL-3.0-or-later
// Crash recovery: a real wox process killed with SIGKILL after typing, its text restored in a new
// process (this one); and what the recovery folder may hold instead of good files.
#include "recoverytest.h"

#include "toolkit/editcomponent.h"

#include <QProcess>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString Wox() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath("wox"); }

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

// Damaged or empty files, links and files of another user are reported and never used;
// discarding removes the good ones; a live session's files are left alone, and so are the
// snapshots it is writing, while those of dead sessions go.
TEST_F(RecoveryTest, WhatCannotBeRestoredIsReportedAndKept) {
  TRecoveryFile good;
  good.fileName = Path("a.txt");
  good.text = "text\n";
  const QByteArray whole = QByteArray::fromStdString(good.Serialize());
  PutDead("999999991-1.recovery", whole);                        // a dead session's good file
  PutDead("999999991-2.recovery", whole.left(whole.size() - 1));  // cut short
  PutDead("999999991-3.recovery", "");                           // empty
  const QString other = PutDead("999999991-4.recovery", whole);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
  }
  const QString victim = Write("victim.txt", "precious\n");
  const QByteArray link = QFile::encodeName(Folder() + "/999999991-5.recovery");
  ASSERT_EQ(symlink(QFile::encodeName(victim).constData(), link.constData()), 0);
  const QString mine = QString::number(getpid());
  PutDead(mine + "-9.recovery", whole);  // this very session: alive
  PutDead("999999991-6-1.part", "half a snapsh");
  PutDead(mine + "-9-1.part", "being writ");

  Start();
  TRecovery recovery(w, Folder());
  dialogs.answers = {DlgAnswer::Ok, DlgAnswer::No};
  EXPECT_EQ(recovery.OfferRestore(), 0);
  ASSERT_EQ(dialogs.requests.size(), 2u);
  const QString problems = dialogs.requests[0].text;
  EXPECT_TRUE(problems.contains("999999991-2.recovery' je poškozený")) << problems.toStdString();
  EXPECT_TRUE(problems.contains("999999991-3.recovery' je poškozený"));
  EXPECT_TRUE(problems.contains("999999991-5.recovery' není obyčejný soubor"));
  if (geteuid() == 0) {
    EXPECT_TRUE(problems.contains("999999991-4.recovery' patří jinému uživateli"));
  }
  EXPECT_EQ(dialogs.requests[1].icon, DlgIcon::Question);
  EXPECT_TRUE(w->EditorWindows().isEmpty());
  EXPECT_EQ(ReadFile(victim), "precious\n");

  QStringList left = QDir(Folder()).entryList(QDir::Files | QDir::System);
  left.sort();
  QStringList expected{mine + "-9.recovery", mine + "-9-1.part", "999999991-2.recovery.poskozeny",
                       "999999991-3.recovery.poskozeny", "999999991-5.recovery"};
  if (geteuid() == 0) expected << "999999991-4.recovery";
  expected.sort();
  EXPECT_EQ(left, expected);

  // Asked again, nothing is offered: the damaged files are out of the way.
  dialogs.requests.clear();
  dialogs.answers = {DlgAnswer::Ok};
  EXPECT_EQ(recovery.OfferRestore(), 0);
  for (const auto& r : dialogs.requests) EXPECT_NE(r.icon, DlgIcon::Question);
}

// The next run after a crash, killing itself a second after the user answered Ano, before the
// restored window has written a snapshot of its own. Run by SecondCrashAfterRestoreLosesNothing.
TEST_F(RecoveryTest, RestoreThenCrash) {
  const QString folder = qEnvironmentVariable("WOX_RECOVERY_CRASH_FOLDER");
  if (folder.isEmpty()) GTEST_SKIP() << "run only as the crashing session of SecondCrashAfterRestoreLosesNothing";
  Start();
  auto* recovery = new TRecovery(w, folder);
  dialogs.answers = {DlgAnswer::Yes, DlgAnswer::Ok};
  if (recovery->OfferRestore() != 1) _exit(3);
  static_assert(TRecovery::IdleMs > 1000, "the window must not have written its own snapshot yet");
  QTest::qWait(1000);
  // This program's own scratch folders; past this point nothing is cleaned up, as in a crash.
  const QString home = QFileInfo(qEnvironmentVariable("XDG_CONFIG_HOME")).path();
  if (home.startsWith("/tmp/wox-test-home-")) QDir(home).removeRecursively();
  dir.remove();
  raise(SIGKILL);
}

TEST_F(RecoveryTest, SecondCrashAfterRestoreLosesNothing) {
  TRecoveryFile kept;
  kept.fileName = Path("notes.txt");
  kept.text = "typed before the first crash\n";
  PutDead("999999991-1.recovery", QByteArray::fromStdString(kept.Serialize()));

  QProcess session;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("WOX_RECOVERY_CRASH_FOLDER", Folder());
  session.setProcessEnvironment(env);
  session.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {"--gtest_filter=RecoveryTest.RestoreThenCrash"});
  ASSERT_TRUE(session.waitForFinished(60000));
  ASSERT_EQ(session.exitStatus(), QProcess::CrashExit)
      << session.readAllStandardOutput().toStdString() << session.readAllStandardError().toStdString();
  // The crashed session had taken the file over as its restored window's own.
  const QStringList left = RecoveryFiles(Folder());
  ASSERT_EQ(left.size(), 1) << left.join(",").toStdString();
  EXPECT_NE(left[0], "999999991-1.recovery");

  Start();
  TRecovery recovery(w, Folder());
  dialogs.answers = {DlgAnswer::Yes, DlgAnswer::Ok};
  ASSERT_EQ(recovery.OfferRestore(), 1);
  TEditorForm* ed = EditorOn(kept.fileName);
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->smeEditor->text(), kept.text);
  // The window's own snapshot takes the place of the file it took over: one file, not two.
  recovery.WriteNow(ed);
  recovery.WaitForWrites();
  EXPECT_EQ(RecoveryFiles(Folder()), QStringList{QFileInfo(recovery.FileOf(ed)).fileName()});
  TRecoveryFile back;
  ASSERT_TRUE(back.Parse(ReadFile(recovery.FileOf(ed))));
  EXPECT_EQ(back.text, kept.text);
}

// The name is kept as bytes of a given length, not as a line; files of the first format, whose
// name was a line, are still read.
TEST_F(RecoveryTest, NamesOfAnyBytesAndFilesOfTheFirstFormatAreRestored) {
  TRecoveryFile lineFeed;
  lineFeed.fileName = Path("two\nlines.txt");
  lineFeed.text = "a\n";
  PutDead("999999991-1.recovery", QByteArray::fromStdString(lineFeed.Serialize()));
  const QByteArray notUtf8 = QFile::encodeName(Path("bad")) + "\xff\xfe.txt";
  PutDead("999999991-2.recovery",
          "WOX-RECOVERY 2\n0 0 0 " + QByteArray::number(notUtf8.size()) + " 2\n" + notUtf8 + "b\n");
  PutDead("999999991-3.recovery", "WOX-RECOVERY 1\n" + Path("old ž.txt").toUtf8() + "\n0 1 0\n3\nc\r\n");

  Start();
  TRecovery recovery(w, Folder());
  dialogs.answers = {DlgAnswer::Yes, DlgAnswer::Ok};
  ASSERT_EQ(recovery.OfferRestore(), 3);
  ASSERT_FALSE(dialogs.requests.empty());
  EXPECT_EQ(dialogs.requests[0].icon, DlgIcon::Question) << dialogs.requests[0].text.toStdString();
  EXPECT_TRUE(dialogs.requests[0].text.contains(Path("two\\nlines.txt"))) << dialogs.requests[0].text.toStdString();
  struct {
    QString name;
    QString text;
  } const restored[] = {
      {lineFeed.fileName, "a\n"}, {QFile::decodeName(notUtf8), "b\n"}, {Path("old ž.txt"), "c\r\n"}};
  for (const auto& r : restored) {
    TEditorForm* ed = EditorOn(r.name);
    ASSERT_NE(ed, nullptr) << r.name.toStdString();
    EXPECT_EQ(ed->smeEditor->text(), r.text) << r.name.toStdString();
    EXPECT_TRUE(ed->Modified());
  }
  EXPECT_EQ(EditorOn(Path("old ž.txt"))->smeEditor->textFormat().lineEnd, LineEnd::CRLF);
  // Saved where it was before the crash, line feed and all.
  ASSERT_TRUE(EditorOn(lineFeed.fileName)->Save());
  EXPECT_EQ(ReadFile(lineFeed.fileName), "a\n");
}

// A session killed a moment ago may still be a zombie, its parent not having collected it yet:
// its texts are offered all the same.
TEST_F(RecoveryTest, TextsOfAZombieSessionAreOffered) {
  const pid_t zombie = fork();
  ASSERT_GE(zombie, 0);
  if (zombie == 0) _exit(0);
  ASSERT_TRUE(WaitFor([&] {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(zombie));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
  }));
  TRecoveryFile f;
  f.fileName = Path("zombie.txt");
  f.text = "kept\n";
  PutDead(QStringLiteral("%1-1.recovery").arg(zombie), QByteArray::fromStdString(f.Serialize()));
  Start();
  TRecovery recovery(w, Folder());
  dialogs.answers = {DlgAnswer::Yes, DlgAnswer::Ok};
  EXPECT_EQ(recovery.OfferRestore(), 1);
  waitpid(zombie, nullptr, 0);
  TEditorForm* ed = EditorOn(Path("zombie.txt"));
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->smeEditor->text(), "kept\n");
}

// A restored window gets the highlighter of its file's extension, as an opened one does.
TEST_F(RecoveryTest, RestoredWindowsAreHighlightedByTheirExtension) {
  using K = THighlighterKind;
  const struct {
    const char* name;  // empty: untitled
    K kind;
  } cases[] = {{"hello.c", K::C}, {"prog.pas", K::Pascal}, {"notes.txt", K::None}, {"", K::None}};
  int n = 0;
  for (const auto& c : cases) {
    TRecoveryFile f;
    f.fileName = *c.name ? Path(c.name) : QString();
    f.text = "x\n";
    PutDead(QStringLiteral("999999992-%1.recovery").arg(++n), QByteArray::fromStdString(f.Serialize()));
  }
  Start();
  TRecovery recovery(w, Folder());
  dialogs.answers = {DlgAnswer::Yes, DlgAnswer::Ok};
  ASSERT_EQ(recovery.OfferRestore(), 4);
  for (const auto& c : cases) {
    TEditorForm* ed = EditorOn(*c.name ? Path(c.name) : QString());
    ASSERT_NE(ed, nullptr) << c.name;
    EXPECT_EQ(int(ed->Highlighter()), int(c.kind)) << c.name;
  }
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
  for (const QString& name : {QString("/tmp/ž.txt"), QString(), QString("/tmp/a\nb\r.txt\n"),
                              QString("/tmp/\uFFFD\x01 .txt"), QString("/tmp/WOX-RECOVERY 2\n0 0 0 1 1\n")}) {
    TRecoveryFile f;
    f.fileName = name;
    f.encoding = 2;
    f.lineEnd = 1;
    f.bom = true;
    f.text = QByteArray("a\nb\0c", 5);
    TRecoveryFile back;
    ASSERT_TRUE(back.Parse(QByteArray::fromStdString(f.Serialize()))) << name.toStdString();
    EXPECT_EQ(back.fileName, f.fileName);
    EXPECT_EQ(back.encoding, 2);
    EXPECT_EQ(back.lineEnd, 1);
    EXPECT_TRUE(back.bom);
    EXPECT_EQ(back.text, f.text);
  }
  TRecoveryFile first;
  const char firstFormat[] = "WOX-RECOVERY 1\n/tmp/ž.txt\n2 1 1\n5\na\nb\0c";
  ASSERT_TRUE(first.Parse(QByteArray(firstFormat, sizeof firstFormat - 1)));
  EXPECT_EQ(first.fileName, "/tmp/ž.txt");
  EXPECT_EQ(first.encoding, 2);
  EXPECT_TRUE(first.bom);
  EXPECT_EQ(first.text, QByteArray("a\nb\0c", 5));

  TRecoveryFile f;
  f.fileName = "/tmp/x";
  f.encoding = 2;
  f.text = "abc";
  const QByteArray good = QByteArray::fromStdString(f.Serialize());
  ASSERT_EQ(good, "WOX-RECOVERY 2\n2 0 0 6 3\n/tmp/xabc");
  for (const QByteArray& bad :
       {QByteArray(), good.left(10), good.chopped(1), good + "x", QByteArray(good).replace("2 0 0", "99 0 0"),
        QByteArray(good).replace("0 0 6", "0 2 6"), QByteArray(good).replace(" 6 3", " 7 3"),
        QByteArray(good).replace(" 6 3", " 10 0"),
        QByteArray(good).replace(" 6 3", " -1 10"), QByteArray(good).replace(" 6 3", " 6 3 1"),
        QByteArray(good).replace("WOX-RECOVERY 2", "WOX-RECOVERY 3"),
        QByteArray("WOX-RECOVERY 1\n/tmp/x\n2 0 0\n4\nabc")})
    EXPECT_FALSE(TRecoveryFile().Parse(bad)) << bad.toStdString();
}

}  // namespace
