// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-window benchmarks, one measurement per process, for scripts that run them side by side
// with other editors (bench/compare-*). Each prints one line of figures and checks its result.
//
//   window_bench replace FILE FIND BY [--hook]
//       opens FILE in the main window, then "Nahradit vše" from the replace dialog; prints the CPU
//       seconds of the replacement up to the next idle moment and the number of replacements.
//       --hook sets a command hook that counts the caret commands it sees.
//   window_bench open FILE HIGHLIGHTER [--end | --end-at=F] [--keys] [--all]
//       opens FILE in the main window with the highlighter (c++, pascal, html, lisp, none, or any
//       language editor-set-language knows, such as python) and ends
//       at the first idle moment after the window painted; --end then also jumps to the end of
//       the text (Ctrl+End) and waits for that paint, and checks that the lines shown then have
//       the colours of styling the whole text in order; --end-at=F jumps once idle time has styled
//       the fraction F of the text; --keys then types at the start, middle and end of the text,
//       also with a paint after every key, and with idle time between those keys;
//       --keys-at=LINE types at that line only; --view shows spaces and tabs, line ends and
//       indentation guides as well;
//       --all waits until idle time has styled the whole text. Prints the CPU seconds to the first
//       idle moment (and of the rest). --memory also prints the resident memory (VmRSS, the peak
//       so far VmHWM, and RssAnon and RssFile) at the first idle moment and, with --all, once
//       styled to the end.
//
//   window_bench find FILE TEXT [--regex]
//       opens FILE, puts the caret at the top and presses "Najít další" in the Find dialog once;
//       prints the CPU and wall seconds of that one search up to the next idle moment and checks
//       that the match selected is the first in the text. --marks=PATTERN with open marks every
//       match of PATTERN in the lines shown (Find's highlighting) before the keys are typed.
//
// The platform is the environment's (QT_QPA_PLATFORM; xcb under Xvfb to count X traffic).
#include "app/mainwindow.h"
#include "window_support.h"
#include "editor/editorwindow.h"
#include "lisp/lisp.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"
#include "app/findreplace.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <sys/resource.h>

namespace {

TfrmMain *mainWindow() { return newBenchWindow(); }

int replaceAll(const QString &path, const QString &find, const QString &by, bool hook)
{
    TfrmMain *w = mainWindow();
    TEditorForm *ed = w->OpenFile(path);
    if (!ed || ed->LoadFailed())
        return 2;
    waitIdle();
    const QString before = ed->Editor()->text();
    const long expected = before.count(find);
    if (hook)
        LISP_Release(LISP_EvalText(w->Interpreter,
            "(progn (setq moves 0) (setq selects 0) (editor-set-command-hook (quote (lambda (c s d) (progn "
            "(cond ((eq c 17) (setq moves (plus moves 1))) ((eq c 117) (setq selects (plus selects 1)))) t)))))"));
    w->ReplaceDialog->SetFindText(find);
    w->ReplaceDialog->SetReplaceText(by);
    w->ReplaceDialog->SetMatchCase(true);
    QElapsedTimer wall;
    wall.start();
    const double t0 = cpuSeconds();
    w->ReplaceDialog->ReplaceEverything();
    waitIdle();
    const double cpu = cpuSeconds() - t0;
    const double seconds = wall.nsecsElapsed() / 1e9;
    QString after = before;
    after.replace(find, by);
    const bool same = ed->Editor()->text() == after;
    std::printf("replace: %.3f s CPU, %.3f s wall, %ld replacements, text %s", cpu, seconds, expected,
                same ? "right" : "WRONG");
    int rc = same ? 0 : 1;
    if (hook) {
        // One caret move to the start, then a move and a selection for every match.
        const long moves = evalNumber(w, "(progn moves)"), selects = evalNumber(w, "(progn selects)");
        const bool all = moves == expected + 1 && selects == expected;
        std::printf(", hook saw %ld moves and %ld selections%s", moves, selects, all ? "" : " (WRONG)");
        if (!all)
            rc = 1;
    }
    std::printf("\n");
    return rc;
}

// "VmRSS N kB, VmHWM M kB, RssAnon A kB, RssFile F kB" of this process, from /proc/self/status.
std::string residentMemory()
{
    std::string out;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            char name[32];
            long kb = 0;
            if (std::sscanf(line, "%31[^:]: %ld kB", name, &kb) == 2 &&
                (!std::strcmp(name, "VmRSS") || !std::strcmp(name, "VmHWM") || !std::strcmp(name, "RssAnon") ||
                 !std::strcmp(name, "RssFile")))
                out += (out.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(kb) + " kB";
        }
        std::fclose(f);
    }
    return out.empty() ? "unknown" : out;
}

