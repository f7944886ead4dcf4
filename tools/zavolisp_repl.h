// SPDX-License-Identifier: GPL-3.0-or-later
// zavolisp_repl.h - the interactive loop of zavolisp on a terminal: prompt, line editing, history.
#pragma once

struct LISP_Interpreter;
struct LISP_Object;

// Evaluates an expression read by the caller (null when reading failed), prints its result line
// and tells whether there was a value.
typedef bool (*ZL_EvalPrint)(LISP_Interpreter* interp, LISP_Object* expr);

// Evaluates and prints one expression of an interactive loop (either kind): a Ctrl+C pressed
// before it, at the prompt, stops nothing; one pressed during it ends only this expression.
// Another stop (SIGTERM, the time limit) sets *endLoop. True when the expression gave a value.
bool ZL_EvalInLoop(LISP_Interpreter* interp, ZL_EvalPrint evalPrint, LISP_Object* expr, bool* endLoop);

// Reads expressions from the terminal until end of input (Ctrl+D), each over as many lines as it
// takes, and evaluates them with `evalPrint`. True when every expression gave a value.
bool ZL_TerminalLoop(LISP_Interpreter* interp, ZL_EvalPrint evalPrint);
