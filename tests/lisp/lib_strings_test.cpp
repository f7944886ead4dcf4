// SPDX-License-Identifier: GPL-3.0-or-later
// Library string and number functions: results, messages, byte counting and UTF-8 case mapping.
#include "lib_fixture.h"

#include <cstring>
#include <set>

TEST_F(LibTest, StrCatAndLength)
{
    // The setq rows catch an in-place extension that reaches a string a variable holds. In the row
    // ending in s, the substring covers the whole of "abc", so appending "x" to shared bytes would
    // make s print as "abcx". The 200-letter row joins s to (s + s), 200 + 400 = 600, with s on
    // both sides.
    check({
        {R"((str-cat "ab" "cd"))", {}, R"("abcd")"},
        {R"((str-cat "" ""))", {}, R"("")"},
        // A string just made is extended in place; strings that something holds never change.
        {R"((str-cat (str-cat (str-cat "a" "b") "c") (str-substring "de" 0 2)))", {}, R"("abcde")"},
        {R"((progn (setq s "abc") (str-cat (str-substring s 0 2) s)))", {}, R"("ababc")"},
        {R"((progn (setq s "abc") (str-cat (str-substring s 0 3) "x") s))", {}, R"("abc")"},
        {R"((progn (setq s "ab") (setq u (str-cat s "cd")) (str-cat (str-cat s u) s)))", {}, R"("ababcdab")"},
        {R"((progn (setq s "ab") (str-cat s s)))", {}, R"("abab")"},
        {"(progn (setq s \"" + std::string(200, 'x') + "\") (str-length (str-cat s (str-cat s s))))", {}, "600"},
        {R"((str-cat "a" 1))", {"Str-cat musi mit jako parametry retezce!"}, "<none>"},
        {R"((str-cat "a"))", {"Str-cat musi mit prave 2 parametry!"}, "<none>"},
        // Both arguments are evaluated before either is examined; a failing one ends it silently.
        {R"((str-cat 1 (car nil)))", {"Car nedostal jako parametr cons!"}, "<none>"},
        {R"((str-cat (undefined) (lisp-error "not reached")))", {"Symbol not found!", "undefined"}, "<none>"},
        {R"((str-length "hello"))", {}, "5"},
        {R"((str-length ""))", {}, "0"},
        {R"((str-length "čau"))", {}, "4"},  // bytes, not letters
        {R"((str-length 5))", {"Funkce musi mit jako parametr retezec!", "str-length"}, "<none>"},
        {R"((str-length "a" "b"))", {"Funkce musi mit prave 1 parametr!", "str-length"}, "<none>"},
        {R"((str-length (car nil)))", {"Car nedostal jako parametr cons!"}, "<none>"},
    });
}

