// SPDX-License-Identifier: GPL-3.0-or-later
// editorconfig.h - the .editorconfig properties that hold for a file, through libeditorconfig.
#pragma once

#include "base/encoding.h"

#include <optional>
#include <string>

namespace base {

// What the .editorconfig files above a file say of it; a property they do not set, or set to a
// value that means nothing, is absent.
struct EditorConfig {
    std::optional<bool> indentWithTabs;   // indent_style = tab | space
    std::optional<int> indentSize;        // indent_size (= tab: the tab width)
    std::optional<int> tabWidth;          // tab_width
    std::optional<LineEnd> endOfLine;     // end_of_line = lf | crlf | cr
    std::optional<TextEncoding> charset;  // charset = utf-8 | utf-8-bom | latin1 | utf-16le | utf-16be
    bool charsetBom = false;              // utf-8-bom
    std::optional<bool> trimTrailingWhitespace;
    std::optional<bool> insertFinalNewline;
    std::optional<int> maxLineLength;  // max_line_length; 0 for off

    bool empty() const;
};

struct EditorConfigResult {
    EditorConfig config;
    // When a file could not be read: that file's path and what went wrong; nothing of the
    // files is used then.
    std::string errorFile, error;
};

// The properties for the file at the absolute path (it need not exist yet).
EditorConfigResult ReadEditorConfig(const std::string& absolutePath);

}  // namespace base
