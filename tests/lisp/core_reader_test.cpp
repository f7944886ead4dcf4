// SPDX-License-Identifier: GPL-3.0-or-later
// core_reader_test.cpp - reading S-expressions: text -> console lines -> structure read.
#include "core_fixture.h"

#include "lisp/internal.h"

#include <cstdio>
#include <cstring>

namespace {

// One row pairs an input with both things a read can produce: printed is compared with the compact
// print of the result, lines with what the console received. A row may leave printed to be filled
// in by allReadCases.
struct ReadCase {
    std::string text;
    const char* printed;  // compact print of what was read, or "<none>"
    Lines lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. A failing row then shows its input text instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.text; }

class ReadTable : public LispTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTable, ReadsOrReports)
{
    const ReadCase& c = GetParam();
    LISP_Object* r = LISP_ReadText(c.text.c_str());
    EXPECT_EQ(r ? LISP_ToString(r) : "<none>", c.printed);
    // Checked for successful reads too, so a stray message fails a row even when its value is
    // right.
    EXPECT_EQ(lines(), c.lines);
    LISP_Release(r);
}

const char* const eof = "Unexpected end of file";
const char* const nan = "Not a number!";

// Many rows turn on the character behind the last token: "42 " reads as 42, but "42" ends with the
// input and is reported. Integers wrap at 32 bits: 4294967297 - 4294967296 gives 1, and 2147483648
// becomes -2147483648. A symbol may have 1023 characters; with 1024 it is refused.
const ReadCase readCases[] = {
    {"()", "nil", {}},
    {"nil ", "nil", {}},
    {"NIL ", "nil", {}},
    {"(Nil T Car)", "(nil t car)", {}},
    {"(quote x)", "(quote x)", {}},
    {"'x ", "(quote x)", {}},
    {"'(a 'b)", "(quote (a (quote b)))", {}},
    {"(a . b)", "(a.b)", {}},
    {"(a.b)", "(a.b)", {}},
    {"( a . b )", "(a.b)", {}},
    {"(1.5)", "(1.5)", {}},
    {"(1 . (2 3))", "(1 2 3)", {}},
    {"(a b . c)", "<none>", {}},
    {"(a . b c)", "<none>", {}},
    {"(a . )", "<none>", {}},
    {"(FooBar Baz-2 + * /x = %)", "(foobar baz-2 + * /x = %)", {}},
    {"(\"a#b\")", "(\"a#b\")", {}},
    {"(a # comment\n b)", "(a b)", {}},
    {"(a# comment\nb)", "(a b)", {}},
    {"# only a comment\n 7 ", "7", {}},
    {"(\"\\q\\N\\n\\R\\t\\\"\\\\\")", "(\"q\\n\\n\\r\\t\\\"\\\\\")", {}},
    {"42", "<none>", {nan}},
    {"42 ", "42", {}},
    {"(-7)", "(-7)", {}},
    {"(- 1)", "<none>", {nan}},
    {"(-x)", "<none>", {nan}},
    {"(1+)", "<none>", {nan}},
    {"(2147483648 4294967297 -2147483648)", "(-2147483648 1 -2147483648)", {}},
    {"(a ", "<none>", {eof}},
    {"(a", "<none>", {}},  // a symbol ended by the end of input gives no value silently
    {"(a\n  # open", "<none>", {eof}},
    {"", "<none>", {eof}},
    {"   \n\t", "<none>", {eof}},
    {"\"abc", "<none>", {"Unexpected end of file!"}},
    {"\"abc\\", "<none>", {"Unexpected end of file!"}},
    {")", "<none>", {}},
    {".", "<none>", {}},
    {"[a]", "<none>", {}},
    {"(a[b])", "<none>", {}},
    {"abc", "<none>", {}},
    {"'", "<none>", {eof}},
    {"(\"\xff\")", "(\"\xff\")", {}},
    {"(a) (b)", "(a)", {}},
    {std::string("(a ") + std::string(1023, 'x') + ")", "", {}},  // filled in below
    {std::string("(") + std::string(1024, 'x') + ")", "<none>", {"Symbol je prilis dlouhy!"}},
    {"\"" + std::string(100000, 's') + "\"", "", {}},  // filled in below
};

std::vector<ReadCase> allReadCases()
{
    // The table is const, so the missing texts are filled into a copy.
    std::vector<ReadCase> cases(std::begin(readCases), std::end(readCases));
    // Static because the rows keep bare pointers into these strings, and the tests run long after
    // this function has returned.
    static const std::string longestSymbol = "(a " + std::string(1023, 'x') + ")";
    static const std::string longString = "\"" + std::string(100000, 's') + "\"";
    for (ReadCase& c : cases)
        if (!*c.printed)
            c.printed = c.text[0] == '(' ? longestSymbol.c_str() : longString.c_str();
    return cases;
}

