// SPDX-License-Identifier: GPL-3.0-or-later
// A main window with scripted dialogs and a scratch folder, for the editor window tests.
#pragma once

#include "app/mainwindow.h"
#include "editor/editorwindow.h"
#include "lisp/lisp.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

inline void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_editor";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class EditorWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(dir.isValid());
        oldCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());  // no autoload.lsp here
        scope = std::make_unique<DialogServiceScope>(&dialogs);
        main = new TfrmMain();
        main->show();
        main->activateWindow();
        mark = Console().size();
    }

    void TearDown() override
    {
        delete main;
        scope.reset();
        QDir::setCurrent(oldCwd);
    }

    QStringList Console() const { return main->ConsoleLines(); }
    // Console lines added since the last call (or since the window was built).
    QStringList NewConsole()
    {
        QStringList all = Console();
        QStringList out = all.mid(mark);
        mark = all.size();
        return out;
    }

    QString Path(const QString &name) const { return dir.filePath(name); }
    QString Write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Path(name);
    }
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    TEditorForm *Open(const QString &path)
    {
        auto *ed = new TEditorForm(main, path);
        NewConsole();
        return ed;
    }

    // Runs one expression in the main window's interpreter; false when it gave no value.
    bool Eval(const char *text)
    {
        LISP_Object *r = LISP_EvalText(main->Interpreter, text);
        LISP_Release(r);
        return r != nullptr;
    }
    // The number bound to a global variable, or -1.
    int NumberOf(const char *name)
    {
        LISP_Object *v = LISP_LookupQuiet(main->Interpreter, name);
        int n = v && v->type == LISP_NUMBER ? v->data.number : -1;
        LISP_Release(v);
        return n;
    }

    // Lets deferred deletions and activations happen.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    int SubWindowCount() const { return int(main->MdiArea()->subWindowList().size()); }

    QTemporaryDir dir;
    QString oldCwd;
    ScriptedDialogService dialogs;
    std::unique_ptr<DialogServiceScope> scope;
    TfrmMain *main = nullptr;
    qsizetype mark = 0;
};
