// SPDX-License-Identifier: GPL-3.0-or-later
// Console lines held back by a batch are shown once, in their order, when the batch ends.
#include "apptest.h"

using ConsoleBatchTest = AppTest;

TEST_F(ConsoleBatchTest, HeldLinesKeepTheirOrderAndAppearOnce) {
  Start();
  w->ConsoleClear();
  w->ConsoleAddLine("before");
  w->BeginConsoleBatch();
  w->ConsoleAddLine("one");
  w->BeginConsoleBatch();   // nested: shown when the outer batch ends
  w->ConsoleAddLine("");
  w->ConsoleAddLine("two\nlines");
  w->EndConsoleBatch();
  const QStringList held = w->ConsoleLines();
  w->EndConsoleBatch();
  w->ConsoleAddLine("after");
  EXPECT_EQ(held, (QStringList{"before", "one", "", "two\nlines"}));
  EXPECT_EQ(w->ConsoleLines(), (QStringList{"before", "one", "", "two", "lines", "after"}));
  w->EndConsoleBatch();   // unmatched: nothing happens
  EXPECT_EQ(w->ConsoleLines().size(), 6);
}