// Test names carry the row's index, so a row inserted in the middle renumbers the ones behind it.
INSTANTIATE_TEST_SUITE_P(Reader, ReadTable, ::testing::ValuesIn(allReadCases()));

using Reader = LispTest;

TEST_F(Reader, SpecialNamesReadAsTheStaticRecords)
{
    LISP_Object* r = LISP_ReadText("(nil NIL t quote setcdr)");
    ASSERT_NE(r, nullptr);
    // Compared by address, not by text: both spellings of nil must give the one static record.
    const LISP_Object* expect[] = {LISP_NIL, LISP_NIL, LISP_T, LISP_SpecialRecord(LISP_SP_QUOTE),
                                   LISP_SpecialRecord(LISP_SP_SETCDR)};
    LISP_Object* p = r;
    // The walk borrows its pointers from r and does not look for the end of the list, so expect
    // must not have more entries than the text has elements.
    for (const LISP_Object* e : expect) {
        EXPECT_EQ(p->data.car, e);
        p = p->link.cdr;
    }
    LISP_Release(r);
    LISP_Object* q = LISP_ReadText("'x ");
    ASSERT_NE(q, nullptr);
    // The apostrophe must give the same record as the spelled-out name quote.
    EXPECT_EQ(q->data.car, LISP_SpecialRecord(LISP_SP_QUOTE));
    LISP_Release(q);
}

TEST_F(Reader, NumberLeavesItsTerminatorForTheCaller)
{
    LISP_ReaderChar in("-7)");
    LISP_Object* r = LISP_Read(&in);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->data.number, -7);
    // The number ends only when the reader sees the bracket, which must still be there for the
    // next get(), or a list around the number would miss its end.
    EXPECT_EQ(in.get(), ')');
    LISP_Release(r);
}

TEST_F(Reader, FileReadingStopsBehindTheExpression)
{
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    fputs("  (first 1) (second \"x\")", f);
    // C requires a repositioning call between writing to a stream and reading from it.
    rewind(f);
    LISP_Object* a = LISP_ReadFile(f);
    LISP_Object* b = LISP_ReadFile(f);
    EXPECT_EQ(LISP_ToString(a), "(first 1)");
    EXPECT_EQ(LISP_ToString(b), "(second \"x\")");
    // Only this third read meets the end of the file. The single console line checked next also
    // shows that the first two reads were silent.
    EXPECT_EQ(LISP_ReadFile(f), nullptr);
    EXPECT_EQ(lines(), (Lines{"Unexpected end of file"}));
    fclose(f);
    LISP_Release(a);
    LISP_Release(b);
}

// A string literal may be as long as the cap (256 MB, lowered here), from text in memory and from a
// file, with escapes or without; one byte more is refused with the message.
TEST_F(Reader, StringLiteralsUpToTheCap)
{
    // The cap is a global. The destructor puts it back even when an ASSERT leaves the test early;
    // otherwise later tests in this process would run with 50000.
    struct Restore {
        size_t cap = lisp::maxStringLiteral;
        ~Restore() { lisp::maxStringLiteral = cap; }
    } restore;
    lisp::maxStringLiteral = 50000;
    // The cap counts bytes after escapes are resolved: 49999 characters plus \t take 50001 bytes
    // of source but give 50000, so they fit.
    const std::pair<std::string, bool> bodies[] = {
        {std::string(50000, 's'), true},
        {std::string(49999, 's') + "\\t", true},  // the escape reads as one byte
        {std::string(50001, 's'), false},
    };
    for (const auto& [body, fits] : bodies) {
        const std::string text = "\"" + body + "\"";
        FILE* f = tmpfile();
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        rewind(f);
        // Both reads run while the list is built, before the first pass of the loop, so the
        // console already holds the messages of both sources.
        for (LISP_Object* r : {LISP_ReadText(text.c_str()), LISP_ReadFile(f)}) {
            if (fits) {
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(LISP_StringLength(r), 50000u);
                EXPECT_EQ(strlen(r->data.text), 50000u);
            } else {
                EXPECT_EQ(r, nullptr);
            }
            LISP_Release(r);
        }
        fclose(f);
        EXPECT_EQ(lines(), fits ? Lines{} : (Lines{"Retezec je prilis dlouhy!", "Retezec je prilis dlouhy!"}))
            << body.size();
        // Each body needs an empty console, since the comparison above covers all recorded lines.
        Channels::console().clear();
    }
}

TEST_F(Reader, DeepNestingIsRefusedWithoutCrashing)
{
    std::string deep(2000000, '(');
    EXPECT_EQ(LISP_ReadText(deep.c_str()), nullptr);
    ASSERT_FALSE(lines().empty());
    // Only the last line is fixed; the check leaves open whether others come before it.
    EXPECT_EQ(lines().back(), "S-vyraz je prilis hluboko vnoreny!");
}

}  // namespace
