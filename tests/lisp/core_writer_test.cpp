// SPDX-License-Identifier: GPL-3.0-or-later
// core_writer_test.cpp - printing: compact and indented layouts, the sinks, round trips.
#include "core_fixture.h"

#include <cstdio>
#include <stdexcept>

namespace {

using Writer = LispTest;

// Returns what was written even if the write fails; the failure is reported from in here, and the
// caller's comparison then shows how far the text got.
std::string pretty(LISP_Object* o)
{
    std::string s;
    LISP_WriterAS w(&s);
    EXPECT_TRUE(LISP_WritePretty(o, &w));
    return s;
}

TEST_F(Writer, NumbersPrintAsDecimal)
{
    // INT32_MIN has no positive counterpart in 32 bits, so printing it by negating first would
    // overflow.
    for (int32_t v : {0, -12, 7, INT32_MIN, INT32_MAX}) {
        LISP_Ref n(LISP_MakeNumber(v));
        EXPECT_EQ(LISP_ToString(n.get()), std::to_string(v));
    }
}

TEST_F(Writer, StringEscapesReadBack)
{
    LISP_Ref s(LISP_MakeString("a\tb\nc\"d\\e\rf#"));
    std::string out = LISP_ToString(s.get());
    // The # stays as it is, since inside a string literal it does not start a comment.
    EXPECT_EQ(out, "\"a\\tb\\nc\\\"d\\\\e\\rf#\"");
    LISP_Ref back(LISP_ReadText(out.c_str()));
    ASSERT_TRUE(back);
    // Compares the stored bytes, not a second print, so the escapes must have been turned back
    // into single characters.
    EXPECT_STREQ(back->data.text, s->data.text);
}

TEST_F(Writer, CompactLayoutByType)
{
    // Layout follows the structure, not the spelling: (a . (b . nil)) is a proper list and prints
    // without dots, while (1 . 2) loses the blanks around its dot.
    struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"(quote x)", "(quote x)"},
        {"'x ", "(quote x)"},
        {"(1 . 2)", "(1.2)"},
        {"(a (b . c) \"s\" (nil t))", "(a (b.c) \"s\" (nil t))"},
        {"(a . (b . nil))", "(a b)"},
        {"()", "nil"},
    };
    for (auto& c : cases) {
        LISP_Ref o(LISP_ReadText(c.text));
        ASSERT_TRUE(o) << c.text;
        EXPECT_EQ(LISP_ToString(o.get()), c.printed) << c.text;
    }
    // A chain ending in an atom nests its dotted pairs.
    LISP_Ref chain(LISP_ConsTake(LISP_MakeSymbol("a"), LISP_ConsTake(LISP_MakeSymbol("b"), LISP_MakeSymbol("c"))));
    // Every pair gets its own brackets here; the shorter form (a b . c) is one the reader refuses.
    EXPECT_EQ(LISP_ToString(chain.get()), "(a.(b.c))");
    LISP_Ref fn(LISP_MakeBuiltin(nullptr));
    EXPECT_EQ(LISP_ToString(fn.get()), "{function call}");
    // The print of a built-in is for people only: the reader gives no value for it.
    EXPECT_EQ(LISP_ReadText("{function call}"), nullptr);
}

