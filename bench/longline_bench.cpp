// SPDX-License-Identifier: GPL-3.0-or-later
// A file of one very long line in the main window: the CPU time of opening it up to the first idle
// moment after the window painted, and of a typed letter and its deletion in the middle and at the
// end of the line, each painted before the next. Checks that the text, what scripts read of it
// and the file saved from it stay as they were.
//
//   longline_bench [MEGABYTES] [KEYS]     default 10 MB, 200 letters at each place
//
// The platform is the environment's (offscreen, or xcb under Xvfb).
#include "app/mainwindow.h"
#include "window_support.h"
#include "editor/editorwindow.h"
#include "lisp/lisp.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Words of C-like text with blanks between them, and a few two-byte letters.
QByteArray longLine(qsizetype bytes)
{
    static const char *words[] = {"int", "value", "total", "for", "(i = 0;", "x[i]", "+=", "return",
                                  "/* note */", "foo_bar", "42;", "{", "}", "p\xc5\x99\xc3\xadklad"};
    QRandomGenerator random(1);
    QByteArray line;
    line.reserve(bytes + 16);
    while (line.size() < bytes) {
        line += words[random.bounded(int(std::size(words)))];
        line += ' ';
    }
    line.truncate(bytes);
    while ((uchar(line.back()) & 0xC0) != 0)  // no character cut in half at the end
        line.chop(1);
    return line + '\n';
}

// User and system CPU seconds of the process so far.
std::pair<double, double> userSystem()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return {ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6, ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6};
}

double typeAt(EditComponent *c, TEditorForm *ed, int column, int keys)
{
    ed->MoveCaret(column, 1);
    waitIdle();
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    const double t0 = cpuSeconds();
    for (int i = 0; i < keys; ++i) {
        QApplication::sendEvent(c, &letter);
        QApplication::processEvents();  // paints what the key changed
        QApplication::sendEvent(c, &back);
        QApplication::processEvents();
    }
    waitIdle();
    return (cpuSeconds() - t0) / (2 * keys);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 10;
    const int keys = argc > 2 ? std::atoi(argv[2]) : 200;
    QTemporaryDir dir;
    const QByteArray text = longLine(qsizetype(megabytes * 1024 * 1024));
    const QString path = dir.filePath(QStringLiteral("line.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 2;
    }
    TfrmMain *w = newBenchWindow();

    const auto [user0, system0] = userSystem();
    TEditorForm *ed = w->OpenFile(path);
    if (!ed || ed->LoadFailed())
        return 2;
    ed->SubWindow()->showMaximized();
    waitIdle();
    const auto [user1, system1] = userSystem();
    EditComponent *c = ed->Editor();
    const int chars = int(QString::fromUtf8(text).size()) - 1;
    const double middle = typeAt(c, ed, chars / 2, keys);
    const double end = typeAt(c, ed, chars + 1, keys);
    const int endX = ed->CaretX();

    bool right = c->documentBytes() == text;
    right = right && evalNumber(w, "(editor-get-line-count)") == 1;
    right = right && evalNumber(w, "(str-length (editor-get-line 0))") == text.size() - 1;
    const QString copy = dir.filePath(QStringLiteral("copy.txt"));
    right = right && ed->SaveTo(copy);
    QFile saved(copy);
    right = right && saved.open(QIODevice::ReadOnly) && saved.readAll() == text;
    right = right && endX == chars + 1;
    // The system part is mostly the kernel clearing the pages of the document's fresh buffers.
    std::printf("%.0f MB line: open %.3f s CPU to the first idle moment (user %.3f, system %.3f); a key %.0f us in "
                "the middle, %.0f us at the end (painted); text, lines, caret and saved file %s\n",
                megabytes, user1 - user0 + system1 - system0, user1 - user0, system1 - system0, middle * 1e6,
                end * 1e6, right ? "right" : "WRONG");
    return right ? 0 : 1;
}
