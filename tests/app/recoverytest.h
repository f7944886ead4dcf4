// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixture of the crash recovery tests: the data folder inside the test's scratch folder,
// so that the checks of the data folder itself apply to it.
#pragma once

#include "apptest.h"

#include "app/recovery.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

inline QStringList RecoveryFiles(const QString& folder) {
  return QDir(folder).entryList({"*.recovery"}, QDir::Files | QDir::Hidden);
}

// Waits for cond with a generous limit, letting events (and the recovery thread) run.
inline bool WaitFor(const std::function<bool()>& cond, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(50);
  }
  return true;
}

// Permission bits of what stands at the path (a link's own), 07777 when nothing does.
inline unsigned ModeOf(const QString& path) {
  struct stat st;
  return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

class RecoveryTest : public AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
  }
  void TearDown() override {
    AppTest::TearDown();
    qputenv("XDG_DATA_HOME", oldData);
  }
  QString Folder() const { return Path("data/wox/recovery"); }
  TEditorForm* EditorOn(const QString& path) const {
    for (TEditorForm* ed : w->EditorWindows())
      if (ed->FileName() == path) return ed;
    return nullptr;
  }
  // A recovery file of a session that has ended: no process has that number.
  QString PutDead(const QString& name, const QByteArray& content) {
    QDir().mkpath(Folder());
    QFile f(Folder() + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  }
  QByteArray oldData;
};
