// SPDX-License-Identifier: GPL-3.0-or-later
// Library search functions: plain text from a position, regular expressions (search, match,
// replace, split), plain replace and split, join. Byte positions, invalid UTF-8, empty strings
// and patterns that match the empty string.
#include "lib_fixture.h"

namespace {

// First of the two lines sent when a pattern cannot be compiled; the second gives the detail, such
// as "missing closing parenthesis". Search, match, replace and split must all report it this way,
// so the tables below share the one constant. Running out of matching effort and a bad group
// number in a replacement are different failures, with messages of their own.
const char* const badPattern = "Chybny regularni vyraz!";

// The start is a byte offset and so is the answer, counted from the beginning of the text and not
// from the start. In the accented row ž and ť take two bytes each, so "ou" is at 6 although only
// four characters precede it.
TEST_F(LibTest, StrPosFrom)
{
    check({
        {R"((str-pos-from "abcabc" "bc" 0))", {}, "1"},
        {R"((str-pos-from "abcabc" "bc" 1))", {}, "1"},
        {R"((str-pos-from "abcabc" "bc" 2))", {}, "4"},
        {R"((str-pos-from "abcabc" "bc" 5))", {}, "nil"},
        {R"((str-pos-from "abcabc" "bc" 6))", {}, "nil"},
        {R"((str-pos-from "abcabc" "bc" -1))", {}, "nil"},  // negative start: past the end
        {R"((str-pos-from "abc" "" 0))", {}, "nil"},
        {R"((str-pos-from "" "a" 0))", {}, "nil"},
        {R"((str-pos-from "žluťoučký" "ou" 0))", {}, "6"},  // a byte index
        {"(str-pos-from \"a\xff"
         "b\xff\" \"\xff\" 2)",
         {},
         "3"},
        {R"((str-pos-from "abc" "b"))", {"Str-pos-from musi mit prave 3 parametry!"}, "<none>"},
        {R"((str-pos-from "abc" "b" "0"))", {"Str-pos-from musi mit parametry: text, text, cislo!"}, "<none>"},
        {R"((str-pos-from 'abc "b" 0))", {"Str-pos-from musi mit parametry: text, text, cislo!"}, "<none>"},
        // every argument is evaluated before any is examined; a failing one ends it with its own message
        {R"((str-pos-from 1 (car nil) 0))", {"Car nedostal jako parametr cons!"}, "<none>"},
        {R"((progn (setq s "xaxa") (setq p (str-pos-from s "a" 0)) (str-pos-from s "a" (plus p 1))))", {}, "3"},
    });
}

// Search gives the byte offsets of the match's start and of the position just past its end; match
// gives the texts of the whole match and its groups, with nil for a group that took no part, which
// keeps later groups in their places. A start equal to the text's length can still match emptily,
// as (3 3) shows, but one beyond it gives nil.
TEST_F(LibTest, StrRegexSearchAndMatch)
{
    // Start 1 in the "Čaj čaj" row falls inside the two-byte Č, so the first word is out of reach
    // and the second is found at 5 to 9. The row of 40 letters a and a "!" makes the nested
    // repeats backtrack exponentially: it must end with a message, not hang. Scripts containing )"
    // need the R"#( form, because that pair would end a plain raw string.
    check({
        {R"((str-regex-search "ab12cd345" "[0-9]+" 0))", {}, "(2 4)"},
        {R"((str-regex-search "ab12cd345" "[0-9]+" 4))", {}, "(6 9)"},
        {R"((str-regex-search "ab12cd345" "[0-9]+" 9))", {}, "nil"},
        {R"((str-regex-search "abc" "x*" 0))", {}, "(0 0)"},  // an empty match
        {R"((str-regex-search "abc" "x*" 3))", {}, "(3 3)"},
        {R"((str-regex-search "abc" "" 4))", {}, "nil"},
        {R"((str-regex-search "" "^$" 0))", {}, "(0 0)"},
        {R"((str-regex-search "Čaj čaj" "(?i)ČAJ" 1))", {}, "(5 9)"},  // Unicode case folding, bytes
        {R"((str-regex-search "ahoj hoj" "\\bhoj" 0))", {}, "(5 8)"},
        {R"((str-regex-search "a\nb" "^b" 0))", {}, "(2 3)"},  // ^ at each line, as in Find
        // a match never starts or ends inside a broken sequence
        {"(str-regex-search \"a\xff"
         "b\" \".\" 1)",
         {},
         "(2 3)"},
        {"(str-regex-search \"abc\" \"a\xff\" 0)", {badPattern, "UTF-8 error: illegal byte (0xfe or 0xff)"}, "<none>"},
        {R"((str-regex-search "abc" "(" 0))", {badPattern, "missing closing parenthesis"}, "<none>"},
        {"(str-regex-search \"" + std::string(40, 'a') + "!\" \"(a+)+$\" 0)",
         {"Regularni vyraz je pro tento text prilis slozity!"},
         "<none>"},
        {R"((str-regex-search "abc" "b"))", {"Str-regex-search musi mit prave 3 parametry!"}, "<none>"},
        {R"((str-regex-search "abc" 1 0))", {"Str-regex-search musi mit parametry: text, text, cislo!"}, "<none>"},
        {R"#((str-regex-match "key=value" "(\\w+)=(\\w+)" 0))#", {}, R"(("key=value" "key" "value"))"},
        {R"#((str-regex-match "ab" "(x)|(b)" 0))#", {}, R"(("b" nil "b"))"},  // a group that took no part
        {R"((str-regex-match "abc" "x*" 1))", {}, R"((""))"},
        {R"((str-regex-match "abc" "d" 0))", {}, "nil"},
        {R"((str-regex-match "abc" "[" 0))", {badPattern, "missing terminating ] for character class"}, "<none>"},
        {R"((str-regex-match "abc" "b" nil))", {"Str-regex-match musi mit parametry: text, text, cislo!"}, "<none>"},
        {R"((str-regex-match "abc"))", {"Str-regex-match musi mit prave 3 parametry!"}, "<none>"},
    });
}

// The regex form expands $1, \1, $$ and $0 in the replacement, while the plain form copies it as
// it stands. They also differ on an empty pattern: the regex one matches at every position, so x*
// on "abc" hits at 0, 1, 2 and 3, but the plain one returns the text unchanged.
TEST_F(LibTest, StrReplaceAndRegexReplace)
{
    // In the "aaa" row the search resumes after the replaced "aa", leaving one a, hence "ba".
    // Invalid bytes are kept by the regex form and can themselves be replaced by the plain one.
    check({
        {R"#((str-regex-replace "a1b22c" "([0-9]+)" "<$1>"))#", {}, R"("a<1>b<22>c")"},
        {R"#((str-regex-replace "a1b22c" "([0-9]+)" "[\\1]"))#", {}, R"("a[1]b[22]c")"},
        {R"((str-regex-replace "a1" "[0-9]" "$$"))", {}, R"("a$")"},
        {R"((str-regex-replace "abc" "x*" "-"))", {}, R"("-a-b-c-")"},  // every empty match, moving on
        {R"((str-regex-replace "" "x*" "-"))", {}, R"("-")"},
        {R"((str-regex-replace "abc" "d" "-"))", {}, R"("abc")"},
        {R"((str-regex-replace "žŽz" "(?i)ž" "x"))", {}, R"("xxz")"},
        {"(str-regex-replace \"a\xff"
         "a\" \"a\" \"b\")",
         {},
         "\"b\xff"
         "b\""},
        {R"#((str-regex-replace "abc" "(b)" "$2"))#", {"Nahrada odkazuje na skupinu, kterou vzor nema!"}, "<none>"},
        {R"((str-regex-replace "abc" "(" "x"))", {badPattern, "missing closing parenthesis"}, "<none>"},
        {R"((str-regex-replace "abc" "b" 1))", {"Str-regex-replace musi mit jako parametry retezce!"}, "<none>"},
        {R"((str-regex-replace "abc" "b"))", {"Str-regex-replace musi mit prave 3 parametry!"}, "<none>"},
        {R"((str-replace "a.b.c" "." "::"))", {}, R"("a::b::c")"},
        {R"((str-replace "aaa" "aa" "b"))", {}, R"("ba")"},      // occurrences do not overlap
        {R"((str-replace "a$1(" "a" "$1"))", {}, R"("$1$1(")"},  // plain text both ways
        {R"((str-replace "abc" "" "x"))", {}, R"("abc")"},
        {R"((str-replace "" "a" "b"))", {}, R"("")"},
        {"(str-replace \"\xff"
         "a\xff\" \"\xff\" \"-\")",
         {},
         R"("-a-")"},
        {R"((str-replace "abc" 'b "x"))", {"Str-replace musi mit jako parametry retezce!"}, "<none>"},
        {R"((str-replace "abc" "b"))", {"Str-replace musi mit prave 3 parametry!"}, "<none>"},
    });
}

// Splitting always keeps empty pieces, at the ends too, so n hits give n + 1 pieces and joining
// with the same separator restores the text. That is why an empty text splits into one empty
// string and not into nil.
TEST_F(LibTest, StrSplitAndJoin)
{
    // The pattern x* matches emptily at all four positions of "abc", which gives five pieces, the
    // first and last empty. The plain split refuses an empty separator instead. Join accepts nil
    // as an empty list, but rejects an element that is no string and a list with a dotted end.
    check({
        {R"((str-split "a,b,,c" ","))", {}, R"(("a" "b" "" "c"))"},
        {R"((str-split ",a," ","))", {}, R"(("" "a" ""))"},
        {R"((str-split "a::b" "::"))", {}, R"(("a" "b"))"},
        {R"((str-split "abc" ","))", {}, R"(("abc"))"},
        {R"((str-split "" ","))", {}, R"((""))"},
        {R"((str-split "abc" ""))", {"Oddelovac nesmi byt prazdny!"}, "<none>"},
        {R"((str-split "abc" nil))", {"Str-split musi mit jako parametry retezce!"}, "<none>"},
        {R"((str-split "abc"))", {"Str-split musi mit prave 2 parametry!"}, "<none>"},
        {R"((str-regex-split "a, b,c" ", *"))", {}, R"(("a" "b" "c"))"},
        {R"((str-regex-split "abc" "x*"))", {}, R"(("" "a" "b" "c" ""))"},
        {R"((str-regex-split "" ","))", {}, R"((""))"},
        {R"((str-regex-split "a\nb\n" "\n"))", {}, R"(("a" "b" ""))"},
        {R"((str-regex-split "abc" "("))", {badPattern, "missing closing parenthesis"}, "<none>"},
        {R"((str-regex-split "abc" 5))", {"Str-regex-split musi mit jako parametry retezce!"}, "<none>"},
        {R"((str-join '("a" "b" "c") ", "))", {}, R"("a, b, c")"},
        {R"((str-join '("x") "-"))", {}, R"("x")"},
        {R"((str-join nil "-"))", {}, R"("")"},
        {R"((str-join '("" "") ""))", {}, R"("")"},
        {R"((str-join (str-split "a,b,,c" ",") ","))", {}, R"("a,b,,c")"},
        {R"((str-join '("a" 1) "-"))", {"Str-join musi mit parametry: seznam retezcu, text!"}, "<none>"},
        {R"((str-join "a" "-"))", {"Str-join musi mit parametry: seznam retezcu, text!"}, "<none>"},
        {R"((str-join '("a" . "b") "-"))", {"Str-join musi mit parametry: seznam retezcu, text!"}, "<none>"},
        {R"((str-join '("a") 1))", {"Str-join musi mit parametry: seznam retezcu, text!"}, "<none>"},
        {R"((str-join '("a")))", {"Str-join musi mit prave 2 parametry!"}, "<none>"},
    });
}

// A long text: a search from each hit walks it once, and replace and split see every hit.
TEST_F(LibTest, SearchesWalkALongText)
{
    // An expression pasted into each script below, not a value shared by them: every row builds
    // the text again, 5000 times 9 bytes, or 45000.
    const std::string make = R"((prog (s i) (setq s "") (setq i 0)
        (while (lessp i 5000) (setq s (str-cat s "abcneedle")) (setq i (plus i 1))) (return s)))";
    // The counting loop adds 6, the length of "needle", to step past each hit; after the last one
    // the position is 45000, the text's end, where the nil answer stops it. Both replacements
    // lengthen each 9-byte block to 10, giving 50000. Splitting leaves 5000 pieces "abc" and an
    // empty one, so joining gives 15000 bytes and 5000 dashes, 20000.
    check({
        {"(prog (t1 n at) (setq t1 " + make +
             R"() (setq n 0) (setq at 0) (while (setq at (str-pos-from t1 "needle" at)) (setq n (plus n 1)) (setq at (plus at 6))) (return n)))",
         {},
         "5000"},
        {"(str-length (str-replace " + make + R"( "needle" "NEEDLE!")))", {}, "50000"},
        {"(str-length (str-regex-replace " + make + R"( "ne+dle" "$0!")))", {}, "50000"},
        {"(str-length (str-join (str-split " + make + R"( "needle") "-")))", {}, "20000"},
    });
}

}  // namespace
