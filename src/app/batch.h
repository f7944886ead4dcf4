// SPDX-License-Identifier: GPL-3.0-or-later
// Batch runs: the whole editor without a window, one script, then the end.
#pragma once

// wox --batch [--timeout SECONDS] [--] SCRIPT [FILE...] (parsed already): start-up as usual (trusted code only),
// FILEs opened as command-line files, then SCRIPT loaded and run. Every console line also goes to
// standard output, message boxes to standard error; every other modal dialog is closed as
// cancelled. Exit status: 0 when the script gave a value, 1 when not, 2 for wrong arguments,
// 3 when an error ended the run (out of memory, an unexpected exception), 124 when --timeout
// stopped it, 130 after SIGINT, 143 after SIGTERM.
struct TCommandLine;
int RunBatch(const TCommandLine& args, char* argv0);

// The usage text of wox, for --help and wrong arguments.
extern const char* const WoxUsage;

// Ends a batch run after an error nothing can recover from: the message on standard error, then
// exit status 3. Only for batch runs.
[[noreturn]] void BatchFail(const char* message);