// (setq s (str-cat s x)) extends the variable's string in place only when nothing but the
// variable can see it: every other holder keeps the text it had.
TEST_F(LibTest, StrCatOntoTheAssignedVariable)
{
    check({
        {R"((progn (setq s "ab") (setq s (str-cat s "c")) (setq s (str-cat s "d")) s))", {}, R"("abcd")"},
        {R"((progn (setq s "ab") (setq u s) (setq s (str-cat s "c")) (str-cat u s)))", {}, R"("ababc")"},
        // a holder made while the second argument is evaluated
        {R"((progn (setq s (str-cat "a" "b")) (setq s (str-cat s (progn (setq u s) "c"))) (str-cat u s)))",
         {},
         R"("ababc")"},
        // the second argument reassigns the variable: the first argument's string is kept as it was
        {R"((progn (setq s (str-cat "a" "b")) (setq u (str-cat s "")) (setq s (str-cat s (progn (setq s "q") "c"))) (str-cat u s)))",
         {},
         R"("ababc")"},
        {R"((progn (setq s (str-cat "a" "b")) (setq s (str-cat s s)) s))", {}, R"("abab")"},
        // inside a list, a lambda's parameter or another variable
        {R"((progn (setq l (cons (str-cat "a" "b") nil)) (setq s (car l)) (setq s (str-cat s "c")) (str-cat (car l) s)))",
         {},
         R"("ababc")"},
        {R"((progn (define 'f '(lambda (x) (setq x (str-cat x "!")))) (setq s (str-cat "a" "b")) (str-cat (f s) s)))",
         {},
         R"("ab!ab")"},
        {R"((progn (setq s (str-cat "a" "b")) (setq t2 (str-cat s "c")) (str-cat s t2)))", {}, R"("ababc")"},
        // the same argument list evaluated by a call inside a lambda that the value form called
        {R"((progn (setq code '(setq s (g s "c")))
                   (define 'g '(lambda (a b) (progn (set 's "new") (eval (cons 'str-cat (cdr (car (cdr (cdr code)))))) s)))
                   (setq s "ab") (eval code) s))",
         {},
         R"("new")"},
        {R"((progn (setq s "ab") (setq s (str-cat s 1))))", {"Str-cat musi mit jako parametry retezce!"}, "<none>"},
        {R"((prog (s i) (setq s "") (setq i 0) (while (lessp i 1000) (setq s (str-cat s "xy")) (setq i (plus i 1))) (return (str-length s))))",
         {},
         "2000"},
    });
}

// The string is the same record after each step, and its room grows by doubling: a thousand steps
// move its text a handful of times at most, not once per step.
TEST_F(LibTest, StrCatOntoTheVariableGrowsInPlace)
{
    ASSERT_EQ(run(R"((setq s (str-cat "a" "b")))"), R"("ab")");
    LISP_Object* record = LISP_LookupQuiet(interp, "s");
    ASSERT_NE(record, nullptr);
    LISP_Release(record);  // the variable holds it; only its address is kept
    std::set<const char*> texts;
    for (int i = 0; i < 1000; i++) {
        ASSERT_EQ(run(R"((progn (setq s (str-cat s "x")) nil))"), "nil");
        LISP_Object* now = LISP_LookupQuiet(interp, "s");
        LISP_Release(now);
        ASSERT_EQ(now, record);
        texts.insert(record->data.text);
    }
    EXPECT_LE(texts.size(), 12u);
    EXPECT_EQ(LISP_StringLength(record), 1002u);
    EXPECT_EQ(strlen(record->data.text), 1002u);
}

// The result is the zero-based offset of the first match: "abc" occurs in "abcabc" at 0 and 3, and
// 0 is expected. A miss gives nil without a message, so it stays distinct from a match at 0.
TEST_F(LibTest, StrPos)
{
    // An empty search text counts as not found, unlike std::string::find, which would give 0 for
    // it.
    check({
        {R"((str-pos "abcabc" "ca"))", {}, "2"},
        {R"((str-pos "abcabc" "abc"))", {}, "0"},
        {R"((str-pos "žluť" "l"))", {}, "2"},  // a byte index
        {R"((str-pos "abcabc" "x"))", {}, "nil"},
        {R"((str-pos "abcabc" ""))", {}, "nil"},
        {R"((str-pos "" "a"))", {}, "nil"},
        {R"((str-pos "abc"))", {"Str-pos musi mit prave 2 parametry!"}, "<none>"},
        {R"((str-pos "abc" 'a))", {"Str-pos musi mit jako parametry retezce!"}, "<none>"},
    });
}

