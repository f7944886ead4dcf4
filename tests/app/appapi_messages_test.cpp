// SPDX-License-Identifier: GPL-3.0-or-later
// Wrong argument counts and types of the app-, file- and help- functions: each sends its own message
// before any argument is evaluated (or after all are) and gives no value.
#include "appapi_fixture.h"

#include "app/appfunctions_args.h"
#include "app/functions.h"

#include <QRegularExpression>

namespace {
// One refused call and the console line it must leave. A row with an empty message stands for a
// call that gives no value and says nothing.
struct Case {
  const char* call;
  const char* message;  // empty: no message at all
};

// The (print 'x) arguments show that a wrong count is caught before anything is evaluated.
const Case kCases[] = {
    {"(app-activate-editor)", "App-activate-editor musi mit prave jeden parametr!"},
    {"(app-activate-editor 1 2)", "App-activate-editor musi mit prave jeden parametr!"},
    {"(app-activate-editor \"1\")", "App-activate-editor musi mit jako parametr cislo!"},
    {"(app-cascade (print 'x))", "App-cascade nesmi mit parametry!"},
    {"(app-close (print 'x))", "app-close nesmi mit zadny parametr!"},
    {"(app-console-clear 1)", "App-console-clear nesmi mit parametry!"},
    {"(app-get-console-visible 1)", "App-get-console-visible nesmi mit parametry!"},
    {"(app-get-dir 1)", "App-get-dir nesmi mit parametry!"},
    {"(app-get-editor-count 1)", "App-get-editor-count nesmi mit parametry!"},
    {"(app-get-editor-list 1)", "App-get-editor-list nesmi mi parametry!"},
    {"(app-get-open-file-name \"a\" \"b\" t)", "App-get-open-file-name musi mit prave 4 paremtry!"},
    {"(app-get-open-file-name 1 \"b\" t t)", "Prvnim a druhym parametrem funkce App-get-open-file-name musi byt retezec!"},
    {"(app-get-open-file-name \"a\" nil t t)", "Prvnim a druhym parametrem funkce App-get-open-file-name musi byt retezec!"},
    {"(app-get-options 1)", "App-get-options nemsi mit parametry!"},
    {"(app-get-project-visible 1)", "App-get-project-visible nesmi mit parametry!"},
    {"(app-get-string)", "App-get-string musi mit prave jeden parametr!"},
    {"(app-get-string 'a)", "App-get-string musi mit jako parametr retezec!"},
    {"(app-message \"a\" \"b\")", "App-message musi mit prave jeden parametr!"},
    {"(app-message 1)", ""},
    {"(app-options 1)", "App-options nesmi mit zadne parametry!"},
    {"(app-printer-setup 1)", "App-printer-options nesmi mit parametry!"},
    {"(app-register-function \"a\")", "App-register-function musi mit prave 2 parametry!"},
    {"(app-register-function 'a nil)", "App-register-function musi mit prvni parametr retezec!"},
    {"(app-remove-function)", "App-remove-function musi mit prave jeden parametr!"},
    {"(app-remove-function 1)", "App-remove-function musi mit jako parametr retezec!"},
    {"(app-run-script (print 'x))", "App-run-script nesmi mit parametry!"},
    {"(app-run-script-from-editor 1)", "App-run-script-from-editor nesmi mit parametry!"},
    {"(app-run-script-from-selection 1)", "App-run-script-from-selection nesmi mit parametry!"},
    {"(app-set-console-visible)", "App-set-console-visible musi mit prave jeden parametr!"},
    {"(app-set-options)", "App-set-options musi mit prave 1 parametr!"},
    {"(app-set-project-visible t t)", "App-set-project-visible musi mit prav jeden parametr!"},
    {"(app-tile-h 1)", "App-tile-h nesmi mit parametry!"},
    {"(app-tile-v 1)", "App-tile-v nesmi mit parametry!"},
    {"(app-update-functions 1)", "App-update-functions nesmi mit parametry!"},
    {"(app-yes-no-dialog)", "App-yes-no-dialog musi mit prave 1 parametr!"},
    {"(app-yes-no-dialog 1)", "App-yes-no-dialog musi mit jako parametr retezec!"},
    {"(file-close 1)", "File-close nesmi mit parametry!"},
    {"(file-new 1)", "File-new nesmi mit zadne parametry!"},
    {"(file-open \"a\" (print 'x))", "File-open musi mit nejvyse jeden parametr!"},
    {"(file-open 1)", "File-open musi mit jako parametr retezec!"},
    {"(file-save 1)", "file-save nesmi mit zadny parametr!"},
    {"(file-save-all 1)", "File-save-all nesmi mit parametry!"},
    {"(file-save-as \"a\" \"b\")", "File-save-as musi mit nejvyse jeden parametr!"},
    {"(file-save-as 1)", ""},
    {"(help-about 1)", "help-about nesmi mit zadny parametr!"},
    {"(help-context 1)", "Help-context nesmi mit parametry!"},
    {"(help-index 1)", "Help-index nesmi mit parametry!"},
};
}  // namespace

using AppApiMessagesTest = AppApiTest;

