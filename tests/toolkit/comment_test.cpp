// SPDX-License-Identifier: GPL-3.0-or-later
// comment_test.cpp — ecToggleComment: line and block comments of the selected lines, one undo step.
#include "editfixture.h"

#include <QTest>

namespace {

struct CommentCase {
    const char *line, *blockStart, *blockEnd;  // the language's syntax
    const char *before, *after;                // marked up as in editfixture.h
};

// clang-format off
const CommentCase commentCases[] = {
    // The caret's line alone, commented and uncommented (one space after the mark goes too).
    {"#", nullptr, nullptr, "a|b\nc\n", "# a|b\nc\n"},
    {"#", nullptr, nullptr, "# a|b\nc\n", "a|b\nc\n"},
    {"#", nullptr, nullptr, "#a|b\n", "a|b\n"},
    // Selected lines: the mark at their smallest indent; blank lines stay blank.
    {"//", nullptr, nullptr, "^  if (x)\n\n    y();\n|z\n", "^  // if (x)\n\n  //   y();\n|z\n"},
    // Uncommented only when every line with text is; a mixed selection gets a second mark.
    {"//", nullptr, nullptr, "^  // if (x)\n\n  //   y();|\n", "^  if (x)\n\n    y();|\n"},
    {"--", nullptr, nullptr, "^-- a\nb|\n", "^-- -- a\n-- b|\n"},
    // A mark that ends in a space is written once and found without it.
    {"REM ", nullptr, nullptr, "|echo\n", "REM |echo\n"},
    {"REM ", nullptr, nullptr, "REM|echo\n", "|echo\n"},
    // An empty line alone gets the mark.
    {"#", nullptr, nullptr, "a\n|\n", "a\n# |\n"},
    // Block comments for languages without line comments, around the lines' text.
    {nullptr, "/*", "*/", "^a {}\nb {}|\n", "^/* a {}\nb {} */|\n"},
    {nullptr, "/*", "*/", "^/* a {}\nb {} */|\n", "^a {}\nb {}|\n"},
    {nullptr, "<!--", "-->", "  <a/>|\n", "  <!-- <a/> -->|\n"},
    {nullptr, "<!--", "-->", "  <!--<a/>-->|\n", "  <a/>|\n"},
    // No comment syntax: nothing changes.
    {nullptr, nullptr, nullptr, "a|b\n", "a|b\n"},
    // UTF-8 before the caret.
    {"#", nullptr, nullptr, "  žluť|\n", "  # žluť|\n"},
};
// clang-format on

class CommentTest : public EditorTest {};

}  // namespace

TEST_F(CommentTest, TogglesInOneUndoStep)
{
    for (const CommentCase& c : commentCases) {
        SCOPED_TRACE(c.before);
        ed->setCommentSyntax(c.line, c.blockStart, c.blockEnd);
        set(QString::fromUtf8(c.before));
        ed->CommandProcessor(ecToggleComment);
        EXPECT_EQ(get(), QString::fromUtf8(c.after));
        const bool changed = QString::fromUtf8(c.before) != QString::fromUtf8(c.after);
        EXPECT_EQ(ed->canUndo(), changed);
        ed->CommandProcessor(ecUndo);
        EXPECT_EQ(ed->text(), QString::fromUtf8(c.before).remove('|').remove('^'));
    }
}

// Twice is the text it was, and Ctrl+/ is the command.
TEST_F(CommentTest, CtrlSlashTogglesBackAndForth)
{
    ed->setCommentSyntax("#", nullptr, nullptr);
    set("^one\n  two\n|three\n");
    QTest::keyClick(ed.get(), Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(get(), "^# one\n#   two\n|three\n");
    QTest::keyClick(ed.get(), Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(get(), "^one\n  two\n|three\n");
}
