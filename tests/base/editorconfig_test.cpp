// SPDX-License-Identifier: GPL-3.0-or-later
// .editorconfig through libeditorconfig: each property's values, sections by file name, files
// further up, and a damaged file.
#include "base/editorconfig.h"

#include "save_fixture.h"

using namespace savetest;

namespace {

// Writes .editorconfig files into a scratch folder, asks ReadEditorConfig about a path below it,
// and compares the settings or the error that come back. One test runs a table of file names over
// two nested configuration files, the other swaps a damaged file for one without sections. The
// upper file begins with root = true, which ends the climb there, so no .editorconfig above the
// scratch folder can change a result.
class EditorConfigTest : public SaveScratch {};

TEST_F(EditorConfigTest, PropertiesOfTheSectionsThatMatch)
{
    writeFile(dir / ".editorconfig", "root = true\n"
                                     "[*]\nindent_style = tab\ntab_width = 8\nend_of_line = crlf\n"
                                     "insert_final_newline = true\n"
                                     "[*.py]\nindent_style = space\nindent_size = 4\ncharset = latin1\n"
                                     "trim_trailing_whitespace = true\nmax_line_length = 99\n"
                                     "[*.md]\ntrim_trailing_whitespace = false\ncharset = utf-8-bom\n"
                                     "max_line_length = off\nend_of_line = CR\n"
                                     "[*.bad]\nindent_size = many\nend_of_line = unix\ninsert_final_newline = yes\n");
    fs::create_directory(dir / "sub");
    // With no root line here the lookup also uses the folder above: sub/b.c takes indent 2 and
    // UTF-16LE from this file and keeps tabs, width 8 and CRLF from [*] there.
    writeFile(dir / "sub" / ".editorconfig", "[*.c]\nindent_size = 2\ncharset = utf-16le\n");
    using base::LineEnd;
    using base::TextEncoding;
    // An empty optional stands for a property that is unset or whose value is not understood.
    // a.bad has no line end although [*] says crlf, because `unix` in the later section replaces
    // it first. max_line_length = off gives 0, which is not the same as unset.
    const struct {
        const char* file;
        std::optional<bool> tabs;
        std::optional<int> indent, tabWidth;
        std::optional<LineEnd> eol;
        std::optional<TextEncoding> charset;
        bool bom;
        std::optional<bool> trim, finalNewline;
        std::optional<int> maxLine;
    } cases[] = {
        // indent_style = tab alone makes the indent the tab width.
        {"a.txt", true, 8, 8, LineEnd::CRLF, std::nullopt, false, std::nullopt, true, std::nullopt},
        {"a.py", false, 4, 8, LineEnd::CRLF, TextEncoding::Iso8859_1, false, true, true, 99},
        {"a.md", true, 8, 8, LineEnd::CR, TextEncoding::Utf8, true, false, true, 0},
        {"a.bad", true, std::nullopt, 8, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt},
        {"sub/b.c", true, 2, 8, LineEnd::CRLF, TextEncoding::Utf16LE, false, std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Only the path is matched against the sections; the files named in the table are not
        // created.
        const base::EditorConfigResult r = base::ReadEditorConfig((dir / c.file).string());
        ASSERT_EQ(r.error, "");
        EXPECT_EQ(r.config.indentWithTabs, c.tabs);
        EXPECT_EQ(r.config.indentSize, c.indent);
        EXPECT_EQ(r.config.tabWidth, c.tabWidth);
        EXPECT_EQ(r.config.endOfLine, c.eol);
        EXPECT_EQ(r.config.charset, c.charset);
        EXPECT_EQ(r.config.charsetBom, c.bom);
        EXPECT_EQ(r.config.trimTrailingWhitespace, c.trim);
        EXPECT_EQ(r.config.insertFinalNewline, c.finalNewline);
        EXPECT_EQ(r.config.maxLineLength, c.maxLine);
    }
}

TEST_F(EditorConfigTest, ADamagedFileIsNamedAndNothingIsUsed)
{
    // The [*] section ahead of the broken lines is well formed, yet its tab indent must not come
    // through either.
    writeFile(dir / ".editorconfig", "root = true\n[*]\nindent_style = tab\n[*.c\nindent_size 4\n");
    const base::EditorConfigResult r = base::ReadEditorConfig((dir / "a.c").string());
    EXPECT_EQ(r.errorFile, (dir / ".editorconfig").string());
    EXPECT_NE(r.error, "");
    EXPECT_TRUE(r.config.empty());

    writeFile(dir / ".editorconfig", "root = true\n");
    EXPECT_TRUE(base::ReadEditorConfig((dir / "a.c").string()).config.empty());
    EXPECT_NE(base::ReadEditorConfig("relative/a.c").error, "");
}

}  // namespace
