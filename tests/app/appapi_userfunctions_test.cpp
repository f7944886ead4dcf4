// SPDX-License-Identifier: GPL-3.0-or-later
// User functions: registering, removing, the "Funkce" submenu of the Tools menu and running its items.
#include "appapi_fixture.h"

#include "app/functions.h"

#include <QMenu>
#include <stdexcept>

using UserFunctionsTest = AppApiTest;

namespace {
// The "Funkce" submenu when it is the last item of the Tools menu, else null.
QMenu* FunctionsMenu(TfrmMain* w) {
  const QList<QAction*> items = w->mnuTools->actions();
  // The empty check comes first because last() may not be called on an empty list. A plain last
  // item has no menu, so it gives null as well.
  return items.isEmpty() ? nullptr : items.last()->menu();
}

// The menu is dereferenced unchecked, so it must not be null.
QStringList Captions(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << a->text();
  return out;
}
}  // namespace

TEST_F(UserFunctionsTest, UpdateShowsTheFunctionsSortedAndItemsRunThem) {
  EXPECT_FALSE(w->mnuToolsFunctions->isVisible());  // only a placeholder before the first update
  // Registered before "a" on purpose: the order a, b checked below can then come only from
  // sorting. The quoted form is stored as data and evaluated when the item is triggered.
  EXPECT_EQ(Eval("(app-register-function \"b\" '(print 'b-ran))"), "t");
  EXPECT_EQ(Eval("(app-register-function \"a\" '(print 'a-ran))"), "t");
  EXPECT_EQ(FunctionsMenu(w), nullptr);  // the menu changes only on update
  EXPECT_EQ(Eval("(app-update-functions)"), "t");
  QMenu* menu = FunctionsMenu(w);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), "Funkce");
  EXPECT_EQ(w->mnuToolsFunctions, menu->menuAction());
  EXPECT_EQ(Captions(menu), (QStringList{"a", "b"}));
  EXPECT_EQ(w->Functions->At(0)->Name(), "a");  // the list keeps the sorted order
  // The item carries its position in the sorted list: "b" was registered first but sorts second,
  // hence "f1" and 1.
  QAction* second = menu->actions()[1];
  EXPECT_EQ(second->objectName(), "f1");
  EXPECT_EQ(second->data().toInt(), 1);
  EXPECT_TRUE(second->isEnabled());
  EXPECT_FALSE(second->isCheckable());
  EXPECT_TRUE(second->shortcut().isEmpty());

  // Counted just before the trigger, so that LinesFrom returns only what the run printed.
  const int before = int(w->ConsoleLines().size());
  second->trigger();
  EXPECT_EQ(LinesFrom(before), QStringList{"b-ran"});
  EXPECT_EQ(w->mnuTools->actions().first(), w->mnuToolsSetup);
}

