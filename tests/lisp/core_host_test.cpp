// SPDX-License-Identifier: GPL-3.0-or-later
// core_host_test.cpp - the host side: registration, property lists, string lists, call building.
#include "core_fixture.h"

namespace {

using Host = LispTest;

LISP_Object* answerOne(LISP_Interpreter*, LISP_Object* args, void*)
{
    if (!LISP_CheckArgCount(args, 0)) {
        LISP_Error("answer-one nesmi mit zadny parametr!");
        return nullptr;
    }
    return LISP_MakeNumber(1);
}

// Registered only under a name already taken; a 2 in the results would mean that the refused
// registration had replaced answerOne.
LISP_Object* answerTwo(LISP_Interpreter*, LISP_Object*, void*) { return LISP_MakeNumber(2); }

TEST_F(Host, RegistrationBindsLowerCaseNamesOnce)
{
    EXPECT_TRUE(LISP_RegisterBuiltin(interp, "Editor-Get", answerOne));
    EXPECT_EQ(run("(EDITOR-get)"), "1");
    EXPECT_EQ(run("(editor-get)"), "1");
    // A taken name is refused and the first function stays bound. run() doesn't clear the console,
    // so the exact comparison of lines below also shows that the two calls above reported nothing.
    EXPECT_FALSE(LISP_RegisterBuiltin(interp, "editor-get", answerTwo));
    EXPECT_EQ(lines(), (Lines{"Pridavany symbol uz existuje!", "editor-get"}));
    EXPECT_EQ(fresh("(editor-get)"), "1");
    EXPECT_EQ(fresh("(editor-get 5)"), "<none>");
    EXPECT_EQ(lines(), (Lines{"answer-one nesmi mit zadny parametr!"}));
    EXPECT_FALSE(LISP_RegisterBuiltin(interp, nullptr, answerOne));
    EXPECT_FALSE(LISP_RegisterBuiltin(interp, "x", nullptr));
    EXPECT_FALSE(LISP_RegisterBuiltin(nullptr, "x", answerOne));
}

// A counter per context: the built-in adds one to the counter it was registered with.
LISP_Object* countCall(LISP_Interpreter*, LISP_Object*, void* context)
{
    // The context comes back as the bare pointer given at registration, so it must point to an int
    // that outlives every call. The count is raised before it is returned: a counter at 0 answers
    // 1 first.
    return LISP_MakeNumber(++*static_cast<int*>(context));
}

TEST_F(Host, EveryCallGetsTheContextTheBuiltinWasRegisteredWith)
{
    int first = 0, second = 100;
    ASSERT_TRUE(LISP_RegisterLibrary(interp));
    ASSERT_TRUE(LISP_RegisterBuiltin(interp, "count-first", countCall, &first));
    ASSERT_TRUE(LISP_RegisterBuiltin(interp, "count-second", countCall, &second));
    EXPECT_EQ(run("(count-first)"), "1");
    EXPECT_EQ(run("(count-second)"), "101");
    // Called from a lambda body and a loop, the ways analysed code takes.
    EXPECT_EQ(run("(progn (define 'f '(lambda (n) (count-first))) (setq i 0)"
                  " (while (lessp i 5) (f i) (count-second) (setq i (plus i 1))) (f 0))"),
              "7");
    // The first counter stood at 1, rose to 6 in the five rounds of the loop and gave 7 for (f 0).
    // The second rose from 101 by the same five rounds.
    EXPECT_EQ(second, 106);
    // The same function with another context is another built-in; with the same one, the same.
    EXPECT_EQ(run("(eq count-first count-second)"), "nil");
    ASSERT_TRUE(LISP_RegisterBuiltin(interp, "again", countCall, &first));
    EXPECT_EQ(run("(eq again count-first)"), "t");
    // The new name shares the counter of count-first, so it goes on from 7.
    EXPECT_EQ(run("(again)"), "8");
}

TEST_F(Host, ManyGlobalsStayFindable)
{
    // Enough bindings to exercise every rotation of the balanced tree, in rising and falling order.
    for (int i = 0; i < 300; i++) {
        std::string a = "(define 'up" + std::to_string(i) + " " + std::to_string(i) + ")";
        // These names run from dn999 down to dn700, all with three digits, so they fall as text
        // too; dn999 holds 0.
        std::string b = "(define 'dn" + std::to_string(999 - i) + " " + std::to_string(i) + ")";
        ASSERT_EQ(run(a.c_str()), std::to_string(i));
        ASSERT_EQ(run(b.c_str()), std::to_string(i));
    }
    // Lookups wait until all 600 names are bound, so a binding lost while a later one was added
    // would show here.
    for (int i = 0; i < 300; i++) {
        LISP_Ref v(LISP_LookupQuiet(interp, ("up" + std::to_string(i)).c_str()));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->data.number, i);
        LISP_Ref w(LISP_LookupQuiet(interp, ("dn" + std::to_string(999 - i)).c_str()));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->data.number, i);
    }
}

