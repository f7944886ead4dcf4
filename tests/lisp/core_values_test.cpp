// SPDX-License-Identifier: GPL-3.0-or-later
// core_values_test.cpp - records, reference counts, pair access, list measures, channels.
#include "core_fixture.h"

namespace {

using Values = LispTest;

TEST_F(Values, SpecialRecordsAreStaticAndNeverCounted)
{
    for (int code = 1; code <= LISP_SP_LAST; code++) {
        LISP_Object* s = LISP_SpecialRecord(code);
        // Code 9 is a gap in the numbering: the lookup gives null for it, so a loop over the codes
        // must expect that.
        if (code == 9) {
            EXPECT_EQ(s, nullptr);
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->type, LISP_SPECIAL);
        EXPECT_EQ(s->data.code, code);
        EXPECT_EQ(LISP_AddRef(s), s);
        // Three releases stand against one AddRef. The count of a static record stays 0
        // throughout, so they need not balance.
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(LISP_Release(s), 0u);
        EXPECT_EQ(s->count, 0u);
        EXPECT_TRUE(s->flags & LISP_FLAG_STATIC);
        // The record's own name must lead back to the same record.
        EXPECT_EQ(LISP_FindSpecial(s->link.name), s);
    }
    EXPECT_EQ(LISP_NIL, LISP_SpecialRecord(LISP_SP_NIL));
    EXPECT_STREQ(LISP_T->link.name, "t");
}

TEST_F(Values, NewRecordsAndCounts)
{
    LISP_Object* n = LISP_MakeNumber(-5);
    EXPECT_EQ(n->count, 1u);
    EXPECT_EQ(n->internal, 0u);
    EXPECT_EQ(n->flags, 0u);
    EXPECT_EQ(LISP_AddRef(n), n);
    EXPECT_EQ(LISP_Release(n), 1u);
    // LISP_Cons adds its own reference to n, going from 1 to 2, and the caller keeps the one it
    // had. LISP_ConsTake instead uses up the caller's references.
    LISP_Object* pair = LISP_Cons(n, LISP_NIL);
    EXPECT_EQ(n->count, 2u);
    LISP_Release(n);
    EXPECT_EQ(LISP_CarRef(pair), n);
    // After the release above the pair alone held n; LISP_CarRef hands out a counted reference, so
    // it is 2 again and must be released once more.
    EXPECT_EQ(n->count, 2u);
    LISP_Release(n);
    EXPECT_EQ(LISP_Release(pair), 0u);
    EXPECT_EQ(LISP_Release(nullptr), 0u);
    EXPECT_EQ(LISP_AddRef(nullptr), nullptr);
}

TEST_F(Values, ConsWithNoValueChangesNothing)
{
    LISP_Ref n(LISP_MakeNumber(1));
    // A null in either half makes the call fail, and n's count stays at 1: no reference is taken
    // before both halves are known to be present.
    EXPECT_EQ(LISP_Cons(n.get(), nullptr), nullptr);
    EXPECT_EQ(LISP_Cons(nullptr, n.get()), nullptr);
    EXPECT_EQ(n->count, 1u);
    // ConsTake takes the references even when it fails, so nothing leaks.
    EXPECT_EQ(LISP_ConsTake(LISP_MakeNumber(2), nullptr), nullptr);
}

TEST_F(Values, PairAccessors)
{
    EXPECT_EQ(LISP_Car(LISP_NIL), nullptr);
    EXPECT_EQ(LISP_Cdr(LISP_T), nullptr);
    EXPECT_EQ(lines(), (Lines{"Car nedostal jako parametr cons!", "Cdr nedostal jako parametr cons!"}));
    // Cleared so that the empty check below covers the null arguments and the refused setters,
    // which must stay silent, unlike Car and Cdr on an atom.
    Channels::console().clear();
    EXPECT_EQ(LISP_Car(nullptr), nullptr);
    EXPECT_EQ(LISP_CdrRef(nullptr), nullptr);
    LISP_Ref one(LISP_MakeNumber(1));
    EXPECT_EQ(LISP_SetCar(one.get(), LISP_NIL), nullptr);
    EXPECT_EQ(LISP_SetCdr(LISP_NIL, one.get()), nullptr);
    EXPECT_TRUE(lines().empty());

    LISP_Ref pair(LISP_Cons(LISP_NIL, LISP_NIL));
    EXPECT_EQ(LISP_SetCar(pair.get(), one.get()), pair.get());
    // One reference belongs to the LISP_Ref, the other to the pair.
    EXPECT_EQ(one->count, 2u);
    LISP_Ref two(LISP_MakeNumber(2));
    LISP_SetCar(pair.get(), two.get());
    // Storing the new element drops the pair's reference to the old one.
    EXPECT_EQ(one->count, 1u);
    // A null value is refused and the old element stays, as the next line checks.
    EXPECT_EQ(LISP_SetCar(pair.get(), nullptr), nullptr);
    EXPECT_EQ(LISP_Car(pair.get()), two.get());
}

TEST_F(Values, ListLengthAndArgCount)
{
    LISP_Ref abc(LISP_ReadText("(a b c)"));
    LISP_Ref dotted(LISP_ReadText("(a . b)"));
    LISP_Ref sym(LISP_MakeSymbol("a"));
    // The length is -1 for whatever is not a proper list: null, an atom or a dotted pair. Only nil
    // gives 0.
    EXPECT_EQ(LISP_ListLength(nullptr), -1);
    EXPECT_EQ(LISP_ListLength(LISP_NIL), 0);
    EXPECT_EQ(LISP_ListLength(LISP_T), -1);
    EXPECT_EQ(LISP_ListLength(sym.get()), -1);
    EXPECT_EQ(LISP_ListLength(abc.get()), 3);
    EXPECT_EQ(LISP_ListLength(dotted.get()), -1);
    EXPECT_TRUE(LISP_CheckArgCount(LISP_NIL, 0));
    EXPECT_TRUE(LISP_CheckArgCount(abc.get(), 3));
    EXPECT_FALSE(LISP_CheckArgCount(abc.get(), 2));
    // A dotted pair matches no count, not even the 1 for its single pair, because its length is
    // -1.
    EXPECT_FALSE(LISP_CheckArgCount(dotted.get(), 1));
    EXPECT_FALSE(LISP_CheckArgCount(nullptr, 0));
    EXPECT_TRUE(lines().empty());
}

TEST_F(Values, CircularListsAreMeasuredPrintedAndReleasedWithoutHanging)
{
    for (int len : {1, 2, 3, 100}) {
        std::string text = "(";
        for (int i = 0; i < len; i++)
            text += "x ";
        text += ")";
        LISP_Object* l = LISP_ReadText(text.c_str());
        LISP_Object* last = l;
        // This walk looks for nil, so it must run before the ring is closed.
        while (last->link.cdr != LISP_NIL)
            last = last->link.cdr;
        // The last pair now holds a counted reference to the first. The release below therefore
        // cannot bring the count to 0, and it takes LISP_CollectCycles to free the ring.
        LISP_SetCdr(last, l);
        EXPECT_EQ(LISP_ListLength(l), -1) << len;
        // Measuring must leave no mark behind on the pairs. The walk ends on coming back to l, as
        // a ring has no nil.
        for (LISP_Object* p = l->link.cdr; p != l; p = p->link.cdr)
            EXPECT_FALSE(p->flags & LISP_FLAG_MARK);
        EXPECT_FALSE(LISP_ToString(l).empty());
        EXPECT_TRUE(lines().empty());
        size_t live = LISP_LiveObjects();
        LISP_Release(l);
        LISP_CollectCycles();
        // Each element accounts for two records, its pair and its own symbol x: a ring of 3 gives
        // back 6.
        EXPECT_EQ(LISP_LiveObjects(), live - 2 * len);
    }
}

TEST_F(Values, LongAndDeepStructuresAreFreedExactlyOnce)
{
    size_t before = LISP_LiveObjects();
    LISP_Object* list = LISP_NIL;
    for (int i = 0; i < 1000000; i++)
        list = LISP_ConsTake(i % 2 ? LISP_MakeNumber(i) : LISP_MakeString("s"), list);
    EXPECT_EQ(LISP_ListLength(list), 1000000);
    // A million pairs and a million values, none of them shared.
    EXPECT_EQ(LISP_LiveObjects(), before + 2000000);
    LISP_Release(list);
    EXPECT_EQ(LISP_LiveObjects(), before);

    LISP_Object* deep = LISP_NIL;  // nested through the car: ((((...))))
    // Each step makes the old structure the car of a new pair, so freeing has to go a million
    // levels down through the car, where the list above went along the cdr.
    for (int i = 0; i < 1000000; i++)
        deep = LISP_ConsTake(deep, LISP_NIL);
    LISP_Release(deep);
    EXPECT_EQ(LISP_LiveObjects(), before);
}

TEST_F(Values, SharedSubstructureLivesWhileReferenced)
{
    LISP_Object* tail = LISP_ReadText("(b c)");
    // LISP_ConsTake uses up a reference, so AddRef supplies one for each list. The tail's count
    // goes 1, 2, 3, and the two releases below leave the 1 that z holds.
    LISP_Object* a = LISP_ConsTake(LISP_MakeSymbol("a"), LISP_AddRef(tail));
    LISP_Object* z = LISP_ConsTake(LISP_MakeSymbol("z"), LISP_AddRef(tail));
    LISP_Release(tail);
    LISP_Release(a);
    EXPECT_EQ(LISP_ToString(z), "(z b c)");
    LISP_Release(z);
}

TEST_F(Values, SymbolsAreLowerCaseAndSpecialNamesStatic)
{
    LISP_Ref s(LISP_MakeSymbol("Editor-Get"));
    ASSERT_EQ(s->type, LISP_SYMBOL);
    EXPECT_STREQ(s->data.text, "editor-get");
    // The result is the static record, not a new one, so there is nothing to release here.
    EXPECT_EQ(LISP_MakeSymbol("NIL"), LISP_NIL);
    EXPECT_EQ(LISP_MakeSymbol("Lambda"), LISP_SpecialRecord(LISP_SP_LAMBDA));
}

TEST_F(Values, ChannelsReachTheirSinks)
{
    LISP_Error("e1");
    LISP_TraceOut("t1");
    LISP_Trace("hidden");
    LISP_TraceEnabled = true;
    LISP_Trace("shown");
    // LISP_Error reaches the console only; LISP_TraceOut reaches both channels whatever the switch
    // says; LISP_Trace does so only while LISP_TraceEnabled is set.
    EXPECT_EQ(lines(), (Lines{"e1", "t1", "shown"}));
    EXPECT_EQ(Channels::traces(), (Lines{"t1", "shown"}));
    Channels::detach();
    LISP_Error("nobody listens");  // no sink: nothing happens
    Channels::attach();
    // The three earlier lines are gone too: detaching and attaching again starts with an empty
    // record.
    EXPECT_TRUE(lines().empty());
}

}  // namespace
