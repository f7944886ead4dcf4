// SPDX-License-Identifier: GPL-3.0-or-later
// optionsfile.h — the options kept between runs: one S-expression in a text file.
#pragma once

#include <QString>

class TOptions;
namespace base {
enum class SaveError;
}

// The file holds (SETTINGS-LIST HIGHLIGHT-BY-EXTENSION LANGUAGE-SERVERS): the fifteen-element list of
// app-get-options, t or nil, and the language servers (TLanguageServers::GetList, written only when they
// are not the defaults), after comment lines that say what it is.
enum class TOptionsFileResult { Missing, Loaded, Damaged };

// Reads the file into `options`, all or nothing: a file that does not read, has another shape, or
// names a font that is not installed leaves the options as they were and gives Damaged. Messages of
// the reader and of the settings list go to the interpreter's error channel.
TOptionsFileResult LoadOptionsFile(TOptions& options, const QString& path);
// Writes the options to the file, replacing it in one step; false when it cannot be written, with
// the save path's reason in *error and *sysError when given.
bool SaveOptionsFile(const TOptions& options, const QString& path, base::SaveError* error = nullptr,
                     int* sysError = nullptr);
