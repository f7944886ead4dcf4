// SPDX-License-Identifier: GPL-3.0-or-later
// Editor script functions: the count and type messages of every function, and the answers
// without an editor window.
#include "editorapi_fixture.h"

namespace {

// Feeds script calls to the interpreter as source text and compares the printed result and the
// console lines with what is expected. The first table runs against an open window and expects
// refusals, the second runs with no window and expects plain answers. Between them, one test
// covers an argument whose own evaluation fails. The global `touched` is the shared probe: a call
// that evaluates an argument it should leave alone binds it. Console output gathers until
// NewConsole takes it, so it has to be taken around each call for a line to be matched to the
// right row.
struct MessageCase {
    // Source text handed to Run. Rows for a wrong count often hide a setq among the arguments:
    // (editor-find "a" nil (setq touched 1)) has three arguments where two are allowed, so the
    // count must be refused before the third one can bind `touched`. Type errors can only show
    // after evaluation, so those rows carry plain values.
    const char *call;
    // Compared whole, with case and punctuation, so rewording a message in the editor means
    // changing its row here. The name in the text need not be the one called: editor-set-caret-pos
    // reports as Editor-set-caret-xy, and the hook getters report in small letters.
    const char *message;
};

// Each call gives no value and sends exactly its one message; a count error evaluates nothing
// (the arguments would bind `touched`).
const MessageCase messageCases[] = {
    {"(editor-add-line)", "Editor-add-line musi mit prave 1 argument!"},
    {"(editor-add-line 1)", "Editor-add-line musi mit jako parametr retezec!"},
    {"(editor-command 1 (setq touched \"\"))", "Editor-command musi mit prave 3 parametry!"},
    {"(editor-command \"1\" \"\" nil)", "Prikaz editoru musi byt zadan jako cislo!"},
    {"(editor-command 1 1 nil)", "Znak pro prikaz editoru musi byt zadan jako retezec!"},
    {"(editor-command 17 \"\" (quote (1 \"a\")))", "Nespravny format dat!"},
    {"(editor-copy (setq touched 1))", "Editor-copy nesmi mit parametry!"},
    {"(editor-cut 1)", "Editor-cut nesmi mit parametry!"},
    {"(editor-execute-command)", "Editor-execute-command musi mit prave 3 parametry!"},
    {"(editor-execute-command 550 \"\" 5)", "Nespravny format dat!"},
    {"(editor-execute-command 1 nil nil)", "Znak pro prikaz editoru musi byt zadan jako retezec!"},
    {"(editor-find \"a\")", "Editor-find musi mit prave 2 parametry!"},
    {"(editor-find \"a\" nil (setq touched 1))", "Editor-find musi mit prave 2 parametry!"},
    {"(editor-find 1 nil)", "Editor-find musi mit parametry v poradi retezec, seznam!"},
    {"(editor-find \"a\" \"case\")", "Editor-find musi mit parametry v poradi retezec, seznam!"},
    {"(editor-get-caret-x 1)", "Editor-get-caret-x nesmi mit zadne parametry!"},
    {"(editor-get-caret-y 1)", "Editor-get-caret-y nesmi mit zadne parametry!"},
    {"(editor-get-command-hook 1)", "editor-get-command-hook nesmi mit parametry!"},
    {"(editor-get-filename 1)", "Editor-get-filename nesmi mit parametry!"},
    {"(editor-get-keyboard-hook 1)", "editor-get-keyboard-hook nesmi mit parametry!"},
    {"(editor-get-language 1)", "Editor-get-language nesmi mit parametry!"},
    {"(editor-fold-all (setq touched 1))", "Editor-fold-all nesmi mit parametry!"},
    {"(editor-unfold-all 1)", "Editor-unfold-all nesmi mit parametry!"},
    {"(editor-get-view)", "Editor-get-view musi mit prave jeden parametr!"},
    {"(editor-get-view (quote colour))", "Nezname nastaveni zobrazeni!"},
    {"(editor-get-view \"folding\")", "Nezname nastaveni zobrazeni!"},
    {"(editor-set-view (quote folding) (setq touched 1) 3)", "Editor-set-view musi mit prave 2 parametry!"},
    {"(editor-set-view (quote colour) t)", "Nezname nastaveni zobrazeni!"},
    {"(editor-set-view (quote long-line) \"80\")", "Sloupec znacky dlouhych radku musi byt cislo od 0 do 1000!"},
    {"(editor-set-view (quote long-line) 1001)", "Sloupec znacky dlouhych radku musi byt cislo od 0 do 1000!"},
    {"(editor-get-line)", "Editor-get-line musi mit prave 1 parametr!"},
    {"(editor-goto-line)", "Editor-goto-line musi mit prave 1 parametr!"},
    {"(editor-goto-line \"2\")", "Editor-goto-line musi mit jako parametr cislo!"},
    {"(editor-get-line \"0\")", "Editor-get-line musi mit jako parametr cislo!"},
    {"(editor-get-line-count 1)", "Editor-get-line-count nesmi mit parametry!"},
    {"(editor-get-modified 1)", "Editor-get-modified nesmi mit argumenty!"},
    {"(editor-get-name 1)", "Editor-get-name nesmi mit zadne parametry!"},
    {"(editor-get-prop-list 1)", "Editor-get-prop-list nesmi mit parametry!"},
    {"(editor-get-sel-text 1)", "Editor-get-sel-text nesmi mit parametry!"},
    {"(editor-get-word-at-cursor 1)", "Editor-get-word-at-cursor nesmi mit zadne parametry!"},
    {"(editor-paste 1)", "Editor-paste nesmi mit parametry!"},
    {"(editor-replace-all \"a\" \"b\")", "Editor-replace-all musi mit prave 3 parametry!"},
    {"(editor-replace-all \"a\" 1 nil)", "Editor-replace-all musi mit parametry v poradi retezec, retezec, seznam!"},
    {"(editor-replace-all \"a\" \"b\" 5)", "Editor-replace-all musi mit parametry v poradi retezec, retezec, seznam!"},
    {"(editor-set-caret-pos 1)", "Editor-set-caret-xy musi mit prave 2 parametry!"},
    {"(editor-set-caret-pos 1 \"2\")", "Editor-set-caret-xy musi mit jako parametry cisla!"},
    {"(editor-set-command-hook)", "Editor-set-command-hook musi mit prave jeden parametr!"},
    {"(editor-set-highlighter)", "Editor-set-highlighter musi mit prave jeden parametr!"},
    {"(editor-set-highlighter 1)", "Editor-set-ghighlighter musi mit jako parametr retezec!"},
    {"(editor-set-language)", "Editor-set-language musi mit prave jeden parametr!"},
    {"(editor-set-language \"c\" (setq touched 1))", "Editor-set-language musi mit prave jeden parametr!"},
    {"(editor-set-language 1)", "Editor-set-language musi mit jako parametr retezec!"},
    {"(editor-set-language \"cobol\")", "Neznamy nazev jazyka!"},
    {"(editor-set-keyboard-hook 1 (setq touched 1))",
     "Editor-set-keyboard-hook musi mit prave jeden parametr!"},
    {"(editor-set-line 1)", "Editor-set-line musi mit prave 2 parametry!"},
    {"(editor-set-line \"a\" 1)", "Editor-set-line musi mit parametry v poradi cislo, retezec!"},
    {"(editor-set-modified)", "Editor-set-modified musi mit prave 1 argument!"},
    {"(editor-set-sel-text)", "Editor-set-sel-text musi mit prave jeden parametr!"},
    {"(editor-set-sel-text nil)", "Editor-set-sel-text musi mit jako parametr retezec!"},
    {"(editor-set-word-at-cursor)", "Editor-set-word-at-cursor musi mit prave jeden parametr!"},
    {"(editor-set-word-at-cursor 5)", "Editor-set-word-at-cursor musi mit jako parametr retezec!"},
    {"(editor-toggle-comment (setq touched 1))", "Editor-toggle-comment nesmi mit parametry!"},
    {"(editor-undo 1)", "Editor-undo nesmi mit parametrt!"},
    {"(editor-get-encoding 1)", "Editor-get-encoding nesmi mit parametry!"},
    {"(editor-set-encoding)", "Editor-set-encoding musi mit prave 1 parametr!"},
    {"(editor-set-encoding \"a\" (setq touched 1))", "Editor-set-encoding musi mit prave 1 parametr!"},
    {"(editor-set-encoding 1250)", "Editor-set-encoding musi mit jako parametr retezec!"},
    {"(editor-set-encoding \"ebcdic\")", "Neznamy nazev kodovani!"},
    {"(editor-reopen-in-encoding)", "Editor-reopen-in-encoding musi mit prave 1 parametr!"},
    {"(editor-reopen-in-encoding nil)", "Editor-reopen-in-encoding musi mit jako parametr retezec!"},
    {"(editor-reopen-in-encoding \"latin-2\")", "Neznamy nazev kodovani!"},
    {"(editor-get-line-end 1)", "Editor-get-line-end nesmi mit parametry!"},
    {"(editor-set-line-end)", "Editor-set-line-end musi mit prave 1 parametr!"},
    {"(editor-set-line-end \"lf\")", "Editor-set-line-end musi mit jako parametr symbol lf, crlf nebo cr!"},
    {"(editor-set-line-end (quote dos))",
     "Editor-set-line-end musi mit jako parametr symbol lf, crlf nebo cr!"},
};

// All rows run in one window and one interpreter, so what a row leaves behind stays for the rows
// after it. When several rows fail on `touched`, look at the first: nothing here unbinds the
// variable again.
TEST_F(EditorApiTest, WrongCountsAndTypesSendTheirMessageAndGiveNoValue)
{
    // A window is needed for the refusals to mean something, since there is then a text and a
    // caret that a wrongly accepted call could change.
    TEditorForm *ed = Editor("one\ntwo\n");
    for (const MessageCase &c : messageCases) {
        // The expectations below are shared by the whole table, so a failure would not tell which
        // row it came from without the call in the trace.
        SCOPED_TRACE(c.call);
        // The result is dropped on purpose: this empties the console, so that the list read after
        // the call holds that call's lines alone.
        NewConsole();
        // "<no value>" is not the same as "nil", which is a real answer that a script can go on
        // with. A function that refused its arguments by returning nil would fail here.
        EXPECT_EQ(Run(c.call), "<no value>");
        // Comparing with a list of one entry also catches a message sent twice, or a second one
        // added by another check on the way out.
        EXPECT_EQ(NewConsole(), QStringList{QString::fromUtf8(c.message)});
        // In rows without a setq this can fail only because an earlier row bound the variable.
        EXPECT_EQ(Global("touched"), "<unbound>");
    }
    EXPECT_EQ(Text(ed), "one\ntwo\n");  // nothing was done
    // Lines count from 1 here, so the caret is still on the first line. A row such as
    // (editor-goto-line "2") would have moved it to 2 if the string had been taken as a number.
    EXPECT_EQ(ed->CaretY(), 1);
}

// An argument that fails stops the call without a message of the function's own, and the
// arguments after it are not evaluated.
TEST_F(EditorApiTest, FailingArgumentStopsTheCall)
{
    // The window lets the call get as far as its arguments with a line it could really set.
    Editor("x\n");
    // Two arguments are the right count, so the count check passes and only the unbound name in
    // first place can stop the call.
    EXPECT_EQ(Run("(editor-set-line unbound-name (setq touched \"a\"))"), "<no value>");
    // Arguments are evaluated from left to right; had the call gone on past the failure, the setq
    // in second place would have left "a" in `touched`.
    EXPECT_EQ(Global("touched"), "<unbound>");
    // Other console lines are allowed, such as a report on the unbound name. Only lines opening
    // with the function's own name are ruled out, and an empty console passes too.
    for (const QString &line : NewConsole())
        EXPECT_FALSE(line.startsWith("Editor-set-line")) << line.toStdString();
}

// Pairs a call with the printed value it must give. The calls have the right count and types, so
// the missing window alone decides the answer; a malformed call would test the argument checks
// instead.
struct AnswerCase {
    const char *call;
    // The printed form as Run returns it. The "t" of the two command functions tells the cases
    // apart for a script, because with a window open they answer nil.
    const char *answer;
};

// Without an editor window nothing is acted on: nil, but t for the two command functions.
const AnswerCase noEditorCases[] = {
    {"(editor-add-line \"a\")", "nil"},        {"(editor-command 17 \"\" (quote (1 1)))", "t"},
    {"(editor-copy)", "nil"},                  {"(editor-cut)", "nil"},
    {"(editor-execute-command 1 \"\" nil)", "t"}, {"(editor-get-caret-x)", "nil"},
    {"(editor-get-caret-y)", "nil"},           {"(editor-get-command-hook)", "nil"},
    {"(editor-get-filename)", "nil"},          {"(editor-get-keyboard-hook)", "nil"},
    {"(editor-get-line 0)", "nil"},            {"(editor-get-line-count)", "nil"},
    {"(editor-get-modified)", "nil"},          {"(editor-get-name)", "nil"},
    {"(editor-get-language)", "nil"},          {"(editor-set-language \"python\")", "nil"},
    {"(editor-toggle-comment)", "nil"},         {"(editor-fold-all)", "nil"},
    {"(editor-unfold-all)", "nil"},             {"(editor-get-view (quote folding))", "nil"},
    {"(editor-set-view (quote word-wrap) t)", "nil"},
    {"(editor-get-prop-list)", "nil"},         {"(editor-get-sel-text)", "nil"},
    {"(editor-get-word-at-cursor)", "nil"},    {"(editor-paste)", "nil"},
    {"(editor-set-caret-pos 1 1)", "nil"},     {"(editor-set-command-hook (quote f))", "nil"},
    {"(editor-set-highlighter \"lisp\")", "nil"}, {"(editor-set-keyboard-hook (quote f))", "nil"},
    {"(editor-set-line 0 \"a\")", "nil"},      {"(editor-set-modified t)", "nil"},
    {"(editor-set-sel-text \"a\")", "nil"},    {"(editor-set-word-at-cursor \"a\")", "nil"},
    {"(editor-undo)", "nil"},
    {"(editor-get-encoding)", "nil"},          {"(editor-set-encoding \"UTF-8\")", "nil"},
    {"(editor-reopen-in-encoding \"UTF-8\")", "nil"}, {"(editor-get-line-end)", "nil"},
    {"(editor-set-line-end (quote crlf))", "nil"},
    {"(editor-undo)", "nil"},                  {"(editor-find \"a\" (quote (wrap)))", "nil"},
    {"(editor-goto-line 2)", "nil"},           {"(editor-replace-all \"a\" \"b\" nil)", "nil"},
};

TEST_F(EditorApiTest, WithoutAnEditorWindowNothingIsActedOn)
{
    // An assertion that ends the test, because with a window open calls such as editor-cut would
    // act on it and the rows below would say nothing about the case meant here.
    ASSERT_EQ(main->ActiveEditor(), nullptr);
    for (const AnswerCase &c : noEditorCases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Run(c.call), c.answer);
        // The missing window must not be reported on the console either. Reading the console after
        // each call also clears it for the next row.
        EXPECT_EQ(NewConsole(), QStringList{});
    }
}

}  // namespace
