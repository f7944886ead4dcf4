// SPDX-License-Identifier: GPL-3.0-or-later
// One editor per user and display, between real processes: a second wox hands its files to the
// running one and ends; a busy editor makes it give up after a while; a socket left by a crash is
// replaced, and one that is not this user's socket is never used.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <memory>
#include <unistd.h>

namespace {
QString Wox() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath("wox"); }

class InstanceTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::vector<std::unique_ptr<QProcess>> editors;

  QString Path(const QString& name) const { return dir.filePath(name); }
  QString Socket() const { return Path("runtime/wox/instance-none"); }

  void SetUp() override {
    ASSERT_TRUE(QFileInfo(Wox()).isExecutable());
    QDir(dir.path()).mkpath("runtime");
    QFile::setPermissions(Path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(dir.path()).mkpath("config/wox");
    QDir(dir.path()).mkpath("elsewhere");
    QDir(dir.path()).mkpath("tmp");
    // Every opened file leaves "NAME COUNT" in the log; slow.txt keeps the editor busy for a while.
    Write("hook.sh",
          "echo \"$1 $2\" >> \"$(dirname \"$0\")/log\"\n"
          "case \"$1\" in *slow.txt) sleep 8 ;; esac\n");
    Write("config/wox/autoload.lsp", "(setq editor-on-open-file '(system (str-cat (str-cat (str-cat \"sh " +
                                         Path("hook.sh").toUtf8() +
                                         " \" (editor-get-filename)) \" \") (number-to-str (app-get-editor-count)))))");
  }
  void TearDown() override {
    for (auto& p : editors) {
      p->kill();
      p->waitForFinished(5000);
    }
  }

  void Write(const QString& name, const QByteArray& text) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WOX_DEBUG", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", Path("runtime"));
    env.insert("XDG_CONFIG_HOME", Path("config"));
    env.insert("TMPDIR", Path("tmp"));  // where standard input's copies go
    return env;
  }
  // A wox that keeps running (an editor) until the test ends.
  QProcess* StartEditor(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setWorkingDirectory(dir.path());
    p->setProcessEnvironment(Environment());
    p->start(Wox(), args);
    EXPECT_TRUE(p->waitForStarted());
    editors.push_back(std::move(p));
    return editors.back().get();
  }
  // A wox that is expected to end by itself: its status and standard error.
  std::pair<int, QByteArray> RunWox(const QStringList& args, const QString& cwd) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.setProcessEnvironment(Environment());
    p.start(Wox(), args);
    p.closeWriteChannel();  // an empty standard input
    EXPECT_TRUE(p.waitForFinished(30000)) << args.join(' ').toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
  }
  // Waits until the log holds these lines.
  bool LogIs(const QStringList& lines) {
    for (int i = 0; i < 1500; ++i) {
      QFile f(Path("log"));
      if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) == lines)
        return true;
      QThread::msleep(10);
    }
    QFile f(Path("log"));
    f.open(QIODevice::ReadOnly);
    ADD_FAILURE() << "log: " << f.readAll().toStdString();
    return false;
  }
  bool SocketAppears() {
    for (int i = 0; i < 1500 && !QFileInfo::exists(Socket()); ++i) QThread::msleep(10);
    return QFileInfo::exists(Socket());
  }
};
}  // namespace

