// SPDX-License-Identifier: GPL-3.0-or-later
// zavolisp_repl.cpp - the terminal loop of zavolisp, on libedit (BSD licence): a prompt, Emacs-style
// line editing and a history kept in $XDG_DATA_HOME/wox/zavolisp_history.
#include "zavolisp_repl.h"

#include "base/privatefolder.h"
#include "lisp/interactive.h"
#include "lisp/lisp.h"
#include "lisp/stopsignals.h"

#include <editline/readline.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static const char promptFirst[] = "zavolisp> ";
static const char promptMore[] = "      ..> ";

// Skips white space and comments; the position of the next expression, at the NUL when none.
static const char* skipBlank(const char* p)
{
    for (;;) {
        if (*p == '#')
            while (*p && *p != '\n')
                ++p;
        else if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        else
            return p;
    }
}

bool ZL_EvalInLoop(LISP_Interpreter* interp, ZL_EvalPrint evalPrint, LISP_Object* expr, bool* endLoop)
{
    if (LISP_StopCause() == SIGINT) {
        LISP_ForgetStopCause();
        LISP_ClearInterrupt();
    }
    bool ok = evalPrint(interp, expr);
    if (LISP_StopCause() == SIGINT)
        LISP_ForgetStopCause();
    else if (LISP_StopCause())
        *endLoop = true;
    return ok;
}

// $XDG_DATA_HOME/wox/zavolisp_history (default ~/.local/share/wox/...); empty without a home, or
// when the folder is not the user's own private one (root running with a user's data folder, a
// link): the history is then neither read nor written, and that is said once.
static std::string historyPath()
{
    std::string base;
    const char* data = getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        base = data;
    else if (const char* home = getenv("HOME"))
        base = std::string(home) + "/.local/share";
    else
        return {};
    const std::string dir = base + "/wox";
    int sys = 0;
    const base::FolderError error = base::MakePrivateFolder(dir, &sys);
    if (error != base::FolderError::None) {
        const char* why = error == base::FolderError::NotFolder ? "it is a link or not a folder"
                          : error == base::FolderError::NotOwned ? "it belongs to another user"
                                                                 : strerror(sys);
        fprintf(stderr, "zavolisp: no history kept: cannot use the folder %s: %s\n", dir.c_str(), why);
        return {};
    }
    return dir + "/zavolisp_history";
}

// The line editor reads keys in raw mode, but only from a moment after it has shown its prompt;
// outside it the terminal would be in its normal line mode, where a Ctrl+D typed during an
// evaluation, or right after the prompt appears, is taken by the terminal as an end of line and
// reaches the line editor as a NUL character, so that it is lost. Between lines the terminal
// therefore hands keys over as they are typed, without echo: the line editor gets them, Ctrl+D
// included, when it reads. Ctrl+C still sends SIGINT.
class KeysKept {
public:
    KeysKept() : kept(tcgetattr(STDIN_FILENO, &lineMode) == 0) { keep(); }
    ~KeysKept()
    {
        if (kept)
            tcsetattr(STDIN_FILENO, TCSANOW, &lineMode);
    }
    void keep()
    {
        if (!kept)
            return;
        termios t = lineMode;
        t.c_lflag &= ~tcflag_t(ICANON | ECHO);
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }

private:
    termios lineMode;
    bool kept;
};

bool ZL_TerminalLoop(LISP_Interpreter* interp, ZL_EvalPrint evalPrint)
{
    setlocale(LC_CTYPE, "");  // lets the line editor move over UTF-8 characters whole
    // The line editor takes the terminal's mode now as the one to restore after each line.
    rl_initialize();
    KeysKept keys;
    using_history();
    stifle_history(LISP_HistorySize);
    const std::string history = historyPath();
    if (!history.empty())
        read_history(history.c_str());

    bool allOk = true, stopped = false;
    std::string pending;
    for (;;) {
        char* line = readline(pending.empty() ? promptFirst : promptMore);
        keys.keep();
        if (!line)
            break;
        pending += line;
        pending += '\n';
        free(line);
        if (!LISP_InputComplete(pending.c_str()))
            continue;
        const std::string entry = LISP_HistoryEntry(pending);
        if (!entry.empty())
            add_history(entry.c_str());
        // Every expression the lines hold, in order; after one that does not read, the rest goes.
        LISP_ReaderChar reader(pending.c_str());
        for (;;) {
            reader.pos = skipBlank(reader.pos);
            if (!*reader.pos)
                break;
            LISP_Object* expr = LISP_Read(&reader);
            if (reader.pushed >= 0) {
                --reader.pos;  // the character the reader gave back
                reader.pushed = -1;
            }
            allOk = ZL_EvalInLoop(interp, evalPrint, expr, &stopped) && allOk;
            if (!expr || stopped)
                break;
        }
        pending.clear();
        if (stopped)
            break;
    }
    fputc('\n', stdout);
    if (!history.empty())
        write_history(history.c_str());
    return allOk;
}
