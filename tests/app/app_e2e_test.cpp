// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: the scripts of tests/e2e run through `wox --batch`, their output compared with the
// expected files. NAME.lsp is the script, NAME.out its standard output, NAME.err (if present) its
// standard error, NAME.args (if present) the files to open, one a line. Scripts named fail_* must
// end with status 1, the others with 0. They run in a copy of tests/e2e whose autoload.lsp the user
// trusted with wox --trust, so it runs first.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {
QString Wox() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath("wox"); }
QString E2eDir() { return QStringLiteral(WOX_SOURCE_DIR "/tests/e2e"); }

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<std::string> Scripts() {
  std::vector<std::string> out;
  for (const QFileInfo& fi : QDir(E2eDir()).entryInfoList({"*.lsp"}, QDir::Files, QDir::Name))
    if (fi.fileName() != "autoload.lsp") out.push_back(fi.completeBaseName().toStdString());
  return out;
}

// The scripts and their data in a folder of their own, closed to group and others as a user's
// checkout would be: a start-up script that others may change never runs.
QString E2eCopy() {
  static QTemporaryDir copy;
  static bool made = false;
  if (made) return copy.path();
  made = true;
  const QDir from(E2eDir());
  for (const QString& sub : {QString(), QStringLiteral("data"), QStringLiteral("data/lang")}) {
    QDir(copy.path()).mkpath(sub.isEmpty() ? QStringLiteral(".") : sub);
    for (const QFileInfo& fi : QDir(from.filePath(sub)).entryInfoList(QDir::Files)) {
      const QString to = QDir(copy.filePath(sub)).filePath(fi.fileName());
      QFile::copy(fi.filePath(), to);
      QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
  }
  QProcess trust;
  trust.setWorkingDirectory(copy.path());
  trust.start(Wox(), {"--trust", "autoload.lsp"});
  trust.waitForFinished(60000);
  EXPECT_EQ(trust.exitCode(), 0) << trust.readAllStandardError().toStdString();
  const QByteArray canonical = QFile::encodeName(QFileInfo(copy.filePath("autoload.lsp")).canonicalFilePath());
  EXPECT_TRUE(trust.readAllStandardOutput().startsWith("Důvěra zapsána: " + canonical));
  return copy.path();
}

class E2eTest : public ::testing::TestWithParam<std::string> {};
}  // namespace

TEST_P(E2eTest, Script) {
  ASSERT_TRUE(QFileInfo(Wox()).isExecutable()) << "wox not built next to the tests: " << Wox().toStdString();
  const QString name = QString::fromStdString(GetParam());
  const QDir dir(E2eCopy());
  QStringList args{"--batch", name + ".lsp"};
  const QByteArray argFile = Read(dir.filePath(name + ".args"));
  for (const QByteArray& line : argFile.split('\n'))
    if (!line.isEmpty()) args << QString::fromUtf8(line);

  QProcess wox;
  wox.setWorkingDirectory(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("WOX_DEBUG");
  wox.setProcessEnvironment(env);
  wox.start(Wox(), args);
  ASSERT_TRUE(wox.waitForFinished(60000));
  QByteArray out = wox.readAllStandardOutput();
  // Files opened on the way (a definition in another file) are named by their full paths.
  out.replace(QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()) + '/', "");
  out.replace(QFile::encodeName(dir.path()) + '/', "");
  const QByteArray err = wox.readAllStandardError();

  EXPECT_EQ(wox.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(wox.exitCode(), name.startsWith("fail_") ? 1 : 0) << err.toStdString();
  EXPECT_EQ(out.toStdString(), Read(dir.filePath(name + ".out")).toStdString());
  if (QFileInfo::exists(dir.filePath(name + ".err"))) {
    // Qt may add its own warnings: every expected line must be there, in order.
    const QList<QByteArray> lines = err.split('\n');
    qsizetype at = 0;
    for (const QByteArray& want : Read(dir.filePath(name + ".err")).split('\n')) {
      if (want.isEmpty()) continue;
      while (at < lines.size() && lines[at] != want) ++at;
      EXPECT_LT(at, lines.size()) << "missing on standard error: " << want.toStdString() << "\n" << err.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, E2eTest, ::testing::ValuesIn(Scripts()),
                         [](const auto& info) { return info.param; });