TEST_F(Writer, DottedPairRoundTrip)
{
    LISP_Ref pair(LISP_ConsTake(LISP_MakeNumber(1), LISP_MakeNumber(2)));
    std::string text = LISP_ToString(pair.get());
    // The dot ends the number 1, so this text reads back as a pair of two integers and not as a
    // fraction.
    EXPECT_EQ(text, "(1.2)");
    LISP_Ref back(LISP_ReadText(text.c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data.car->data.number, 1);
    EXPECT_EQ(back->link.cdr->data.number, 2);
}

TEST_F(Writer, IndentedLayoutOneElementPerLine)
{
    LISP_Ref o(LISP_ReadText("(a (b c) \"x\" (d . e) ())"));
    // Each level indents by one more space, so b at depth two gets two. Dotted pairs and nil stay
    // on one line, and a line break ends the whole text.
    EXPECT_EQ(pretty(o.get()), "(\n a\n (\n  b\n  c\n )\n \"x\"\n (d.e)\n nil\n)\n");
    LISP_Ref atom(LISP_MakeNumber(5));
    EXPECT_EQ(pretty(atom.get()), "5\n");
}

TEST_F(Writer, FullBufferCutsTheOutput)
{
    LISP_Ref o(LISP_ReadText("(a b)"));
    // Prefilled so that untouched bytes can be told from written ones.
    char buf[8] = "#######";
    LISP_WriterChar w(buf, 3);
    EXPECT_FALSE(LISP_Write(o.get(), &w));
    // "(a b)" needs five characters and three fit. The fourth byte is still #, so no terminating
    // zero is written past the given size.
    EXPECT_EQ(std::string(buf, 4), "(a #");
    EXPECT_EQ(w.remaining, 0);
}

TEST_F(Writer, NullTargetsAreRefused)
{
    // A missing target is refused when the writer is constructed, by an exception; a missing
    // object or writer makes LISP_Write return false instead.
    EXPECT_THROW(LISP_WriterAS(nullptr), std::invalid_argument);
    EXPECT_THROW(LISP_WriterChar(nullptr, 3), std::invalid_argument);
    EXPECT_THROW(LISP_WriterFile(nullptr), std::invalid_argument);
    std::string s;
    LISP_WriterAS w(&s);
    EXPECT_FALSE(LISP_Write(nullptr, &w));
    EXPECT_FALSE(LISP_Write(LISP_NIL, nullptr));
}

TEST_F(Writer, FileSinkWritesWhatTheReaderReadsBack)
{
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    LISP_Ref o(LISP_ReadText("(a \"b c\" 1 (2 . 3) (nested (list)))"));
    LISP_WriterFile w(f);
    // The indented layout is used on purpose: its line breaks and indentation must count as plain
    // blanks when read back.
    EXPECT_TRUE(LISP_WritePretty(o.get(), &w));
    rewind(f);
    LISP_Ref back(LISP_ReadFile(f));
    // Closed before the ASSERT, which would otherwise leave the test with the file open.
    fclose(f);
    ASSERT_TRUE(back);
    // The two structures are separate records, so they are compared by their compact print.
    EXPECT_EQ(LISP_ToString(back.get()), LISP_ToString(o.get()));
}

TEST_F(Writer, CyclesPrintFinitely)
{
    // A list whose last cdr points back at its first pair, and one that holds itself as element.
    LISP_Object* ring = LISP_ReadText("(1 2 3)");
    LISP_SetCdr(ring->link.cdr->link.cdr, ring);
    LISP_Object* self = LISP_ReadText("(a b)");
    LISP_SetCar(self->link.cdr, self);
    // A ring is no proper list, so it prints as nested pairs. The cdr of the third pair is the
    // first, which is still being printed, and gives "..."; with the pair's own dot that makes
    // four in a row.
    EXPECT_EQ(LISP_ToString(ring), "(1.(2.(3....)))");
    // Here the cdr chain does end in nil, so the list layout is kept and only the element is cut
    // short.
    EXPECT_EQ(LISP_ToString(self), "(a ...)");
    EXPECT_EQ(pretty(self), "(\n a\n ...\n)\n");
    // The flags that detect the cycle must be cleared again, or a later print would take these
    // pairs for visited ones.
    EXPECT_EQ(ring->flags & (LISP_FLAG_PATH | LISP_FLAG_MARK), 0u);
    // Break the cycles so the records can go.
    LISP_SetCdr(ring->link.cdr->link.cdr, LISP_NIL);
    LISP_SetCar(self->link.cdr, LISP_NIL);
    LISP_Release(ring);
    LISP_Release(self);
}

TEST_F(Writer, LongChainsAreMeasuredRight)
{
    // Past a few dozen pairs the list measure changes method; proper, dotted and circular chains
    // of many lengths must still print as their kind.
    for (int len : {64, 65, 66, 100, 127, 128, 129, 1000}) {
        LISP_Object* l = LISP_NIL;
        for (int i = 0; i < len; i++)
            l = LISP_ConsTake(LISP_MakeNumber(i % 10), l);
        std::string proper = LISP_ToString(l);
        // That is len digits, len - 1 blanks and 2 brackets: 129 characters for 64 elements.
        EXPECT_EQ(proper.size(), size_t(2 * len + 1)) << len;
        LISP_Object* last = l;
        while (last->link.cdr != LISP_NIL)
            last = last->link.cdr;
        LISP_Ref atom(LISP_MakeNumber(7));
        LISP_SetCdr(last, atom.get());
        std::string dotted = LISP_ToString(l);
        // Each pair opens a bracket of its own, so after the 7 all len of them close together; the
        // tail compared is len + 2 characters long.
        EXPECT_EQ(dotted.substr(dotted.size() - len - 2), ".7" + std::string(size_t(len), ')')) << len;
        // The last pair points in turn at the first pair, at the third and at itself: a full ring,
        // a ring behind a lead of two pairs, and a loop of one pair.
        for (LISP_Object* target : {l, l->link.cdr->link.cdr, last}) {
            LISP_SetCdr(last, target);
            std::string ring = LISP_ToString(l);
            EXPECT_NE(ring.find("...)"), std::string::npos) << len;
            // The numbers were put in front one by one, so the first printed is the last made: for
            // 64 that is 63 % 10, giving "(3.(".
            EXPECT_EQ(ring.substr(0, 4), "(" + std::to_string((len - 1) % 10) + ".(") << len;
        }
        LISP_Release(l);
    }
}

TEST_F(Writer, SharedTailIsNotACycle)
{
    // (z c) shares its last pair with the outer list (x y c): printing must not call that a cycle.
    LISP_Ref outer(LISP_ReadText("(x y c)"));
    LISP_Object* third = outer->link.cdr->link.cdr;
    // third is only borrowed from outer, so AddRef provides the reference that LISP_ConsTake uses
    // up.
    LISP_Ref inner(LISP_ConsTake(LISP_MakeSymbol("z"), LISP_AddRef(third)));
    LISP_SetCar(outer->link.cdr, inner.get());
    // The shared pair is met twice, but the first visit is over before the second begins. Only a
    // pair met again while its own print is still under way counts as a cycle.
    EXPECT_EQ(LISP_ToString(outer.get()), "(x (z c) c)");
}

}  // namespace
