// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of saving and crash recovery on a 100 MB document:
//   - saving it through the common save path, beside the way the editor saved before (QSaveFile,
//     4 MB writes, commit), into the same folder;
//   - the pause the recovery snapshot of it makes on the GUI thread (the file itself is written on
//     the recovery thread and is not counted);
//   - a keystroke in an editor window with crash recovery on and off.
//
//   save_bench [google benchmark options]      (TMPDIR chooses the disk written to)
#include "app/mainwindow.h"
#include "app/recovery.h"
#include "editor/editorwindow.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QSaveFile>
#include <QTemporaryDir>

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

TfrmMain *mainWindow()
{
    static TfrmMain *w = [] {
        QDir::setCurrent(scratch().path());  // no autoload.lsp here
        static ScriptedDialogService dialogs;
        DialogService::Install(&dialogs);
        return new TfrmMain();
    }();
    return w;
}

// A fresh editor window; with `megabytes`, a C text of that size, modified.
TEditorForm *editor(int megabytes)
{
    TfrmMain *w = mainWindow();
    for (TEditorForm *old : w->EditorWindows()) {
        old->SetModified(false);
        old->SubWindow()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *ed = new TEditorForm(w);
    const QByteArray line = "int a = 1; /* a line of a large C file, fifty bytes */\n";
    QByteArray block;
    while (block.size() < (1 << 20))
        block += line;
    for (int i = 0; i < megabytes; ++i)
        ed->smeEditor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)block.size(), block.constData());
    ed->smeEditor->ExecuteCommand(ecEditorBottom);
    ed->SetModified(megabytes > 0);
    return ed;
}

// How the editor saved before the common save path: QSaveFile, which in Qt 6.4 does not report
// short writes. Kept here only as the yardstick.
bool saveWithQSaveFile(EditComponent *ed, const QString &path)
{
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char *text = static_cast<const char *>(ed->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (long at = 0; at < length; at += 4 << 20) {
        const qint64 n = std::min<long>(4 << 20, length - at);
        if (file.write(text + at, n) != n)
            return false;
    }
    return file.commit();
}

// Argument 0: 0 the earlier QSaveFile way, 1 the common save path.
void BM_Save100MB(benchmark::State &state)
{
    TEditorForm *ed = editor(100);
    const QString path = scratch().filePath("saved.c");
    for (auto _ : state) {
        const bool ok = state.range(0) == 0 ? saveWithQSaveFile(ed->smeEditor, path) : ed->smeEditor->saveFile(path).ok;
        if (!ok) {
            state.SkipWithError("the save failed");
            break;
        }
        ed->SetModified(true);
    }
    state.SetBytesProcessed(state.iterations() * ed->smeEditor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    QFile::remove(path);
}
BENCHMARK(BM_Save100MB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The GUI thread's share of writing a recovery file: the snapshot of the text, copied a few
// megabytes per turn of the event loop. The time is that of the whole snapshot; slowest_ms is the
// longest the window was held up in one turn. The writes are awaited outside the measured time.
void BM_RecoverySnapshot100MB(benchmark::State &state)
{
    TEditorForm *ed = editor(100);
    TRecovery recovery(mainWindow(), scratch().filePath("recovery"));
    TRecovery::Watch(mainWindow(), ed);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    double slowest = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        QApplication::sendEvent(ed->smeEditor, &letter);  // the gap of the buffer at the caret
        recovery.WaitForWrites();
        state.ResumeTiming();
        t.start();
        recovery.WriteNow(ed);
        slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
        while (recovery.SnapshotPending()) {
            t.start();
            QCoreApplication::processEvents();
            slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
        }
    }
    state.counters["slowest_ms"] = slowest;
    recovery.WaitForWrites();
    if (QFileInfo(recovery.FileOf(ed)).size() < 100 << 20)
        state.SkipWithError("the recovery file was not written");
    ed->SetModified(false);
    recovery.WaitForWrites();
}
BENCHMARK(BM_RecoverySnapshot100MB)->Unit(benchmark::kMillisecond)->Iterations(10);

// Two keystrokes (a letter and Backspace) at the end of a small text; argument 0: recovery
// off (0) or on (1). With it on, a keystroke only restarts the window's idle timer.
void BM_KeystrokeRecovery(benchmark::State &state)
{
    TEditorForm *ed = editor(0);
    ed->smeEditor->setText(QStringLiteral("int a = 1; /* a short line of a small C file */\n").repeated(50));
    ed->smeEditor->ExecuteCommand(ecEditorBottom);
    std::unique_ptr<TRecovery> recovery;
    if (state.range(0)) {
        recovery = std::make_unique<TRecovery>(mainWindow(), scratch().filePath("recovery"));
        TRecovery::Watch(mainWindow(), ed);
    }
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    for (auto _ : state) {
        QApplication::sendEvent(ed->smeEditor, &letter);
        QApplication::sendEvent(ed->smeEditor, &back);
        QCoreApplication::processEvents();  // delivers the edit notice the recovery listens to
    }
    state.SetItemsProcessed(2 * state.iterations());
    ed->SetModified(false);
}
BENCHMARK(BM_KeystrokeRecovery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