// The box is a list of one element, the entry list, and each entry is a (key value) pair with a
// string key. Changes are made inside the box, so whoever holds it sees them.
TEST_F(Host, PropertyListBox)
{
    LISP_Ref box(LISP_NewPropList());
    EXPECT_EQ(LISP_ToString(box.get()), "(nil)");
    EXPECT_TRUE(LISP_PropListValid(box.get()));
    EXPECT_EQ(LISP_PropGet(box.get(), "a"), nullptr);

    LISP_Ref one(LISP_MakeNumber(1)), two(LISP_MakeString("two")), three(LISP_MakeNumber(3));
    EXPECT_TRUE(LISP_PropSet(box.get(), "a", one.get()));
    EXPECT_TRUE(LISP_PropSet(box.get(), "b", two.get()));
    EXPECT_EQ(LISP_ToString(box.get()), "(((\"b\" \"two\") (\"a\" 1)))");
    // Setting a key that exists swaps the value within its entry: no second "a" appears and the
    // order stays, while a new key goes to the front.
    EXPECT_TRUE(LISP_PropSet(box.get(), "a", three.get()));
    EXPECT_EQ(LISP_ToString(box.get()), "(((\"b\" \"two\") (\"a\" 3)))");
    LISP_Ref got(LISP_PropGet(box.get(), "a"));
    // The getter hands out the stored record itself, not a copy, with a reference that the caller
    // must release; here LISP_Ref does it.
    EXPECT_EQ(got.get(), three.get());
    EXPECT_TRUE(LISP_PropListValid(box.get()));

    LISP_PropRemove(box.get(), "missing");
    EXPECT_EQ(LISP_ToString(box.get()), "(((\"b\" \"two\") (\"a\" 3)))");
    // "b" is the first entry, so the box itself has to be linked to the rest; removing the last
    // entry then brings back the empty form.
    LISP_PropRemove(box.get(), "b");
    EXPECT_EQ(LISP_ToString(box.get()), "(((\"a\" 3)))");
    LISP_PropRemove(box.get(), "a");
    EXPECT_EQ(LISP_ToString(box.get()), "(nil)");
    EXPECT_FALSE(LISP_PropSet(nullptr, "a", one.get()));
    EXPECT_FALSE(LISP_PropSet(box.get(), "a", nullptr));
    EXPECT_TRUE(lines().empty());
}

// A script can close the entry list into a ring with setcdr: lookups, sets and removals of a
// key not in it end instead of walking round for ever.
TEST_F(Host, PropertyListClosedIntoARing)
{
    // With length 1 the only cell is linked to itself.
    for (int length : {1, 2, 5}) {
        std::string text = "(";
        for (int i = 0; i < length; i++)
            text += "(\"k" + std::to_string(i) + "\" " + std::to_string(i) + ")";
        LISP_Ref box(LISP_ReadText(("(" + text + "))").c_str()));
        LISP_Object* entries = box.get()->data.car;
        LISP_Object* last = entries;
        while (last->link.cdr != LISP_NIL)
            last = last->link.cdr;
        // Now the last cell holds the first one as well, so releasing the box alone couldn't free
        // the ring; the link has to be cut before the box goes.
        LISP_SetCdr(last, entries);
        EXPECT_EQ(LISP_PropGet(box.get(), "missing"), nullptr);
        // The key of the last entry is found only if the walk goes through the whole ring before
        // it gives up.
        LISP_Ref found(LISP_PropGet(box.get(), ("k" + std::to_string(length - 1)).c_str()));
        ASSERT_NE(found.get(), nullptr);
        EXPECT_EQ(found.get()->data.number, length - 1);
        LISP_Ref value(LISP_MakeNumber(9));
        EXPECT_FALSE(LISP_PropSet(box.get(), "missing", value.get()));
        LISP_PropRemove(box.get(), "missing");
        EXPECT_FALSE(LISP_PropListValid(box.get()));
        LISP_SetCdr(last, LISP_NIL);  // no cycle left behind
    }
    EXPECT_TRUE(lines().empty());
}

TEST_F(Host, PropertyListValidityAndMalformedEntries)
{
    // Each false case breaks one rule: an entry has exactly a key and a value, the key is a
    // string, the box has one element, entries are lists, and an entry is a proper list.
    struct {
        const char* box;
        bool valid;
    } cases[] = {
        {"(nil)", true},
        {"(((\"k\" 1) (\"j\" (a b))))", true},
        {"(((\"k\" 1 2)))", false},
        {"(((k 1)))", false},
        {"(((\"k\")))", false},
        {"(nil nil)", false},
        {"((\"k\" 1))", false},
        {"(((\"k\" . 1)))", false},
    };
    for (auto& c : cases) {
        LISP_Ref box(LISP_ReadText(c.box));
        ASSERT_TRUE(box) << c.box;
        EXPECT_EQ(LISP_PropListValid(box.get()), c.valid) << c.box;
    }
    // A malformed entry ends the walk: nothing behind it is found, set or removed.
    LISP_Ref box(LISP_ReadText("(((sym 1) (\"k\" 2)))"));
    LISP_Ref v(LISP_MakeNumber(9));
    EXPECT_EQ(LISP_PropGet(box.get(), "k"), nullptr);
    EXPECT_FALSE(LISP_PropSet(box.get(), "k", v.get()));
    LISP_PropRemove(box.get(), "k");
    EXPECT_EQ(LISP_ToString(box.get()), "(((sym 1) (\"k\" 2)))");
}