// The second wox hands its files over (relative to its own folder) and ends with 0; the running
// editor opens them by the rules of opening: a file open already gets no second window.
TEST_F(InstanceTest, SecondWoxHandsItsFilesOver) {
  Write("a.txt", "a\n");
  Write("elsewhere/b.txt", "b\n");
  StartEditor({"a.txt"});
  ASSERT_TRUE(SocketAppears());
  ASSERT_TRUE(LogIs({"a.txt 1"}));
  EXPECT_EQ(QFileInfo(Socket()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
  EXPECT_EQ(RunWox({"+2", "b.txt"}, Path("elsewhere")).first, 0);
  ASSERT_TRUE(LogIs({"a.txt 1", Path("elsewhere/b.txt") + " 2"}));
  EXPECT_EQ(RunWox({Path("a.txt")}, dir.path()).first, 0);
  EXPECT_EQ(RunWox({"new.txt"}, dir.path()).first, 0);
  EXPECT_TRUE(LogIs({"a.txt 1", Path("elsewhere/b.txt") + " 2", Path("new.txt") + " 3"}));
  // Standard input's copy goes over too, into an untitled window (no name: the hook logs only the count).
  EXPECT_EQ(RunWox({"-"}, dir.path()).first, 0);
  EXPECT_TRUE(LogIs({"a.txt 1", Path("elsewhere/b.txt") + " 2", Path("new.txt") + " 3", "4 "}));
  // The running editor removes the copy once its window has read it.
  for (int i = 0; i < 500 && !QDir(Path("tmp")).isEmpty(); ++i) QThread::msleep(10);
  EXPECT_TRUE(QDir(Path("tmp")).isEmpty()) << QDir(Path("tmp")).entryList(QDir::Files).join(' ').toStdString();
}

// An editor busy with a long script does not answer: the second wox gives up after a few seconds
// with status 1 instead of hanging; --new-instance still starts an editor of its own.
TEST_F(InstanceTest, BusyEditorIsReportedNotWaitedFor) {
  Write("slow.txt", "");
  Write("d.txt", "");
  StartEditor({});
  ASSERT_TRUE(SocketAppears());
  ASSERT_EQ(RunWox({"slow.txt"}, dir.path()).first, 0);
  ASSERT_TRUE(LogIs({Path("slow.txt") + " 1"}));
  QElapsedTimer clock;
  clock.start();
  const auto [status, err] = RunWox({"d.txt"}, dir.path());
  EXPECT_EQ(status, 1);
  EXPECT_LT(clock.elapsed(), 7000);
  EXPECT_TRUE(err.contains("does not answer")) << err.toStdString();
  StartEditor({"--new-instance", "d.txt"});
  EXPECT_TRUE(LogIs({Path("slow.txt") + " 1", "d.txt 1"}));
}

// A socket left by an editor that was killed is replaced by the next one; something at its path
// that is no socket of this user's is left alone, and the editor runs on its own.
TEST_F(InstanceTest, LeftOverAndForeignSockets) {
  QProcess* first = StartEditor({});
  ASSERT_TRUE(SocketAppears());
  ::kill(pid_t(first->processId()), SIGKILL);
  first->waitForFinished(5000);
  ASSERT_TRUE(QFileInfo::exists(Socket()));
  Write("e.txt", "");
  Write("f.txt", "");
  StartEditor({"e.txt"});
  ASSERT_TRUE(LogIs({"e.txt 1"}));
  EXPECT_EQ(RunWox({"f.txt"}, dir.path()).first, 0);
  ASSERT_TRUE(LogIs({"e.txt 1", Path("f.txt") + " 2"}));
  for (auto& p : editors) p->kill(), p->waitForFinished(5000);
  editors.clear();

  QFile::remove(Socket());
  Write("runtime/wox/instance-none", "not a socket\n");
  QFile::remove(Path("log"));
  QProcess* own = StartEditor({"e.txt"});
  EXPECT_TRUE(LogIs({"e.txt 1"}));
  own->kill();
  own->waitForFinished(5000);
  EXPECT_TRUE(own->readAllStandardError().contains("instance-none' is no socket; this editor runs on its own"));
  QFile kept(Socket());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "not a socket\n");

  // Another user's socket: only root can leave one here.
  if (::geteuid() != 0) return;
  QFile::remove(Socket());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(Socket());
  std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
  QFile::remove(Path("log"));
  own = StartEditor({"e.txt"});
  EXPECT_TRUE(LogIs({"e.txt 1"}));  // not handed to the socket that listens there
  own->kill();
  own->waitForFinished(5000);
  EXPECT_TRUE(own->readAllStandardError().contains("instance-none' is another user's socket"));
  ::close(fd);
}