std::vector<int> stylesFrom(EditComponent *c, long from)
{
    std::vector<int> styles;
    const long n = c->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (long p = from; p < n; ++p)
        styles.push_back(int(c->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, (unsigned long)p)));
    return styles;
}

int findNext(const QString& path, const QString& text, bool regex)
{
    TfrmMain* w = mainWindow();
    TEditorForm* ed = w->OpenFile(path);
    if (!ed || ed->LoadFailed())
        return 2;
    ed->SubWindow()->showMaximized();
    waitIdle();
    ed->MoveCaret(1, 1);
    waitIdle();
    w->FindDialog->SetFindText(text);
    TFindOptions options;
    options.matchCase = true;
    options.regex = regex;
    w->FindDialog->SetOptions(options);
    QElapsedTimer wall;
    wall.start();
    const double t0 = cpuSeconds();
    w->FindDialog->FindNext();
    waitIdle();
    const double cpu = cpuSeconds() - t0;
    const double seconds = wall.nsecsElapsed() / 1e9;
    const QByteArray bytes = ed->Editor()->documentBytes();
    const long at = regex ? -1 : long(bytes.indexOf(text.toUtf8()));
    const long selected = ed->Editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const bool right = ed->Editor()->selAvail() && (regex || selected == at);
    std::printf("find next: %.3f s CPU, %.3f s wall, match on line %d of %d (%s)\n", cpu, seconds, ed->CaretY(),
                ed->LineCount(), right ? "right" : "WRONG");
    return right ? 0 : 1;
}

