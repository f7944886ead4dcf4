// SPDX-License-Identifier: GPL-3.0-or-later
// optionsfile.h — the options kept between runs: one S-expression in a text file.
#pragma once

#include <QString>

class TOptions;
namespace base {
enum class SaveError;
}

// The file holds (SETTINGS-LIST HIGHLIGHT-BY-EXTENSION PART ...), after comment lines that say what
// it is: the fifteen-element list of app-get-options (nil while no options were saved: the file
// keeps only the main window's place then), t or nil, and the settings beyond them, each a part
// (KEY VALUE ...) named by a symbol, such as (match-braces t) or (okno X Y WIDTH HEIGHT MAXIMISED).
// A part the file lacks keeps its default. A part of a key this version does not know is skipped
// on reading and kept on writing, so that a file goes back and forth between versions.
enum class TOptionsFileResult { Missing, Loaded, Damaged };

// The main window between runs: the place and size of its inside (the frame around it left out),
// both of its normal state, and whether it was maximised.
struct TWindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximized = false;
  bool Valid() const { return width > 0 && height > 0; }
  bool operator==(const TWindowPlace&) const = default;
};

// Reads the file into `options`, all or nothing: a file that does not read, has another shape, or
// names a font that is not installed leaves the options as they were and gives Damaged. Messages of
// the reader and of the settings list go to the interpreter's error channel. Missing also when the
// file holds no options. `place`, when given, gets the window's place (none: not Valid); a place of
// another shape is no place and damages nothing.
TOptionsFileResult LoadOptionsFile(TOptions& options, const QString& path, TWindowPlace* place = nullptr);
// Writes the options to the file, replacing it in one step, with the window's place and the parts
// of other versions that the file held; false when it cannot be written, with the save path's
// reason in *error and *sysError when given.
bool SaveOptionsFile(const TOptions& options, const QString& path, base::SaveError* error = nullptr,
                     int* sysError = nullptr);
// Writes the window's place into the file, with everything else as the file held it (no options
// when there is no file). A damaged file is left as it is, so that nothing the user saved is lost:
// false then, as when the file cannot be written.
bool SaveWindowPlace(const TWindowPlace& place, const QString& path, base::SaveError* error = nullptr,
                     int* sysError = nullptr);