TEST_F(Host, StringLists)
{
    std::vector<std::string> in{"one", "", "t\"x"};
    LISP_Ref list(LISP_ListFromStrings(&in));
    EXPECT_EQ(LISP_ToString(list.get()), "(\"one\" \"\" \"t\\\"x\")");
    std::vector<std::string> none;
    LISP_Ref empty(LISP_ListFromStrings(&none));
    // An empty vector gives the empty list, while a null pointer gives no object at all.
    EXPECT_EQ(empty.get(), LISP_NIL);
    EXPECT_EQ(LISP_ListFromStrings(nullptr), nullptr);

    LISP_Ref mixed(LISP_ReadText("(1 \"x\" (a b) sym)"));
    std::vector<std::string> out{"old"};
    EXPECT_TRUE(LISP_ListToStrings(mixed.get(), &out));
    // The old content of out is replaced, and a string arrives without its quotes; other elements
    // arrive as their print.
    EXPECT_EQ(out, (std::vector<std::string>{"1", "x", "(a b)", "sym"}));
    LISP_Ref dotted(LISP_ReadText("(1 . 2)"));
    EXPECT_FALSE(LISP_ListToStrings(dotted.get(), &out));
    // The refused dotted list leaves the four strings of the previous call in place.
    EXPECT_EQ(out.size(), 4u);
    EXPECT_FALSE(LISP_ListToStrings(nullptr, &out));
    EXPECT_FALSE(LISP_ListToStrings(mixed.get(), nullptr));
}

TEST_F(Host, CallsBuiltFromReversedArguments)
{
    LISP_Ref f(LISP_MakeSymbol("f")), b(LISP_MakeSymbol("b")), c(LISP_MakeSymbol("c"));
    LISP_Ref call(LISP_ListFromArgsReversed(3, c.get(), b.get(), f.get()));
    EXPECT_EQ(LISP_ToString(call.get()), "(f b c)");
    // One reference belongs to f and one to the list: building a call takes its own references and
    // leaves the caller's alone.
    EXPECT_EQ(f->count, 2u);
    LISP_Ref none(LISP_ListFromArgsReversed(0));
    EXPECT_EQ(none.get(), LISP_NIL);
    uint32_t held = b->count;
    EXPECT_EQ(LISP_ListFromArgsReversed(2, b.get(), (LISP_Object*)nullptr), nullptr);
    // A null argument fails the whole build, and any reference taken on b meanwhile must have been
    // given back.
    EXPECT_EQ(b->count, held);

    // The host calls a script function with data it built.
    ASSERT_NE(run("(define 'add '(lambda (x y) (plus x y)))"), "<none>");
    LISP_Ref add(LISP_MakeSymbol("add")), x(LISP_MakeNumber(40)), y(LISP_MakeNumber(2));
    // The function symbol comes last in the arguments, so this builds (add 40 2).
    LISP_Ref expr(LISP_ListFromArgsReversed(3, y.get(), x.get(), add.get()));
    LISP_Ref r(LISP_Eval(interp, expr.get()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->data.number, 42);
}

TEST_F(Host, InterpretersAreIndependent)
{
    LISP_Interpreter* other = LISP_CreateInterpreter();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(run("(define 'shared 1)"), "1");
    LISP_Ref e(LISP_ReadText("(define 'shared 2)"));
    LISP_Ref r(LISP_Eval(other, e.get()));
    EXPECT_EQ(run("shared "), "1");
    LISP_Ref v(LISP_LookupQuiet(other, "shared"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->data.number, 2);
    // The test lets go of the value before its interpreter is destroyed; e and r are released when
    // the body ends, still ahead of the count of live records in TearDown.
    v.reset();
    LISP_DestroyInterpreter(other);
    EXPECT_EQ(run("shared "), "1");
}

TEST_F(Host, AFunctionRunFromItsAnalysisSeesItsOwnInterpreter)
{
    // f is called twice, so that its later calls run from its analysis; a second interpreter
    // that binds x last must not lend f its binding, nor after it is gone.
    ASSERT_EQ(run("(progn (define 'x 1) (define 'f '(lambda (n) (plus n x))) (f 1) (f 1))"), "2");
    LISP_Interpreter* other = LISP_CreateInterpreter();
    ASSERT_NE(other, nullptr);
    LISP_Ref e(LISP_ReadText("(define 'x 100)"));
    LISP_Ref r(LISP_Eval(other, e.get()));
    // With n and x both 1 the sum is 2; the x of the other interpreter would make it 101.
    EXPECT_EQ(run("(progn (f 1) (f 1) (f 1))"), "2");
    // Without this, r would keep a reference to the result of the other interpreter's define past
    // its destruction.
    r.reset();
    LISP_DestroyInterpreter(other);
    EXPECT_EQ(run("(progn (f 1) (f 1) (f 1))"), "2");
}

}  // namespace