int open(const QString& path, const QString& highlighter, double jumpAt, bool typeKeys, long keysAt, bool styleAll,
         bool memory, const QString& marks, bool view)
{
    const bool jumpToEnd = jumpAt >= 0;
    TfrmMain *w = mainWindow();
    // --view: spaces and tabs, line ends and indentation guides shown as well.
    const QString viewed = view ? QStringLiteral(" (editor-set-view 'whitespace t) (editor-set-view 'line-ends t)"
                                                " (editor-set-view 'indent-guides t)")
                               : QString();
    LISP_Release(LISP_EvalText(w->Interpreter, ("(setq editor-on-open-file (quote (progn (editor-set-language \"" +
                                                highlighter + "\")" + viewed + ")))")
                                                   .toUtf8()
                                                   .constData()));
    TEditorForm *ed = w->OpenFile(path);
    if (!ed || ed->LoadFailed())
        return 2;
    ed->SubWindow()->showMaximized();
    waitIdle();
    const double opened = cpuSeconds();
    if (!marks.isEmpty()) {
        TFindOptions options;
        options.regex = true;
        ed->ShowMatches(marks, options);
        waitIdle();
    }
    if (memory)
        std::printf("memory at the first idle moment: %s\n", residentMemory().c_str());
    double jumped = 0;
    EditComponent *c = ed->Editor();
    long shownFrom = -1, styledAtJump = 0;
    std::vector<int> shown;
    if (jumpToEnd) {
        const long n = c->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        while (c->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) < long(jumpAt * double(n)))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        styledAtJump = c->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        const double t0 = cpuSeconds();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(ed->Editor(), &key);
        waitIdle();
        jumped = cpuSeconds() - t0;
        shownFrom = c->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
            (unsigned long)c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
        shown = stylesFrom(c, shownFrom);
    }
    if (styleAll) {
        // Idle time goes on styling forward until the whole text has its colours.
        const double t0 = cpuSeconds();
        const long n = c->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        while (c->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) < n)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("styled to the end in %.3f s CPU of idle time\n", cpuSeconds() - t0);
        if (memory)
            std::printf("memory once styled to the end: %s\n", residentMemory().c_str());
    }
    if (typeKeys) {
        // A typed letter and its deletion, 500 times, at the start, in the middle and at the end.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        const long lines = c->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
        std::vector<long> at{0L, lines / 2, lines - 2};
        if (keysAt > 0)
            at = {std::min(keysAt, lines) - 1};
        for (long line : at) {
            ed->MoveCaret(5, int(line) + 1);
            waitIdle();
            const double t0 = cpuSeconds();
            for (int i = 0; i < 500; ++i) {
                QApplication::sendEvent(c, &letter);
                QApplication::sendEvent(c, &back);
            }
            const double keys = cpuSeconds() - t0;
            // The same with the window painted after every key, as when typing by hand.
            const double t1 = cpuSeconds();
            for (int i = 0; i < 100; ++i) {
                QApplication::sendEvent(c, &letter);
                c->viewport()->repaint();
                QApplication::sendEvent(c, &back);
                c->viewport()->repaint();
            }
            const double painted = cpuSeconds() - t1;
            // And with the event loop run between keys, so that idle time goes on styling the text
            // (as long as it is not styled to its end); only the keys and their paints are counted.
            // The whole turn of the loop is counted too: what a key leaves to do after it (marking
            // the matches of a search again) runs there.
            double between = 0, turn = 0;
            for (int i = 0; i < 200; ++i) {
                const double t2 = cpuSeconds();
                QApplication::sendEvent(c, i % 2 ? &back : &letter);
                c->viewport()->repaint();
                between += cpuSeconds() - t2;
                QCoreApplication::processEvents();
                turn += cpuSeconds() - t2;
            }
            std::printf(
                "keys at line %ld: %.1f us CPU a key, %.1f us with its paint, %.1f us with idle time between keys"
                " (%.1f us with the loop's turn)\n",
                line + 1, keys / 1000 * 1e6, painted / 200 * 1e6, between / 200 * 1e6, turn / 200 * 1e6);
        }
    }
    const long length = c->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long firstShown = c->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
        (unsigned long)c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    const long styled = c->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    std::printf("open: %.3f s CPU to the first idle moment", opened);
    bool right = true;
    if (jumpToEnd) {
        // The colours shown right after the jump against those of styling everything in order.
        if (c->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) < length)
            c->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
        right = shown == stylesFrom(c, shownFrom);
        long coloured = 0;
        for (int s : shown)
            coloured += s != 0;
        std::printf(", Ctrl+End (styled to %ld then) %.3f s, %zu bytes shown, %ld not in the default style, colours %s",
                    styledAtJump, jumped, shown.size(), coloured, right ? "right" : "WRONG");
    }
    std::printf(", %ld bytes, styled to %ld, first shown at %ld\n", length, styled, firstShown);
    return length > 0 && right ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() > 2)
        args[2] = QFileInfo(args[2]).absoluteFilePath();  // the window runs in a folder of its own
    if (args.size() >= 5 && args[1] == QLatin1String("replace"))
        return replaceAll(args[2], args[3], args[4], args.contains(QStringLiteral("--hook")));
    if (args.size() >= 4 && args[1] == QLatin1String("open"))
    {
        double jumpAt = args.contains(QStringLiteral("--end")) ? 0 : -1;
        long keysAt = 0;
        QString marks;
        for (const QString &a : args) {
            if (a.startsWith(QLatin1String("--marks=")))
                marks = a.mid(8);
            if (a.startsWith(QLatin1String("--end-at=")))
                jumpAt = a.mid(9).toDouble();
            if (a.startsWith(QLatin1String("--keys-at=")))
                keysAt = a.mid(10).toLong();
        }
        return open(args[2], args[3], jumpAt, args.contains(QStringLiteral("--keys")) || keysAt > 0, keysAt,
                    args.contains(QStringLiteral("--all")), args.contains(QStringLiteral("--memory")), marks,
                    args.contains(QStringLiteral("--view")));
    }
    if (args.size() >= 4 && args[1] == QLatin1String("find"))
        return findNext(args[2], args[3], args.contains(QStringLiteral("--regex")));
    std::fprintf(stderr,
                 "usage: window_bench replace FILE FIND BY [--hook] | open FILE HIGHLIGHTER [--end | --end-at=F] "
                 "[--keys | --keys-at=LINE] [--all] [--memory] [--marks=PATTERN] [--view] | find FILE TEXT [--regex]\n");
    return 2;
}
