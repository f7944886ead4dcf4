// SPDX-License-Identifier: GPL-3.0-or-later
// editorconfig.cpp - libeditorconfig finds and reads the files; here its names and values become
// the program's.
#include "base/editorconfig.h"

#include <editorconfig/editorconfig.h>

#include <charconv>
#include <cstring>

namespace base {

namespace {

// A positive number, or nothing.
std::optional<int> number(const char* value)
{
    // The whole text must be digits: "12px" stops before end, "" gives an error, and a number too
    // large for int is out of range. All of these, like 0 and negatives, come back as nullopt.
    int n = 0;
    const char* end = value + std::strlen(value);
    const auto r = std::from_chars(value, end, n);
    if (r.ec != std::errc() || r.ptr != end || n <= 0)
        return std::nullopt;
    return n;
}

// Anything but the two exact words is nullopt, which leaves the property absent rather than false.
std::optional<bool> flag(const char* value)
{
    if (!std::strcmp(value, "true"))
        return true;
    if (!std::strcmp(value, "false"))
        return false;
    return std::nullopt;
}

// Turns one name and value into a field of c; names not listed here are ignored. The value is
// converted or compared, not kept as a pointer, so c stays usable after the library's handle is
// gone.
void take(EditorConfig& c, const char* name, const char* value)
{
    // libeditorconfig gives names and the values of the known properties in lower case.
    if (!std::strcmp(name, "indent_style")) {
        if (!std::strcmp(value, "tab"))
            c.indentWithTabs = true;
        else if (!std::strcmp(value, "space"))
            c.indentWithTabs = false;
    } else if (!std::strcmp(name, "indent_size")) {
        c.indentSize = number(value);
    } else if (!std::strcmp(name, "tab_width")) {
        c.tabWidth = number(value);
    } else if (!std::strcmp(name, "end_of_line")) {
        if (!std::strcmp(value, "lf"))
            c.endOfLine = LineEnd::LF;
        else if (!std::strcmp(value, "crlf"))
            c.endOfLine = LineEnd::CRLF;
        else if (!std::strcmp(value, "cr"))
            c.endOfLine = LineEnd::CR;
    } else if (!std::strcmp(name, "charset")) {
        // Set for every charset value, so the flag cannot be true beside an encoding other than
        // UTF-8. "utf-8-bom" is handled here because it is not a name EncodingByName knows.
        c.charsetBom = !std::strcmp(value, "utf-8-bom");
        if (c.charsetBom)
            c.charset = TextEncoding::Utf8;
        else if (!std::strcmp(value, "latin1"))
            c.charset = TextEncoding::Iso8859_1;
        else
            c.charset = EncodingByName(value);  // utf-8, utf-16le, utf-16be, and the others we know
    } else if (!std::strcmp(name, "trim_trailing_whitespace")) {
        c.trimTrailingWhitespace = flag(value);
    } else if (!std::strcmp(name, "insert_final_newline")) {
        c.insertFinalNewline = flag(value);
    } else if (!std::strcmp(name, "max_line_length")) {
        // 0 can come from "off" alone: number() refuses a written 0, so that leaves the property
        // absent.
        c.maxLineLength = !std::strcmp(value, "off") ? std::optional<int>(0) : number(value);
    }
}

}  // namespace

bool EditorConfig::empty() const
{
    // charsetBom needs no test of its own, as take() sets charset whenever it sets the flag to
    // true.
    return !indentWithTabs && !indentSize && !tabWidth && !endOfLine && !charset && !trimTrailingWhitespace &&
           !insertFinalNewline && !maxLineLength;
}

EditorConfigResult ReadEditorConfig(const std::string& absolutePath)
{
    EditorConfigResult result;
    editorconfig_handle h = editorconfig_handle_init();
    if (!h) {
        result.error = "no memory";
        return result;
    }
    // The sign of the result tells the kind of failure: above zero it is the line of a file that
    // could not be parsed, below zero an error of the library with a message of its own.
    const int r = editorconfig_parse(absolutePath.c_str(), h);
    if (r != 0) {
        if (r > 0) {
            const char* file = editorconfig_handle_get_err_file(h);
            // Copied into the result before the handle, which owns the text, is destroyed.
            result.errorFile = file ? file : "";
            result.error = "line " + std::to_string(r);
        } else {
            const char* message = editorconfig_get_error_msg(r);
            result.error = message ? message : "error " + std::to_string(r);
        }
        // Every way out after a successful init has to destroy the handle; this one leaves config
        // empty.
        editorconfig_handle_destroy(h);
        return result;
    }
    const int n = editorconfig_handle_get_name_value_count(h);
    for (int i = 0; i < n; ++i) {
        const char* name = nullptr;
        const char* value = nullptr;
        // The pointers belong to the handle, so take() must be done with them before it is
        // destroyed below.
        editorconfig_handle_get_name_value(h, i, &name, &value);
        if (name && value)
            take(result.config, name, value);
    }
    editorconfig_handle_destroy(h);
    return result;
}

}  // namespace base
