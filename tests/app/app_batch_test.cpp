// SPDX-License-Identifier: GPL-3.0-or-later
// wox --batch as users run it: dialogs answered without anyone there, the time limit, signals,
// running out of memory, and the exit status of each.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

// AddressSanitizer reserves its shadow memory up front, more address space than the limits of
// the out-of-memory tests allow: a sanitizer build of wox cannot even start under them.
#if defined(__SANITIZE_ADDRESS__)
#define NO_ADDRESS_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NO_ADDRESS_LIMIT 1
#endif
#endif

namespace {
QString Wox() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath("wox"); }

struct BatchRun {
  int status = -1;
  QByteArray out, err;
};

// A loop of a billion steps (many seconds) that first leaves the file "started" in its folder.
const char* const loop =
    "(progn (define 'inner '(lambda (k) (if (eq k 0) nil (inner (minus k 1)))))"
    " (define 'middle '(lambda (j) (if (eq j 0) nil (progn (inner 1000) (middle (minus j 1))))))"
    " (define 'outer '(lambda (j) (if (eq j 0) nil (progn (middle 1000) (outer (minus j 1))))))"
    " (system \"touch started\") (outer 1000))";

class BatchTest : public ::testing::Test {
protected:
  QTemporaryDir dir;

  void SetUp() override {
    ASSERT_TRUE(QFileInfo(Wox()).isExecutable()) << "wox not built next to the tests";
    ASSERT_TRUE(dir.isValid());
  }
  void Write(const QString& name, const QByteArray& text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Runs `sh -c command` in the folder, with $WOX standing for the program; `signal`, when not 0,
  // is sent to wox once the file "started" appears.
  BatchRun Run(const QString& command, int signal = 0) {
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("WOX_DEBUG");
    env.insert("WOX", Wox());
    p.setProcessEnvironment(env);
    p.start("sh", {"-c", "exec " + command});
    EXPECT_TRUE(p.waitForStarted());
    if (signal) {
      for (int i = 0; i < 3000 && !QFileInfo::exists(dir.filePath("started")); ++i) QThread::msleep(10);
      ::kill(pid_t(p.processId()), signal);
    }
    EXPECT_TRUE(p.waitForFinished(60000)) << command.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
  }
};
}  // namespace

// Every dialog a script can open ends at once: message boxes and questions on standard error,
// the other dialogs closed as cancelled, and the script goes on to its result.
TEST_F(BatchTest, DialogsNeverWaitForAnAnswer) {
  Write("dialogs.lsp",
        "(progn (app-options) (help-about) (print (app-printer-setup)) (print (app-yes-no-dialog \"Dál?\"))"
        " (print (app-get-string \"Jméno\")) (app-message \"Hotovo\") (str-upper \"ok\"))");
  BatchRun r = Run("$WOX --batch dialogs.lsp");
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.endsWith("t\nnil\nnil\n\"OK\"\n")) << r.out.toStdString();
  for (const char* line : {"Dialog \"Nastavení\" byl zavřen", "Dialog \"O programu Wox\" byl zavřen", "Dál?", "Hotovo"})
    EXPECT_TRUE(r.err.contains(line)) << line << "\n" << r.err.toStdString();
}

// The time limit and the signals stop the script through the interpreter's stop; the status tells
// which of them it was.
TEST_F(BatchTest, TimeoutAndSignalsEndTheRun) {
  Write("loop.lsp", loop);
  Write("sleep.lsp", "(system \"sleep 30\")");
  struct Case {
    QString command;
    int signal, status;
  } cases[] = {
      {"$WOX --batch --timeout 0.3 loop.lsp", 0, 124},
      {"$WOX --batch --timeout 0.3 sleep.lsp", 0, 124},
      {"$WOX --batch loop.lsp", SIGINT, 130},
      {"$WOX --batch loop.lsp", SIGTERM, 143},
  };
  for (const Case& c : cases) {
    QFile::remove(dir.filePath("started"));
    BatchRun r = Run(c.command, c.signal);
    EXPECT_EQ(r.status, c.status) << c.command.toStdString() << "\n" << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("Skript byl přerušen!\n")) << c.command.toStdString() << "\n" << r.out.toStdString();
  }
  EXPECT_EQ(Run("$WOX --batch --timeout x loop.lsp").status, 2);
  BatchRun help = Run("$WOX --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.contains("--timeout SECONDS") && help.out.contains("124")) << help.out.toStdString();
}

// A file too large for the memory left: a Czech message and status 3, no endless wait.
TEST_F(BatchTest, OutOfMemoryWhileOpeningEndsTheRun) {
#ifdef NO_ADDRESS_LIMIT
  GTEST_SKIP() << "the address sanitizer cannot start under ulimit -v";
#endif
  {
    QFile f(dir.filePath("big.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray line = QByteArray(99, 'a') + '\n';
    QByteArray chunk;
    for (int i = 0; i < 10000; ++i) chunk += line;
    for (int i = 0; i < 150; ++i) ASSERT_EQ(f.write(chunk), chunk.size());  // 150 MB
  }
  Write("count.lsp", "(editor-get-line-count)");
  BatchRun r = Run("sh -c 'ulimit -v 200000; exec $WOX --batch count.lsp big.txt'");
  EXPECT_EQ(r.status, 3) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("wox: Nedostatek paměti")) << r.err.toStdString();
}

// A script that runs out of memory: the interpreter's message in the console, nothing more of the
// script, then the run ends with status 3.
TEST_F(BatchTest, OutOfMemoryInAScriptEndsTheRun) {
#ifdef NO_ADDRESS_LIMIT
  GTEST_SKIP() << "the address sanitizer cannot start under ulimit -v";
#endif
  Write("grow.lsp",
        "(progn (define 'tree '(lambda (n) (if (eq n 0) nil (cons (tree (minus n 1)) (tree (minus n 1))))))"
        " (tree 28) (print 'after))");
  BatchRun r = Run("sh -c 'ulimit -v 400000; exec $WOX --batch grow.lsp'");
  EXPECT_EQ(r.status, 3) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("Nedostatek pameti!\n")) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains("after")) << r.out.toStdString();
  EXPECT_TRUE(r.err.contains("wox: Nedostatek paměti")) << r.err.toStdString();
}
