// SPDX-License-Identifier: GPL-3.0-or-later
// Fixture of the project tree, command, dialog and script-function tests: a main window started
// in a scratch directory with the dialog service answered from queues.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <ostream>

#include "app/mainwindow.h"
#include "app/userfolders.h"
#include "lisp/lisp.h"
#include "project/projectcommands.h"
#include "project/projecttree.h"
#include "toolkit/dialogservice.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  for (const QString& s : l) *os << '"' << s.toStdString() << "\" ";
  *os << '}';
}

class TreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    if (!autoload.isEmpty()) {
      QDir().mkpath(UserConfigFolder());
      QFile f(UserConfigFolder() + "/autoload.lsp");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(autoload);
    }
    w = new TfrmMain;
    c = TProjectCommands::Of(w);
    ASSERT_NE(c, nullptr);
    project = w->Project;
    tree = c->trvProject;
  }

  void TearDown() override {
    delete w;
    w = nullptr;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(oldCwd);
    if (!autoload.isEmpty()) QFile::remove(UserConfigFolder() + "/autoload.lsp");
  }

  QString Path(const QString& name) const { return dir.filePath(name); }
  std::string StdPath(const QString& name) const { return Path(name).toStdString(); }
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return Path(name);
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Evaluates a script text; the printed result, or "<none>" when it gave no value.
  std::string Eval(const char* text) {
    LISP_Object* v = LISP_EvalText(w->Interpreter, text);
    std::string s = v ? LISP_ToString(v) : "<none>";
    LISP_Release(v);
    return s;
  }

  // Console lines added since `from`.
  QStringList LinesFrom(int from) const { return w->ConsoleLines().mid(from); }

  // The labels of a node's children in display order.
  static QStringList Labels(QTreeWidgetItem* node) {
    QStringList l;
    for (int i = 0; node && i < node->childCount(); ++i) l << node->child(i)->text(0);
    return l;
  }
  QTreeWidgetItem* Top() const { return tree->topLevelItem(0); }
  QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& label) const {
    for (int i = 0; node && i < node->childCount(); ++i)
      if (node->child(i)->text(0) == label) return node->child(i);
    return nullptr;
  }
  void Select(QTreeWidgetItem* node) {
    tree->setCurrentItem(node);
    if (node) node->setSelected(true);
  }

  // Runs `answer` on the next modal dialog once it is shown (from inside its event loop).
  void WhenModal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer(w);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        timer->stop();
        timer->deleteLater();
        answer(modal);
        // A dialog the answer left open would block the test for good: fail and close it.
        QPointer<QWidget> open(modal);
        QTimer::singleShot(1000, [open] {
          if (open && open->isVisible()) {
            ADD_FAILURE() << "dialog left open: " << open->windowTitle().toStdString();
            open->close();
          }
        });
      }
    });
    timer->start();
  }

  QByteArray autoload;   // set before SetUp runs to start with the user's own start-up script
  QTemporaryDir dir;
  QString oldCwd;
  ScriptedDialogService dialogs;
  DialogServiceScope scope{&dialogs};
  TfrmMain* w = nullptr;
  TProjectCommands* c = nullptr;
  TProject* project = nullptr;
  QTreeWidget* tree = nullptr;
};
