// SPDX-License-Identifier: GPL-3.0-or-later
// Library functions for errors, protected calls, tracing and print.
#include "lib_fixture.h"

#include <string>

TEST_F(LibTest, LispErrorStopsTheScript)
{
    check({
        {R"((lisp-error "Neco se pokazilo"))", {"Neco se pokazilo"}, "<none>"},
        {R"((progn (lisp-error "first") (print "second")))", {"first"}, "<none>"},
        {R"((lisp-error 5))", {"Funkce musi mit jako parametr retezec!", "Lisp-error"}, "<none>"},
        {R"((lisp-error))", {"Funkce musi mit prave 1 parametr!", "Lisp-error"}, "<none>"},
    });
}

TEST_F(LibTest, LispSafeCall)
{
    check({
        {"(setq x 0)", {}, "0"},
        {"(lisp-safe-call (plus 1 2) 'x)", {}, "t"},
        {"(progn x)", {}, "3"},
        {"(lisp-safe-call (car 1) 'x)", {"Car nedostal jako parametr cons!", "Lisp-safe-call failed!"}, "nil"},
        {"(progn x)", {}, "3"},
        {R"((lisp-safe-call (lisp-error "boom") nil))", {"boom", "Lisp-safe-call failed!"}, "nil"},
        {"(lisp-safe-call 5 nil)", {}, "t"},
        // The name is checked before the expression runs.
        {R"((lisp-safe-call (print "ran") "x"))", {"Lisp-safe-call musi mit jako druhy parametr symbol!"}, "<none>"},
        {"(lisp-safe-call 1 (car nil))", {"Car nedostal jako parametr cons!"}, "<none>"},
        {"(lisp-safe-call 1)", {"Lisp-safe-call musi mit prave 2 parametry!"}, "<none>"},
        // Assignment follows the namespace chain: a prog variable, not a new global.
        {"(prog (r) (lisp-safe-call (times 6 7) 'r) r)", {}, "42"},
        {"(progn r)", {"Symbol not found!", "r"}, "<none>"},
        // A value caught from a return is stored as plain data; it does not end the prog later.
        {"(prog (r) (lisp-safe-call (return 7) 'r) r 8)", {}, "8"},
    });
}

TEST_F(LibTest, TraceSwitch)
{
    check({
        {"(lisp-trace-get)", {}, "nil"},
        {"(lisp-trace-set 1)", {}, "1"},
    });
    EXPECT_TRUE(LISP_TraceEnabled);
    // While tracing, the evaluator reports the function names it calls.
    check({
        {"(lisp-trace-get)", {"lisp-trace-get"}, "t"},
        {"(lisp-trace-set nil)", {"lisp-trace-set"}, "nil"},
        {"(lisp-trace-get)", {}, "nil"},
        {"(lisp-trace-get 1)", {"Lisp-trace-get nesmi mit parametry!"}, "<none>"},
        {"(lisp-trace-set)", {"Lisp-trace-set musi mit prave jeden parametr!"}, "<none>"},
        {"(lisp-trace-set 1 2)", {"Lisp-trace-set musi mit prave jeden parametr!"}, "<none>"},
        {"(lisp-trace-set (car nil))", {"Car nedostal jako parametr cons!"}, "<none>"},
    });
    EXPECT_FALSE(LISP_TraceEnabled);
}

TEST_F(LibTest, PrintWritesOneTraceLine)
{
    check({
        {R"((print 1 "a" 'b))", {R"(1 "a" b)"}, "t"},
        {"(print)", {""}, "t"},
        {R"((print '(1 "x\ty" (a . b)) nil -5))", {R"((1 "x\ty" (a.b)) nil -5)"}, "t"},
        // A failing argument prints nothing at all.
        {R"((print 1 (car nil) (print "not reached")))", {"Car nedostal jako parametr cons!"}, "<none>"},
    });
    // The line goes to the trace channel although tracing is off.
    run("(print 'x)");
    EXPECT_EQ(traces(), LibLines{"x"});
}

TEST_F(LibTest, PrintLineLimit)
{
    // String literals are limited, so the long strings are joined by str-cat.
    auto printOf = [](size_t length) {
        std::string half(length / 2, 'a'), rest(length - length / 2, 'b');
        return "(print (str-cat \"" + half + "\" \"" + rest + "\"))";
    };
    EXPECT_EQ(run(printOf(16381)), "t");  // with its quotes the line holds 16,383 characters
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].size(), 16383u);
    EXPECT_EQ(run(printOf(16382)), "<none>");
    EXPECT_TRUE(lines().empty());
}

TEST_F(LibTest, PrintRejectsAnArgumentListThatIsNotAList)
{
    // Scripts cannot make such a call (the evaluator refuses it); a host calling the built-in can.
    LISP_Object* print = LISP_LookupQuiet(interp, "print");
    ASSERT_NE(print, nullptr);
    ASSERT_EQ(print->type, LISP_BUILTIN);
    LISP_Object* dotted = LISP_ConsTake(LISP_MakeNumber(1), LISP_MakeNumber(2));
    EXPECT_EQ(print->data.fn(interp, dotted, print->link.context), nullptr);
    EXPECT_EQ(lines(), LibLines{"Parametry funkce print netvori seznam!"});
    LISP_Release(dotted);
    LISP_Release(print);
}

TEST_F(LibTest, RegistersEveryFunctionOnce)
{
    const char* names[] = {
        "file-exists",       "lisp-error",       "lisp-execute",    "lisp-read",    "lisp-safe-call", "lisp-trace-get",
        "lisp-trace-set",    "lisp-write",       "number-to-str",   "print",        "str-cat",        "str-join",
        "str-length",        "str-lower",        "str-pos",         "str-pos-from", "str-read-file",  "str-regex-match",
        "str-regex-replace", "str-regex-search", "str-regex-split", "str-replace",  "str-split",      "str-substring",
        "str-to-number",     "str-upper",        "system",          "while"};
    for (const char* name : names) {
        LISP_Object* fn = LISP_LookupQuiet(interp, name);
        ASSERT_NE(fn, nullptr) << name;
        EXPECT_EQ(fn->type, LISP_BUILTIN) << name;
        LISP_Release(fn);
    }
    // A second registration keeps the first bindings and reports each name.
    LibChannels::console().clear();
    EXPECT_TRUE(LISP_RegisterLibrary(interp));
    ASSERT_EQ(lines().size(), 2 * std::size(names));
    EXPECT_EQ(lines()[0], "Pridavany symbol uz existuje!");
    EXPECT_EQ(lines()[1], "file-exists");
    EXPECT_EQ(run(R"((str-cat "a" "b"))"), R"("ab")");
}