TEST_F(AppApiMessagesTest, WrongCountOrTypeGivesItsMessageAndNoValue) {
  w->CmdFileNew();  // so that the editor functions would have something to act on
  // The second pass finds every symbol made already: any further record left alive is a value some
  // refusal did not release.
  size_t live[2] = {};
  // Each pass runs the whole table and then records how many objects are alive. The first pass may
  // add symbols that stay; the second has no such excuse, so the two counts must be equal.
  for (size_t& count : live) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.call);
      EXPECT_EQ(Eval(QString::fromUtf8(c.call)), "<none>");
      // An empty message becomes an empty list, not a list with one empty string, so a stray blank
      // console line would fail the comparison.
      const QStringList expected = *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{};
      EXPECT_EQ(lines, expected);
    }
    count = LISP_LiveObjects();
  }
  EXPECT_EQ(live[1], live[0]);
  EXPECT_TRUE(dialogs.requests.empty());  // no dialog was opened by a refused call
  // The window opened at the start is still the only one, so the refused file-new, file-open and
  // file-close neither added nor closed any.
  EXPECT_EQ(w->EditorCount(), 1);
}

TEST_F(AppApiMessagesTest, EveryFunctionIsRegisteredUnderItsName) {
  // The table above covers all 36; a function that were missing would answer "Symbol not found!".
  QStringList names;
  for (const Case& c : kCases) {
    const QString call = QString::fromUtf8(c.call);
    // Cuts the name out between the opening bracket and the first space or closing bracket. In
    // "(file-new 1)" the space is at index 9, so eight characters are taken from index 1:
    // file-new.
    const QString name = call.mid(1, call.indexOf(QRegularExpression("[ )]")) - 1);
    // Some functions have several rows, for a wrong count and for wrong types, so each name is
    // taken once before counting.
    if (!names.contains(name)) names << name;
  }
  EXPECT_EQ(names.size(), 36);
  for (const QString& name : names) {
    // The lookup result must be released like any other value. It is asserted not to be null
    // before its type is read, and the type shows that the name leads to a builtin and not to a
    // value set by a script.
    LISP_Object* value = LISP_LookupQuiet(w->Interpreter, name.toUtf8().constData());
    ASSERT_NE(value, nullptr) << name.toStdString();
    EXPECT_EQ(value->type, LISP_BUILTIN) << name.toStdString();
    LISP_Release(value);
  }
}

TEST_F(AppApiMessagesTest, AFailingArgumentStopsWithoutAFurtherMessage) {
  // nowhere is a symbol without a value, so evaluating it fails and writes the two lines itself.
  // The function must then give no value and add no message of its own, whether the failing
  // argument is the first or a later one.
  for (const char* call : {"(app-message nowhere)", "(app-get-open-file-name \"a\" \"b\" t nowhere)",
                           "(file-open nowhere)", "(app-register-function \"f\" nowhere)"}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(Eval(QString::fromUtf8(call)), "<none>");
    EXPECT_EQ(lines, (QStringList{"Symbol not found!", "nowhere"}));
  }
  EXPECT_TRUE(dialogs.requests.empty());
  // The name "f" was valid, but with its second argument failing nothing may be registered.
  EXPECT_EQ(w->Functions->Count(), 0);
}

// Registered without a main window, the functions that act on it answer nil; their argument
// checks still apply.
TEST(AppApiWithoutMainWindowTest, AnswersNil) {
  // This test uses no fixture, so it makes its own interpreter, registers the builtins by hand and
  // must destroy the interpreter at the end.
  LISP_Interpreter* interp = LISP_CreateInterpreter();
  BuiltinList list;
  AddAppBuiltins(list, nullptr);
  for (const HostBuiltin& b : list) ASSERT_TRUE(LISP_RegisterBuiltin(interp, b.name, b.fn, b.context));
  ScriptedDialogService dialogs;
  // Should a function open a dialog after all, the scripted service records the request, and the
  // check on requests below fails.
  DialogServiceScope scope(&dialogs);
  QStringList errors;
  // The sink lambda captures nothing, so it reaches the local list through this static pointer,
  // which is set again on each run.
  static QStringList* sinkTarget;
  sinkTarget = &errors;
  // The error sink is shared by the whole process, so the old one is kept to be put back at the
  // end.
  LISP_Sink oldSink = LISP_ErrorSink;
  LISP_ErrorSink = [](const char* text) { sinkTarget->append(QString::fromUtf8(text)); };
  for (const char* call : {"(app-get-editor-count)", "(app-get-editor-list)", "(app-activate-editor 0)",
                           "(app-get-console-visible)", "(app-set-console-visible t)", "(app-get-options)",
                           "(app-set-options nil)", "(app-register-function \"f\" 1)", "(app-update-functions)",
                           "(app-run-script-from-editor)", "(app-get-open-file-name \"a\" \"b\" t t)", "(file-new)",
                           "(file-open \"x\")", "(file-save-as \"x\")",
                           "(file-close)", "(help-about)", "(app-close)"}) {
    LISP_Object* value = LISP_EvalText(interp, call);
    // Compared by address: nil is one shared object, while a null pointer would mean no value at
    // all. The calls here have acceptable arguments, so they get past the checks and meet the
    // missing window.
    EXPECT_EQ(value, LISP_NIL) << call;
    LISP_Release(value);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_TRUE(dialogs.requests.empty());  // no dialog of the main window was shown
  // The wrong count is found before the missing window matters, so the answer is null with a
  // message, not nil. A null result leaves nothing to release.
  EXPECT_EQ(LISP_EvalText(interp, "(app-cascade 1)"), nullptr);
  EXPECT_EQ(errors, QStringList{"App-cascade nesmi mit parametry!"});
  // Put back before the list goes out of scope; otherwise a later error would be written through a
  // pointer to a destroyed list.
  LISP_ErrorSink = oldSink;
  LISP_DestroyInterpreter(interp);
}
