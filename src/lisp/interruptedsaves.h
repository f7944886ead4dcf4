// interruptedsaves.h - what every start does first about saves that a kill or a crash cut short.
#pragma once

#include <string>
#include <vector>

// Rolls back the journals of killed in-place saves and removes the temporaries of killed saves
// (savejournal.h, savepending.h). Gives one line for each thing the user should hear of - a file
// that got its old content back, a journal kept because its file changed since, a journal folder
// that cannot be used - in Czech, with diacritics or (ascii) without; none when there was nothing
// to do. Call it before anything reads the files a save may have left half-written.
std::vector<std::string> LISP_FinishInterruptedSaves(bool ascii);
