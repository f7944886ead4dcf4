// SPDX-License-Identifier: GPL-3.0-or-later
// Typed property values: a text of exactly one expression stores its value, any other the text.
#include "projecttest.h"

#include "project/propertytext.h"

TEST_F(ProjectTest, TypedPropertyValueIsReadOrKeptAsTheText) {
  const struct {
    const char* typed;
    bool read;
    const char* stored;  // as the property list shows it
  } cases[] = {
      {"Jan Novák", false, "\"Jan Novák\""},
      {"\"Jan Novák\"", true, "\"Jan Novák\""},
      {"(1 2)", true, "(1 2)"},
      {"42", true, "42"},
      {" \n(a (b c))  # comment\n\n", true, "(a (b c))"},
      {"Jan", true, "jan"},           // one symbol, read as the reader reads it
      {"Novák", false, "\"Novák\""},  // reads as "nov" with "ák" left over
      {"(x y) ignored", false, "\"(x y) ignored\""},
      {"1 2", false, "\"1 2\""},
      {"(\"unclosed\"", false, "\"(\\\"unclosed\\\"\""},
      {"  spaced out \n", false, "\"spaced out\""},
      {"", false, "\"\""},
  };
  for (const auto& c : cases) {
    TPropertyText t = PropertyValueFromText(c.typed);
    ASSERT_NE(t.value, nullptr) << c.typed;
    EXPECT_EQ(t.read, c.read) << c.typed;
    EXPECT_EQ(LISP_ToString(t.value), c.stored) << c.typed;
    if (!c.read) {
      EXPECT_EQ(t.value->type, LISP_STRING) << c.typed;
    }
    LISP_Release(t.value);
  }
  EXPECT_TRUE(gErrors.empty()) << gErrors.front();  // a text that does not read is no error
}