TEST_F(UserFunctionsTest, NamesAreUniqueAndCaseSensitive) {
  EXPECT_EQ(Eval("(app-register-function \"f\" 1)"), "t");
  EXPECT_EQ(Eval("(app-register-function \"f\" 2)"), "nil");
  EXPECT_TRUE(lines.isEmpty());
  EXPECT_TRUE(dialogs.requests.empty());
  EXPECT_EQ(Eval("(app-register-function \"F\" 3)"), "t");
  ASSERT_EQ(w->Functions->Count(), 2);
  // The cast gives null both for a missing name and for another kind of function, so the assertion
  // below covers both.
  auto* f = dynamic_cast<TFunctionLISP*>(w->Functions->FindFunction("f"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Data()->data.number, 1);  // the first registration stays
  // Removing an unknown name gives t too, so the result doesn't tell whether anything was removed;
  // the list itself is checked for that.
  EXPECT_EQ(Eval("(app-remove-function \"nikdo\")"), "t");
  EXPECT_EQ(Eval("(app-remove-function \"f\")"), "t");
  EXPECT_EQ(w->Functions->FindFunction("f"), nullptr);
  EXPECT_NE(w->Functions->FindFunction("F"), nullptr);
}

TEST_F(UserFunctionsTest, RepeatedUpdatesKeepOneSubmenu) {
  EXPECT_EQ(Eval("(app-update-functions)"), "t");
  QMenu* menu = FunctionsMenu(w);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().isEmpty());
  EXPECT_TRUE(menu->menuAction()->isVisible());
  Eval("(app-register-function \"x\" nil)");
  EXPECT_EQ(Eval("(app-update-functions)"), "t");
  // Each action with a submenu adds 1. An update that appended a new submenu and kept the old one
  // would give 2.
  int submenus = 0;
  for (QAction* a : w->mnuTools->actions()) submenus += a->menu() != nullptr;
  EXPECT_EQ(submenus, 1);
  ASSERT_EQ(Captions(FunctionsMenu(w)), QStringList{"x"});
  const int before = int(w->ConsoleLines().size());
  FunctionsMenu(w)->actions()[0]->trigger();  // nil as data runs without effect
  EXPECT_EQ(LinesFrom(before), QStringList{});
  EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(UserFunctionsTest, StaleItemsRunWhatHoldsTheirPositionOrReportTheIndex) {
  Eval("(app-register-function \"a\" '(print 'a))");
  Eval("(app-register-function \"b\" '(print 'b))");
  Eval("(app-update-functions)");
  // These items outlive the removal below because no update follows it. They hold positions, not
  // names: once "a" is gone, position 0 is "b" and position 1 is past the end.
  QList<QAction*> items = FunctionsMenu(w)->actions();
  Eval("(app-remove-function \"a\")");
  const int before = int(w->ConsoleLines().size());
  items[0]->trigger();
  EXPECT_EQ(LinesFrom(before), QStringList{"b"});
  items[1]->trigger();
  // Still counted from before the first trigger, so an unchanged list means the second item
  // printed nothing.
  EXPECT_EQ(LinesFrom(before), QStringList{"b"});
  ASSERT_EQ(dialogs.Messages().size(), 1);
  EXPECT_EQ(dialogs.requests.back().icon, DlgIcon::Error);
  EXPECT_TRUE(dialogs.Messages()[0].contains("(1)"));
}

TEST_F(UserFunctionsTest, AFunctionMayRemoveItselfAndRebuildTheMenuWhileItRuns) {
  // The print comes last, so "done" appears only if evaluation survives both the loss of its own
  // list entry and the rebuilding of the menu it was started from.
  Eval("(app-register-function \"self\" '(progn (app-remove-function \"self\") (app-update-functions) (print 'done)))");
  Eval("(app-update-functions)");
  const int before = int(w->ConsoleLines().size());
  FunctionsMenu(w)->actions()[0]->trigger();
  // Delivers pending deferred deletions before the list and the menu are checked.
  Flush();
  EXPECT_EQ(LinesFrom(before), QStringList{"done"});
  EXPECT_EQ(w->Functions->Count(), 0);
  EXPECT_TRUE(FunctionsMenu(w)->actions().isEmpty());
}

TEST_F(UserFunctionsTest, ErrorsOfTheFunctionRunGoToTheConsole) {
  // The quote lets the unbound symbol be registered; looking it up fails only when the item runs.
  Eval("(app-register-function \"bad\" 'nowhere)");
  Eval("(app-update-functions)");
  const int before = int(w->ConsoleLines().size());
  FunctionsMenu(w)->actions()[0]->trigger();
  EXPECT_EQ(LinesFrom(before), (QStringList{"Symbol not found!", "nowhere"}));
}

// The classes refuse what they cannot work with, with these messages.
TEST(UserFunctionClassesTest, ConstructorErrors) {
  // Turns the outcome into a string to compare. Exceptions of other types pass through and fail
  // the test.
  auto message = [](auto make) -> std::string {
    try {
      make();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "<no error>";
  };
  EXPECT_EQ(message([] { TFunctions f(nullptr); }), "Functions musi mit zadany interpret LISPu!");
  LISP_Interpreter* interp = LISP_CreateInterpreter();
  {
    // The inner block destroys the list before its interpreter is destroyed.
    TFunctions functions(interp);
    EXPECT_EQ(message([] { TFunctionLISP f("x", LISP_NIL, nullptr); }), "Funkce musi mit zadaneho rodice!");
    EXPECT_EQ(message([&] { TFunctionLISP f("x", nullptr, &functions); }), "Nebyla dodana zadna data!");
    functions.AddFunction("x", LISP_T);
    EXPECT_EQ(message([&] { functions.AddFunction("x", LISP_NIL); }), "Funkce 'xuž existuje!");
    // Unlike the constructor, which throws on null data, this returns quietly, so only "x" is
    // counted.
    functions.AddFunction("y", nullptr);  // no data: nothing is added
    EXPECT_EQ(functions.Count(), 1);

    // The function holds its data until it is deleted.
    const size_t live = LISP_LiveObjects();
    LISP_Object* data = LISP_MakeString("kept");
    functions.AddFunction("z", data);
    // Gives up the test's own reference. The string stays alive through the function's reference,
    // one object above the count taken before, until DeleteFunction drops it.
    LISP_Release(data);
    EXPECT_EQ(LISP_LiveObjects(), live + 1);
    functions.DeleteFunction("z");
    EXPECT_EQ(LISP_LiveObjects(), live);
  }
  LISP_DestroyInterpreter(interp);
}