// The last argument is a count, not an end index: start 1 and count 3 take bytes 1 to 3 of
// "hello", "ell". Numbers out of range are clipped without a message; only a wrong number or type
// of arguments leaves no value.
TEST_F(LibTest, StrSubstring)
{
    // In "čau" the first letter fills bytes 0 and 1, so "au" starts at 2.
    check({
        {R"((str-substring "hello" 1 3))", {}, R"("ell")"},
        {R"((str-substring "hello" 3 100))", {}, R"("lo")"},
        {R"((str-substring "hello" 5 1))", {}, R"("")"},
        {R"((str-substring "hello" 1 -1))", {}, R"("ello")"},  // negative count: to the end
        {R"((str-substring "hello" -1 2))", {}, R"("")"},      // negative start: past the end
        {R"((str-substring "hello" 0 0))", {}, R"("")"},
        {R"((str-substring "čau" 2 2))", {}, R"("au")"},
        {R"((str-substring "hello" 1))", {"Str-substring musi mit prave 3 parametry!"}, "<none>"},
        {R"((str-substring "hello" "1" 2))", {"Str-substring musi mit parametry: text, cislo, cislo!"}, "<none>"},
        {R"((str-substring 5 1 2))", {"Str-substring musi mit parametry: text, cislo, cislo!"}, "<none>"},
    });
}

// Reading skips leading space, takes a sign and stops at the first character that is no digit, so
// " -7x" gives -7. Results stay within a signed 32-bit number.
TEST_F(LibTest, StrToNumberAndNumberToStr)
{
    // Nil does not prove that digits were absent, since "00" gives it too. The lowest number has
    // no positive counterpart in 32 bits, so code that negates before printing would fail its row.
    check({
        {R"((str-to-number "42"))", {}, "42"},
        {R"((str-to-number " -7x"))", {}, "-7"},
        {R"((str-to-number "+5"))", {}, "5"},
        {R"((str-to-number "0"))", {}, "0"},
        {R"((str-to-number "00"))", {}, "nil"},
        {R"((str-to-number "abc"))", {}, "nil"},
        {R"((str-to-number ""))", {}, "nil"},
        {R"((str-to-number "2147483647"))", {}, "2147483647"},
        {R"((str-to-number "-2147483648"))", {}, "-2147483648"},
        {R"((str-to-number "99999999999"))", {}, "2147483647"},  // saturates instead of wrapping
        {R"((str-to-number 5))", {"Funkce musi mit jako parametr retezec!", "str-to-number"}, "<none>"},
        {R"((number-to-str -15))", {}, R"("-15")"},
        {R"((number-to-str 0))", {}, R"("0")"},
        {R"((number-to-str -2147483648))", {}, R"("-2147483648")"},
        {R"((number-to-str "a"))", {"Number-to-string musi mit jako parametr cislo!"}, "<none>"},
        {R"((number-to-str 1 2))", {"Number-to-str musi mit prave 1 argument!"}, "<none>"},
        {R"((str-to-number (number-to-str -123)))", {}, "-123"},
    });
}

// Capital and small Czech letters with accents take two bytes each in UTF-8, so mapping them keeps
// the string's length.
TEST_F(LibTest, CaseMappingCoversCzechAndKeepsOtherBytes)
{
    // The broken-byte rows need ordinary literals, as a raw string would keep \xff as four
    // characters. The byte c3 opens a two-byte letter, but z cannot continue it, so z must still
    // become Z.
    check({
        {R"((str-upper "příliš žluťoučký kůň úpěl ďábelské ódy"))", {},
         R"("PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY")"},
        {R"((str-lower "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"))", {}, R"("áčďéěíňóřšťúůýž")"},
        {R"((str-upper "abc 123 +-"))", {}, R"("ABC 123 +-")"},
        {R"((str-lower "Straße ÄÖÜ"))", {}, R"("straße äöü")"},
        {R"((str-upper ""))", {}, R"("")"},
        // Bytes that are not UTF-8 stay as they are, the letters around them are still mapped.
        {"(str-upper \"a\xff\xc3z\")", {}, "\"A\xff\xc3Z\""},
        {"(str-lower \"\xe8\xd8X\")", {}, "\"\xe8\xd8x\""},
        {R"((str-upper 1))", {"Funkce musi mit jako parametr retezec!", "str-upper"}, "<none>"},
        {R"((str-upper))", {"Funkce musi mit prave 1 parametr!", "str-upper"}, "<none>"},
        {R"((str-lower "a" "b"))", {"Funkce musi mit prave 1 parametr!", "str-lower"}, "<none>"},
    });
}
