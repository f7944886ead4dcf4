// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the command and keyboard hooks: the cost a command hook adds to a keystroke,
// and typing 100,000 characters with both hooks set. Keys are sent as key events to an editor
// window of a main window, as the user's keys arrive.
//
//   editorapi_bench [google benchmark options]
#include "app/mainwindow.h"
#include "editor/editorwindow.h"
#include "lisp/lisp.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace {

TfrmMain *mainWindow()
{
    static TfrmMain *w = [] {
        static QTemporaryDir dir;  // no autoload.lsp here
        QDir::setCurrent(dir.path());
        static ScriptedDialogService dialogs;
        DialogService::Install(&dialogs);
        return new TfrmMain();
    }();
    return w;
}

// A new editor window with a small C text, the caret at its end or at its start, the hooks set
// by the expressions (none when null).
TEditorForm *editor(const char *commandHook, const char *keyboardHook, bool atEnd = true)
{
    TfrmMain *w = mainWindow();
    for (TEditorForm *old : w->EditorWindows()) {
        old->SetModified(false);  // no save question
        old->SubWindow()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *ed = new TEditorForm(w);
    ed->Editor()->setText(QStringLiteral("int a = 1; /* a short line of a small C file */\n").repeated(50));
    if (atEnd)
        ed->Editor()->ExecuteCommand(ecEditorBottom);
    for (const char *hook : {commandHook, keyboardHook})
        if (hook)
            LISP_Release(LISP_EvalText(w->Interpreter, hook));
    return ed;
}

// Each iteration is two keystrokes at the end of the text: a letter and Backspace, so the text
// stays the same. The hook, if any, counts its calls in `calls`.
void twoKeystrokes(benchmark::State &state, TEditorForm *ed, bool hooked)
{
    LISP_Release(LISP_EvalText(mainWindow()->Interpreter, "(setq calls 0)"));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    for (auto _ : state) {
        QApplication::sendEvent(ed->Editor(), &letter);
        QApplication::sendEvent(ed->Editor(), &back);
    }
    state.SetItemsProcessed(2 * state.iterations());
    LISP_Object *calls = LISP_EvalText(mainWindow()->Interpreter, "(progn calls)");
    if (!calls || calls->data.number != (hooked ? 2 * int(state.iterations()) : 0))
        state.SkipWithError("the command hook did not see every keystroke");
    LISP_Release(calls);
}

void BM_KeystrokeWithoutHook(benchmark::State &state)
{
    twoKeystrokes(state, editor(nullptr, nullptr), false);
}
BENCHMARK(BM_KeystrokeWithoutHook)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeWithCommandHookT(benchmark::State &state)
{
    const char *hook = "(editor-set-command-hook (quote (lambda (c s d) (progn (setq calls (plus calls 1)) t))))";
    twoKeystrokes(state, editor(hook, nullptr), true);
}
BENCHMARK(BM_KeystrokeWithCommandHookT)->Unit(benchmark::kMicrosecond);

// 100,000 typed characters, a line break after every 60, with a keyboard hook and a command
// hook that count their calls (argument 1 = 1), or without hooks (0). Argument 0 says where:
// 0 writes new lines at the end of the text, 1 types in front of a line of 48 characters, which
// QScintilla lays out again, all of it, for every key.
void BM_Type100000Chars(benchmark::State &state)
{
    const bool inFront = state.range(0) != 0, hooks = state.range(1) != 0;
    const char *commandHook =
        "(progn (setq commands 0) (editor-set-command-hook (quote (lambda (c s d) (progn (setq commands (plus commands 1)) t)))))";
    const char *keyboardHook =
        "(progn (setq keys 0) (editor-set-keyboard-hook (quote (lambda (k c a s) (setq keys (plus keys 1))))))";
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    for (auto _ : state) {
        state.PauseTiming();
        TEditorForm *ed = hooks ? editor(commandHook, keyboardHook, !inFront) : editor(nullptr, nullptr, !inFront);
        LISP_Release(LISP_EvalText(mainWindow()->Interpreter, "(progn (setq keys 0) (setq commands 0))"));
        state.ResumeTiming();
        for (int i = 1; i <= 100000; ++i)
            QApplication::sendEvent(ed->Editor(), i % 61 == 0 ? &enter : &letter);
        state.PauseTiming();
        LISP_Object *calls = LISP_EvalText(mainWindow()->Interpreter, "(cons keys commands)");
        const std::string seen = LISP_ToString(calls);
        LISP_Release(calls);
        if (ed->LineCount() < 1600) {
            state.SkipWithError("the typed text did not arrive");
            break;
        }
        if (seen != (hooks ? "(100000.100000)" : "(0.0)")) {
            state.SkipWithError(("the hooks saw (keys . commands) = " + seen).c_str());
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Type100000Chars)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
