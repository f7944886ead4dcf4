// zavolisp_repl.cpp - the terminal loop of zavolisp, on libedit (BSD licence): a prompt, Emacs-style
// line editing and a history kept in $XDG_DATA_HOME/wox/zavolisp_history.
#include "zavolisp_repl.h"

#include "lisp/lisp.h"
#include "lisp/stopsignals.h"

#include <editline/readline.h>
#include <sys/stat.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

static const char promptFirst[] = "zavolisp> ";
static const char promptMore[] = "      ..> ";
static const int historySize = 500;

bool ZL_Complete(const char* text)
{
    int depth = 0;
    bool inString = false, quoteOpen = false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (inString) {
            if (c == '\\' && p[1])
                ++p;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '#') {
            while (p[1] && p[1] != '\n')
                ++p;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        quoteOpen = c == '\'';
        if (c == '"')
            inString = true;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
    }
    return !inString && !quoteOpen && depth <= 0;
}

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

// $XDG_DATA_HOME/wox/zavolisp_history (default ~/.local/share/wox/...); empty without a home.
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
    std::string dir = base + "/wox";
    mkdir(base.c_str(), 0755);  // the usual case is that both exist
    mkdir(dir.c_str(), 0755);
    return dir + "/zavolisp_history";
}

// One history entry per expression: its lines joined, so it comes back whole for editing. Comments
// are left out, as on one line they would swallow what follows them.
static void remember(const std::string& text)
{
    std::string entry;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString && c == '\\' && i + 1 < text.size()) {
            entry += c;
            c = text[++i];
        } else if (c == '"') {
            inString = !inString;
        } else if (!inString && c == '#') {
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
            continue;
        }
        entry += c == '\n' && !inString ? ' ' : c;
    }
    while (!entry.empty() && entry.back() == ' ')
        entry.pop_back();
    if (!entry.empty())
        add_history(entry.c_str());
}

bool ZL_TerminalLoop(LISP_Interpreter* interp, ZL_EvalPrint evalPrint)
{
    setlocale(LC_CTYPE, "");  // lets the line editor move over UTF-8 characters whole
    using_history();
    stifle_history(historySize);
    const std::string history = historyPath();
    if (!history.empty())
        read_history(history.c_str());

    bool allOk = true, stopped = false;
    std::string pending;
    for (;;) {
        char* line = readline(pending.empty() ? promptFirst : promptMore);
        if (!line)
            break;
        pending += line;
        pending += '\n';
        free(line);
        if (!ZL_Complete(pending.c_str()))
            continue;
        remember(pending);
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
            // Ctrl+C pressed at the prompt stops nothing that comes later.
            if (LISP_StopCause() == SIGINT) {
                LISP_ForgetStopCause();
                LISP_ClearInterrupt();
            }
            allOk = evalPrint(interp, expr) && allOk;
            if (LISP_StopCause() == SIGINT)
                LISP_ForgetStopCause();  // it ended this expression only
            else if (LISP_StopCause())
                stopped = true;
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
