// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the language server client with clangd attached to a 5,000-line C file, against
// the same file with no server: a keystroke (a letter typed and deleted through the command
// processor, the change sent as the editor sends it, or at once; the server's answers read),
// opening the file, and what the client adds to the editor's memory; clangd's own time to first
// diagnostics beside them.
//
//   lsp_bench [google benchmark options]
#include "lsp/lspclient.h"
#include "toolkit/editcomponent.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

QTemporaryDir* project;
QString bigFile, heldFile, openFile;  // the same text: a server knows each file once

void makeProject()
{
    project = new QTemporaryDir;
    const QDir d(project->path());
    bigFile = d.filePath("big.c");
    QFile f(bigFile);
    f.open(QIODevice::WriteOnly);
    f.write("#include <stddef.h>\n\nstruct point { int x, y; };\n\n");
    for (int i = 0; f.pos() >= 0 && i < 1000; ++i)
        f.write("static int function_" + QByteArray::number(i) + "(struct point *p, int b)\n{\n    return p->x * " +
                QByteArray::number(i) + " + b; /* a comment to fill the line out to about fifty bytes */\n}\n\n");
    f.close();
    heldFile = d.filePath("held.c");
    openFile = d.filePath("open.c");
    QFile::copy(bigFile, heldFile);
    QFile::copy(bigFile, openFile);
    QFile cc(d.filePath("compile_commands.json"));
    cc.open(QIODevice::WriteOnly);
    cc.write("[{\"directory\": \"" + d.path().toUtf8() + "\", \"command\": \"cc -c big.c\", \"file\": \"big.c\"}]\n");
}

long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One client with clangd for the whole run, holding one document so that the server stays.
LspClient& client()
{
    static LspClient* c = [] {
        auto* client = new LspClient;
        TLanguageServers servers;
        servers.Servers = {{"clangd", "clangd", {}, {"c", "cpp"}, true}};
        client->setServers(servers);
        return client;
    }();
    return *c;
}

bool waitForDiagnostics(EditComponent& ed, int ms = 120000)
{
    LspDocument* d = client().document(&ed);
    return d && client().wait([d] { return d->diagnosticsCurrent(); }, ms);
}

// Before the benchmarks: clangd's time to first diagnostics, and the memory the client adds.
void report()
{
    auto ed = std::make_unique<EditComponent>();
    ed->loadFile(heldFile);
    QCoreApplication::processEvents();
    const long before = residentKiB();
    QElapsedTimer t;
    t.start();
    client().attach(ed.get(), heldFile);
    const double attachMs = t.nsecsElapsed() / 1e6;
    if (!waitForDiagnostics(*ed)) {
        std::fprintf(stderr, "clangd sent no diagnostics: is it installed?\n");
        std::exit(1);
    }
    const double firstMs = t.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    const long after = residentKiB();
    QProcess version;
    version.start("clangd", {"--version"});
    version.waitForFinished();
    std::printf("%s\n", version.readAllStandardOutput().split('\n').value(0).constData());
    std::printf("document: %lld bytes, %d lines\n", (long long)ed->documentBytes().size(), ed->lineCount());
    std::printf("attach (clangd started; the didOpen follows its handshake): %.2f ms\n", attachMs);
    std::printf("clangd's first diagnostics after: %.0f ms\n", firstMs);
    std::printf("editor's resident memory: %ld KiB before attaching, %ld KiB with the server's answer (+%ld KiB)\n",
                before, after, after - before);
    // A second document of the same size on the running server: what one more document costs.
    auto second = std::make_unique<EditComponent>();
    second->loadFile(bigFile);
    QCoreApplication::processEvents();
    const long secondBefore = residentKiB();
    client().attach(second.get(), bigFile);
    waitForDiagnostics(*second);
    QCoreApplication::processEvents();
    std::printf("a second such document on the running server: +%ld KiB\n", residentKiB() - secondBefore);
    client().detach(second.get());
    ed.release()->setParent(nullptr);  // kept: the server stays for the benchmarks
}

// 0: no server; 1: clangd, the changes going out as in the editor, a moment after the typing;
// 2: clangd, each keystroke's change sent at once (the most it can cost).
void BM_Keystroke(benchmark::State& state)
{
    const bool served = state.range(0) != 0;
    const bool eachAtOnce = state.range(0) == 2;
    EditComponent ed;
    ed.loadFile(bigFile);
    if (served) {
        client().attach(&ed, bigFile);
        waitForDiagnostics(ed);
    }
    const long middle = ed.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2500UL);
    ed.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, middle);
    LspDocument* d = client().document(&ed);
    for (auto _ : state) {
        ed.CommandProcessor(ecChar, U'x');
        ed.CommandProcessor(ecDeleteLastChar);
        if (d && eachAtOnce)
            d->flush();
        QCoreApplication::processEvents();
    }
    state.SetLabel(!served ? "no server" : eachAtOnce ? "clangd, each change sent at once" : "clangd attached");
}
BENCHMARK(BM_Keystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// 0: no server; 1: clangd running, as the window opens the file (the didOpen waits for the event
// loop); 2: the same with the didOpen sent, which the next turn of the event loop does.
void BM_Open(benchmark::State& state)
{
    const bool served = state.range(0) != 0;
    for (auto _ : state) {
        auto ed = std::make_unique<EditComponent>();
        ed->loadFile(openFile);
        if (served)
            client().attach(ed.get(), openFile);
        if (state.range(0) == 2)
            client().serverOf(ed.get())->sendPendingOpens();
        state.PauseTiming();
        ed.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(!served ? "no server" : state.range(0) == 1 ? "clangd running" : "clangd running, didOpen sent");
}
BENCHMARK(BM_Open)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    makeProject();
    report();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    client().stopAll();
    return 0;
}
