// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the editing component: opening a 100 MB C file against QScintilla taking the
// same bytes, editing at the end of it, and the cost of the key table and CommandProcessor
// over QScintilla's own key handling.
//
//   toolkit_bench [--file PATH] [google benchmark options]
//
// The file (2,000,000 lines, about 100 MB) is made on first use. Opening is measured in
// child processes so that each has its own peak memory.
#include "toolkit/editcomponent.h"

#include <benchmark/benchmark.h>
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString benchFile = QStringLiteral("/tmp/wox_bench_100mb.c");

void makeFile(const QString &path)
{
    QFile f(path);
    if (f.exists() && f.size() > 90'000'000)
        return;
    std::fprintf(stderr, "writing %s ...\n", qPrintable(path));
    f.open(QIODevice::WriteOnly);
    QByteArray chunk;
    for (int i = 0; i < 2'000'000; ++i) {
        switch (i % 4) {
        case 0: chunk += "static int function_" + QByteArray::number(i) + "(int a, int b)\n"; break;
        case 1: chunk += "{   /* ------------------------------------------------------------- */\n"; break;
        case 2: chunk += "    return a * " + QByteArray::number(i) + " + b; /* a comment to fill the line out to about fifty bytes */\n"; break;
        default: chunk += "}\n";
        }
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

// Child process: open the file one way, print the seconds it took.
int loadChild(const char *how, const char *path)
{
    QElapsedTimer t;
    if (!std::strcmp(how, "component")) {
        EditComponent ed;
        t.start();
        const TextFileResult r = ed.loadFile(QString::fromLocal8Bit(path));
        const double s = t.nsecsElapsed() / 1e9;
        std::printf("%f %d\n", s, r.ok ? ed.lineCount() : -1);
    } else if (!std::strcmp(how, "qscintilla")) {
        QsciScintilla ed;
        t.start();
        QFile f(QString::fromLocal8Bit(path));
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        ed.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
        ed.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)bytes.size(), bytes.constData());
        ed.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
        const double s = t.nsecsElapsed() / 1e9;
        std::printf("%f %ld\n", s, ed.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    } else {  // empty: the memory of the process without a document
        QsciScintilla ed;
        std::printf("0 0\n");
    }
    return 0;
}

struct ChildResult {
    double seconds = 0;
    long peakKb = 0;
};

ChildResult runChild(const char *how)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        const std::string file = benchFile.toStdString();
        execl("/proc/self/exe", "toolkit_bench", "--load-child", how, file.c_str(), (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    char buf[128] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status;
    rusage ru;
    wait4(pid, &status, 0, &ru);
    ChildResult r;
    if (n > 0)
        r.seconds = std::atof(buf);
    r.peakKb = ru.ru_maxrss;
    return r;
}

void compareOpening()
{
    const double mb = QFile(benchFile).size() / 1e6;
    const ChildResult empty = runChild("empty");
    ChildResult comp{1e9, 0}, base{1e9, 0};
    for (int i = 0; i < 3; ++i) {  // best of three against the noise of a shared machine
        const ChildResult c = runChild("component"), b = runChild("qscintilla");
        if (c.seconds < comp.seconds) comp = c;
        if (b.seconds < base.seconds) base = b;
    }
    const double compMb = (comp.peakKb - empty.peakKb) / 1024.0, baseMb = (base.peakKb - empty.peakKb) / 1024.0;
    std::printf("Opening %.1f MB (best of 3):\n", mb);
    std::printf("  EditComponent::loadFile      %7.3f s   peak memory above an empty editor %7.1f MB\n", comp.seconds, compMb);
    std::printf("  QScintilla, same bytes       %7.3f s   peak memory above an empty editor %7.1f MB\n", base.seconds, baseMb);
    std::printf("  time ratio %.2f (goal <= 1.5)   memory / file size %.2f (goal <= 3)\n\n",
                comp.seconds / base.seconds, compMb / mb);
}

// What an editor window does after every command: refresh its caret panel and undo button.
class CaretPanelWatch : public EditComponentListener
{
public:
    explicit CaretPanelWatch(EditComponent &ed) : ed(ed) { ed.setListener(this); }
    void commandProcessed(EditCommand, char32_t, const EditCommandData &) override
    {
        benchmark::DoNotOptimize(ed.caretX() + ed.caretY() + ed.canUndo());
    }

private:
    EditComponent &ed;
};

EditComponent *bigEditor()
{
    static EditComponent *ed = [] {
        auto *e = new EditComponent;
        e->loadFile(benchFile);
        e->ExecuteCommand(ecEditorBottom);
        static CaretPanelWatch watch(*e);
        return e;
    }();
    return ed;
}

// Typing a character and deleting it again, so the line stays the same length: a line that
// grows with every iteration would measure the layout of ever longer lines instead.
void BM_TypeAndDeleteCharAtEndOf100MB(benchmark::State &state)
{
    EditComponent *ed = bigEditor();
    for (auto _ : state) {
        ed->CommandProcessor(ecChar, U'x');
        ed->CommandProcessor(ecDeleteLastChar);
    }
}
BENCHMARK(BM_TypeAndDeleteCharAtEndOf100MB)->Unit(benchmark::kMicrosecond);

void BM_MoveCaretAtEndOf100MB(benchmark::State &state)
{
    EditComponent *ed = bigEditor();
    bool left = true;
    for (auto _ : state) {
        ed->CommandProcessor(left ? ecLeft : ecRight);
        left = !left;
    }
}
BENCHMARK(BM_MoveCaretAtEndOf100MB)->Unit(benchmark::kMicrosecond);

void BM_LineCountOf100MB(benchmark::State &state)
{
    EditComponent *ed = bigEditor();
    for (auto _ : state)
        benchmark::DoNotOptimize(ed->lineCount());
}
BENCHMARK(BM_LineCountOf100MB)->Unit(benchmark::kMicrosecond);

// One key press and its undo, sent as key events: through our key table and command
// processing, or through QScintilla's own key handling.
template <class Editor>
void keystrokes(benchmark::State &state, Editor &ed)
{
    ed.setText(QStringLiteral("int a = 1; /* a short line of a small C file */\n").repeated(50));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    for (auto _ : state) {
        QApplication::sendEvent(&ed, &letter);
        QApplication::sendEvent(&ed, &back);
    }
}

void BM_KeystrokeThroughKeyTable(benchmark::State &state)
{
    // A window that hears of every command before it runs and shows the caret after it.
    class Watch : public EditComponentListener
    {
    public:
        explicit Watch(EditComponent &ed) : ed(ed) { ed.setListener(this); }
        void commandProcessing(EditCommand &c, char32_t &, EditCommandData &) override { benchmark::DoNotOptimize(c); }
        void commandProcessed(EditCommand, char32_t, const EditCommandData &) override
        {
            benchmark::DoNotOptimize(ed.caretX() + ed.caretY());
        }
        EditComponent &ed;
    };
    EditComponent ed;
    Watch watch(ed);
    keystrokes(state, ed);
    ed.setListener(nullptr);
}
BENCHMARK(BM_KeystrokeThroughKeyTable)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeQScintillaOwn(benchmark::State &state)
{
    QsciScintilla ed;
    keystrokes(state, ed);
}
BENCHMARK(BM_KeystrokeQScintillaOwn)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && !std::strcmp(argv[1], "--load-child")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return loadChild(argv[2], argv[3]);
    }
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--file"))
            benchFile = QString::fromLocal8Bit(argv[i + 1]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    makeFile(benchFile);
    compareOpening();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
