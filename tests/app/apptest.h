// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixture of the application tests: a main window started in a scratch directory, with
// dialogs answered from queues.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/mainwindow.h"
#include "app/session.h"
#include "app/userfolders.h"
#include "editor/editorwindow.h"
#include "toolkit/dialogservice.h"

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  for (qsizetype i = 0; i < l.size(); ++i) *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
  *os << '}';
}

// The bytes of a file, or "<missing>" when it cannot be read.
inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class AppTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
  }

  void TearDown() override {
    delete w;
    w = nullptr;
    Flush();
    QDir::setCurrent(oldCwd);
    if (!userStartup.isEmpty()) QFile::remove(userStartup);
    QFile::remove(SessionPath());  // a window closed normally keeps one, the next start would open it
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // The user's own start-up script ($XDG_CONFIG_HOME/wox/autoload.lsp), which runs without a
  // question; removed after the test.
  QString WriteUserStartup(const QByteArray& bytes) {
    userStartup = UserConfigFolder() + QStringLiteral("/autoload.lsp");
    QDir().mkpath(UserConfigFolder());
    QFile f(userStartup);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return userStartup;
  }

  QString Write(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return Path(name);
  }

  // Creates the main window and runs the event loop until the command-line files are open.
  TfrmMain* Start(const QStringList& files = {}) {
    w = new TfrmMain(files);
    w->show();
    QSignalSpy opened(w, &TfrmMain::commandLineFilesOpened);
    EXPECT_TRUE(opened.wait(5000));
    Flush();
    return w;
  }

  // Deletes the windows that closed themselves.
  static void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The console lines added after the first `from` lines.
  QStringList LinesFrom(int from) const { return w->ConsoleLines().mid(from); }

  // An editor window showing `text`, loaded from a file of that content.
  TEditorForm* EditorWith(const QString& name, const QByteArray& text) {
    TEditorForm* ed = w->OpenFile(Write(name, text));
    Flush();
    return ed;
  }

  QTemporaryDir dir;
  QString oldCwd;
  QString userStartup;
  ScriptedDialogService dialogs;
  DialogServiceScope scope{&dialogs};
  TfrmMain* w = nullptr;
};
