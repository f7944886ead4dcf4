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

// A new editor window with a small C text, the hooks set by the expressions (none when null).
TEditorForm *editor(const char *commandHook, const char *keyboardHook)
{
    TfrmMain *w = mainWindow();
    for (TEditorForm *old : w->EditorWindows()) {
        old->SetModified(false);  // no save question
        old->SubWindow()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *ed = new TEditorForm(w);
    ed->Editor()->setText(QStringLiteral("int a = 1; /* a short line of a small C file */\n").repeated(50));
    for (const char *hook : {commandHook, keyboardHook})
        if (hook)
            LISP_Release(LISP_EvalText(w->Interpreter, hook));
    return ed;
}

// Each iteration is two keystrokes: a letter and Backspace, so the text stays the same.
void twoKeystrokes(benchmark::State &state, TEditorForm *ed)
{
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    for (auto _ : state) {
        QApplication::sendEvent(ed->Editor(), &letter);
        QApplication::sendEvent(ed->Editor(), &back);
    }
    state.SetItemsProcessed(2 * state.iterations());
}

void BM_KeystrokeWithoutHook(benchmark::State &state)
{
    twoKeystrokes(state, editor(nullptr, nullptr));
}
BENCHMARK(BM_KeystrokeWithoutHook)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeWithCommandHookT(benchmark::State &state)
{
    twoKeystrokes(state, editor("(editor-set-command-hook (quote (lambda (c s d) t)))", nullptr));
}
BENCHMARK(BM_KeystrokeWithCommandHookT)->Unit(benchmark::kMicrosecond);

// 100,000 typed characters, a line break after every 60, with a keyboard hook and a command
// hook that both look at their arguments (argument 1), or without hooks (argument 0).
void BM_Type100000Chars(benchmark::State &state)
{
    const bool hooks = state.range(0) != 0;
    const char *commandHook = "(editor-set-command-hook (quote (lambda (c s d) (if (eq c 511) t t))))";
    const char *keyboardHook = "(editor-set-keyboard-hook (quote (lambda (k c a s) (setq last-key k))))";
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    for (auto _ : state) {
        state.PauseTiming();
        TEditorForm *ed = hooks ? editor(commandHook, keyboardHook) : editor(nullptr, nullptr);
        state.ResumeTiming();
        for (int i = 1; i <= 100000; ++i)
            QApplication::sendEvent(ed->Editor(), i % 61 == 0 ? &enter : &letter);
        state.PauseTiming();
        if (ed->LineCount() < 1600)
            state.SkipWithError("the typed text did not arrive");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Type100000Chars)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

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
