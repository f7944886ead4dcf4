// SPDX-License-Identifier: GPL-3.0-or-later
// Code that comes with files, at start-up: the current folder's autoload.lsp runs only when
// trusted, in the editor (which asks) and in batch runs (which do not); wox --trust and --untrust;
// and the command line, whose arguments after the first file (or SCRIPT) are all files.
#include "apptest.h"

#include "app/commandline.h"
#include "toolkit/codetrust.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <unistd.h>

namespace {

QString Wox() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath("wox"); }

struct ShellRun {
  int status = -1;
  QByteArray out, err;
};

const QByteArray Script = "(print 'here)";

enum class TrustState { Untrusted, Trusted, Changed, ForeignOwner, GroupWritable, Never };

class TrustTest : public AppTest {
protected:
  QByteArray Canonical() const { return CanonicalPath(Path(QStringLiteral("autoload.lsp"))); }
  TTrustStore& Store() { return TCodeTrust::Current().Store(); }

  // The folder's autoload.lsp in the given state of trust; false when it needs root and this is not.
  bool Prepare(TrustState s) {
    QFile::remove(Path("autoload.lsp"));  // a new file: of this user, with the mode set below
    Write(QStringLiteral("autoload.lsp"), s == TrustState::Changed ? "(print 'older)" : Script);
    QFile::setPermissions(Path("autoload.lsp"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    bool removed;
    Store().Forget(Canonical(), &removed);
    switch (s) {
      case TrustState::Untrusted: break;
      case TrustState::Trusted: EXPECT_TRUE(Store().Trust(Canonical(), TrustDigest(Script))); break;
      case TrustState::Changed:
        EXPECT_TRUE(Store().Trust(Canonical(), TrustDigest("(print 'older)")));
        Write(QStringLiteral("autoload.lsp"), Script);
        break;
      case TrustState::ForeignOwner:
        if (geteuid() != 0) return false;
        EXPECT_TRUE(Store().Trust(Canonical(), TrustDigest(Script)));
        EXPECT_EQ(chown(QFile::encodeName(Path("autoload.lsp")).constData(), 65534, 65534), 0);
        break;
      case TrustState::GroupWritable:
        EXPECT_TRUE(Store().Trust(Canonical(), TrustDigest(Script)));
        QFile::setPermissions(Path("autoload.lsp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                        QFile::WriteGroup | QFile::ReadOther);
        break;
      case TrustState::Never: EXPECT_TRUE(Store().Deny(Canonical())); break;
    }
    return true;
  }

  void Restart() {
    delete w;
    w = nullptr;
    Flush();
    dialogs.requests.clear();
    Start();
  }
  int Questions() const {
    int n = 0;
    for (const auto& r : dialogs.requests) n += r.kind == ScriptedDialogService::Request::Choice;
    return n;
  }
  // `sh -c command` in the test's folder, $WOX standing for the program.
  ShellRun Shell(const QString& command) {
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("WOX_DEBUG");
    env.insert("WOX", Wox());
    p.setProcessEnvironment(env);
    p.start("sh", {"-c", "exec " + command});
    EXPECT_TRUE(p.waitForFinished(60000)) << command.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
  }
};

// Each state of trust, in the editor (the question answered "run and trust" when it comes) and in a
// batch run (no question; untrusted code does not run, and one console line names the file).
TEST_F(TrustTest, FolderStartupScriptRunsOnlyWhenTrusted) {
  ASSERT_TRUE(QFileInfo(Wox()).isExecutable());
  const struct {
    const char* name;
    TrustState setup;
    bool asks;         // the editor asks about it
    bool batchRuns;    // a batch run runs it
    const char* says;  // the console line when it does not run ("" when it runs)
  } cases[] = {
      {"untrusted", TrustState::Untrusted, true, false, "není mezi důvěryhodnými"},
      {"trusted", TrustState::Trusted, false, true, ""},
      {"changed", TrustState::Changed, true, false, "se změnil"},
      {"another user's", TrustState::ForeignOwner, false, false, "se nespustí: soubor patří jinému uživateli"},
      {"group may write", TrustState::GroupWritable, false, false, "se nespustí: do souboru smějí zapisovat i jiní"},
      {"never", TrustState::Never, false, false, "se nespouští"},
  };
  const QString file = QFile::decodeName(CanonicalPath(Path("autoload.lsp")));
  for (const auto& c : cases) {
    if (!Prepare(c.setup)) {
      std::printf("[  SKIP    ] %s: needs root to give the file to another user\n", c.name);
      continue;
    }
    // The editor: asked, the answer is to run it.
    dialogs.choiceAnswers = {TCodeTrust::RunAndTrust};
    Restart();
    const bool editorRuns = c.asks || c.batchRuns;
    EXPECT_EQ(Questions(), c.asks ? 1 : 0) << c.name;
    EXPECT_EQ(w->ConsoleLines().contains("here"), editorRuns) << c.name;
    if (!editorRuns) {
      EXPECT_EQ(w->ConsoleLines().filter(file).size(), 1) << c.name;
      EXPECT_EQ(w->ConsoleLines().filter(QString::fromUtf8(c.says)).size(), 1)
          << c.name << ": " << w->ConsoleLines().join(" | ").toStdString();
    }
    dialogs.choiceAnswers.clear();

    // A batch run: the same file in the same state.
    Prepare(c.setup);
    Write("s.lsp", "(str-upper \"done\")");
    const ShellRun r = Shell("$WOX --batch s.lsp");
    EXPECT_EQ(r.status, 0) << c.name << r.err.toStdString();
    const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.contains("here"), c.batchRuns) << c.name << ": " << r.out.toStdString();
    EXPECT_EQ(lines.last(), "\"DONE\"") << c.name;
    if (!c.batchRuns) {
      EXPECT_EQ(lines.filter(file).size(), 1) << c.name << ": " << r.out.toStdString();
      EXPECT_EQ(lines.filter(QString::fromUtf8(c.says)).size(), 1) << c.name << ": " << r.out.toStdString();
    }
    EXPECT_FALSE(r.err.contains("Spouštějte")) << "a batch run asks nothing";
  }
}

// The question shows the path and the first lines of the code; each answer is kept as it says.
TEST_F(TrustTest, TheQuestionAndItsThreeAnswers) {
  QByteArray longScript = "(progn\n";
  for (int i = 1; i <= 30; ++i) longScript += "  (print " + QByteArray::number(i) + ")\n";
  longScript += "  (print 'here))\n";
  const struct {
    TCodeTrust::Answer answer;
    bool runs;
    int asksNextTime;
    const char* nextTimeSays;
  } cases[] = {
      {TCodeTrust::RunAndTrust, true, 0, nullptr},
      {TCodeTrust::NotThisTime, false, 1, "se nespustil."},
      {TCodeTrust::Never, false, 0, "se nespouští"},
  };
  for (const auto& c : cases) {
    Write("autoload.lsp", longScript);
    bool removed;
    Store().Forget(Canonical(), &removed);
    dialogs.choiceAnswers = {c.answer};
    Restart();
    ASSERT_EQ(Questions(), 1);
    const auto& q = dialogs.requests.back();
    EXPECT_TRUE(q.text.contains(QFile::decodeName(Canonical()))) << q.text.toStdString();
    EXPECT_TRUE(q.text.contains("(progn\n  (print 1)\n  (print 2)")) << q.text.toStdString();
    EXPECT_FALSE(q.text.contains("(print 29)")) << "only the first lines";
    EXPECT_EQ(q.labels.size(), 3);
    EXPECT_EQ(w->ConsoleLines().contains("here"), c.runs) << c.answer;

    dialogs.choiceAnswers = {TCodeTrust::NotThisTime};
    Restart();
    EXPECT_EQ(Questions(), c.asksNextTime) << c.answer;
    EXPECT_EQ(w->ConsoleLines().contains("here"), c.runs) << c.answer;
    if (c.nextTimeSays) {
      EXPECT_EQ(w->ConsoleLines().filter(QString::fromUtf8(c.nextTimeSays)).size(), 1) << c.answer;
    }
  }
}

// A damaged database is not used: nothing is trusted, the file stays, and the console says so once.
TEST_F(TrustTest, DamagedDatabaseIsReportedOnceAndKept) {
  Write("autoload.lsp", Script);
  QDir().mkpath(UserDataFolder());
  const QString db = UserDataFolder() + "/trust";
  {
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a trust line\n");
  }
  QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
  dialogs.choiceAnswers = {TCodeTrust::RunAndTrust};
  Start();
  EXPECT_EQ(w->ConsoleLines().filter("je poškozený").size(), 1) << w->ConsoleLines().join(" | ").toStdString();
  EXPECT_TRUE(w->ConsoleLines().contains("here"));  // the user said to run it
  EXPECT_EQ(ReadFile(db), "not a trust line\n");
  QFile::remove(db);
}

// --trust records the files as they are now, --untrust takes it back; both say what they did.
TEST_F(TrustTest, TrustAndUntrustFromTheCommandLine) {
  Write("autoload.lsp", Script);
  QFile::setPermissions(Path("autoload.lsp"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  Write("p.wox", "(((( \"on-load\" (setq loaded 1)))) (1 \"root\" nil t))");
  Write("open.wox", "(((( \"on-load\" (setq loaded 1)))) (1 \"root\" nil t))");
  QFile::setPermissions(Path("open.wox"), QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther);
  bool removed;
  Store().Forget(Canonical(), &removed);

  ShellRun r = Shell("$WOX --trust autoload.lsp p.wox missing.lsp open.wox");
  EXPECT_EQ(r.status, 1);  // two of them could not be trusted
  const QString out = QString::fromUtf8(r.out), err = QString::fromUtf8(r.err);
  EXPECT_TRUE(out.startsWith("Důvěra zapsána: " + QFile::decodeName(Canonical()) + " (SHA-256 " +
                             QString::fromLatin1(TrustDigest(Script)) + ")\n"))
      << out.toStdString();
  EXPECT_TRUE(out.contains("Důvěra zapsána: projekt " + QFile::decodeName(CanonicalPath(Path("p.wox"))) + " (on-load;"))
      << out.toStdString();
  EXPECT_TRUE(err.contains("missing.lsp' nelze přečíst")) << err.toStdString();
  EXPECT_TRUE(err.contains("se nespustí ani s důvěrou: do souboru smějí zapisovat i jiní")) << err.toStdString();

  // The editor runs it without a question now.
  Start();
  EXPECT_EQ(Questions(), 0);
  EXPECT_TRUE(w->ConsoleLines().contains("here"));

  r = Shell("$WOX --untrust autoload.lsp autoload.lsp");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(QString::fromUtf8(r.out), "Důvěra odebrána: " + QFile::decodeName(Canonical()) + "\nSoubor " +
                                          QFile::decodeName(Canonical()) + " mezi důvěryhodnými nebyl.\n");
  Restart();
  EXPECT_EQ(Questions(), 1);
  EXPECT_FALSE(w->ConsoleLines().contains("here"));

  EXPECT_EQ(Shell("$WOX --trust").status, 2);
  const ShellRun help = Shell("$WOX --help");
  EXPECT_TRUE(help.out.contains("wox --trust FILE...") && help.out.contains("wox --untrust FILE..."))
      << help.out.toStdString();
}

// After SCRIPT every argument is a file: Qt's options and "--" too.
TEST_F(TrustTest, BatchArgumentsAfterTheScriptAreFiles) {
  Write("-style=x.txt", "one\n");
  Write("-platform", "two\n");
  Write("--", "three\n");
  Write("list.lsp", "(app-get-editor-count)");
  const struct {
    const char* command;
    const char* count;
  } cases[] = {
      {"$WOX --batch list.lsp -style=x.txt", "1"},
      {"$WOX --batch list.lsp -platform -- -style=x.txt", "3"},
      {"$WOX --batch -- list.lsp -platform", "1"},
      {"$WOX --batch --timeout 30 -- list.lsp --", "1"},
  };
  for (const auto& c : cases) {
    const ShellRun r = Shell(c.command);
    EXPECT_EQ(r.status, 0) << c.command << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(QByteArray("\n") + c.count + "\n")) << c.command << "\n" << r.out.toStdString();
  }
  const ShellRun wrong = Shell("$WOX --batch -style=x.txt list.lsp");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_TRUE(wrong.err.contains("unknown option '-style=x.txt'")) << wrong.err.toStdString();
}

// The editor gives Qt only the options before the first file.
TEST(EditorCommandLine, QtSeesOnlyTheOptionsBeforeTheFirstFile) {
  const struct {
    std::vector<const char*> argv;
    QStringList qt, files;
    bool timing;
  } cases[] = {
      {{"wox", "a.txt", "-style=x.txt", "-platform", "b"}, {}, {"a.txt", "-style=x.txt", "-platform", "b"}, false},
      {{"wox", "-style", "fusion", "a.txt", "--"}, {"-style", "fusion"}, {"a.txt", "--"}, false},
      {{"wox", "-platform", "offscreen", "--", "-style=x.txt"}, {"-platform", "offscreen"}, {"-style=x.txt"}, false},
      {{"wox", "--startup-time", "-reverse", "--style=fusion", "x"}, {"-reverse", "--style=fusion"}, {"x"}, true},
      {{"wox", "-", "-x"}, {}, {"-", "-x"}, false},  // "-" alone is no option: standard input
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
    const TCommandLine split = ParseCommandLine(int(argv.size()), argv.data());
    EXPECT_EQ(split.error, "") << c.argv[1];
    QStringList files;
    for (const TFileArgument& f : split.files) files << (f.standardInput ? QStringLiteral("-") : f.name);
    QStringList qt;
    ASSERT_GE(split.qtArgs.size(), 2u);
    EXPECT_EQ(split.qtArgs.front(), argv[0]);
    EXPECT_EQ(split.qtArgs.back(), nullptr);
    for (size_t i = 1; i + 1 < split.qtArgs.size(); ++i) qt << QString::fromLocal8Bit(split.qtArgs[i]);
    EXPECT_EQ(qt, c.qt) << c.argv[1];
    EXPECT_EQ(files, c.files) << c.argv[1];
    EXPECT_EQ(split.startupTime, c.timing) << c.argv[1];
  }
}

// A real editor: a file named like a Qt option after the first file is opened, not taken by Qt; an
// option Qt does not know is refused.
TEST_F(TrustTest, EditorOpensFilesNamedLikeOptions) {
  Write("-style=x.txt", "one\n");
  Write("a.txt", "two\n");
  WriteUserStartup("(setq editor-on-open-file"
                   " '(system (str-cat (str-cat \"echo \" (number-to-str (app-get-editor-count))) \" >> opened\")))");
  const ShellRun r = Shell("$WOX -platform offscreen --startup-time a.txt -style=x.txt");
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(ReadFile(Path("opened")), "1\n2\n");
  const ShellRun wrong = Shell("$WOX -platform offscreen -bogus a.txt");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_TRUE(wrong.err.contains("unknown option '-bogus'")) << wrong.err.toStdString();
}

}  // namespace

// A real question box runs an event loop of its own while it waits. The files named on the command
// line still open only after the start-up script has run, so its open hook sees them.
TEST_F(TrustTest, CommandLineFilesOpenAfterTheAskedStartupScript) {
  struct Modal : ScriptedDialogService {
    int Choice(QWidget* parent, const QString& text, DlgIcon icon, const QStringList& labels, int defaultIndex,
               int escapeIndex) override {
      QCoreApplication::processEvents();
      return ScriptedDialogService::Choice(parent, text, icon, labels, defaultIndex, escapeIndex);
    }
  } modal;
  DialogServiceScope scope(&modal);
  Write("autoload.lsp", "(setq editor-on-open-file '(print (str-cat \"hook \" (editor-get-name))))");
  Write("a.txt", "text\n");
  modal.choiceAnswers = {TCodeTrust::RunAndTrust};
  Start({QStringLiteral("a.txt")});
  EXPECT_EQ(modal.requests.size(), 1u);
  EXPECT_EQ(w->ConsoleLines().filter(QStringLiteral("hook")).size(), 1) << w->ConsoleLines().join(" | ").toStdString();
}
