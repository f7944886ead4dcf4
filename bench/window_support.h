// SPDX-License-Identifier: GPL-3.0-or-later
// What the whole-window benchmarks share: CPU time of the process, running the event loop
// until it is idle, and a number computed by a script.
#pragma once

#include "app/mainwindow.h"
#include "lisp/lisp.h"
#include "toolkit/dialogservice.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/resource.h>

inline double cpuSeconds()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop until nothing is left to do: every posted event (paints included) handled.
inline void waitIdle()
{
    for (int i = 0; i < 3; ++i) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

inline long evalNumber(TfrmMain *w, const char *text)
{
    LISP_Object *v = LISP_EvalText(w->Interpreter, text);
    const long n = v && v->type == LISP_NUMBER ? v->data.number : -1;
    LISP_Release(v);
    return n;
}

// A new main window, shown and idle, working in a folder of its own (so no autoload.lsp runs) with
// scripted dialogs.
inline TfrmMain *newBenchWindow()
{
    static QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    static ScriptedDialogService dialogs;
    DialogService::Install(&dialogs);
    auto *w = new TfrmMain();
    w->resize(1024, 768);
    w->show();
    waitIdle();
    return w;
}
