// Batch runs: the whole editor without a window, one script, then the end.
#pragma once

// wox --batch SCRIPT [FILE...]: start-up as usual (autoload.lsp included), FILEs opened as
// command-line files, then SCRIPT loaded and run. Every console line also goes to standard output,
// message boxes to standard error. Returns 0 when the script gave a value, 1 when not.
int RunBatch(int argc, char* argv[]);
