// SPDX-License-Identifier: GPL-3.0-or-later
// Lines a script sets one after another wait and reach the document together: whatever the script
// does between them, everything it and the host can see must come out as when each line is set at
// once. Each case runs twice on the same file: as it is, and inside the argument of another host
// function, where no line waits.
#include "editorapi_fixture.h"

namespace {

const char *const prelude =
    "(progn"
    " (define 'wrap '(lambda (i) (editor-set-line i (str-cat \"<\" (str-cat (editor-get-line i) \">\")))))"
    " (define 'each '(lambda (i n) (if (eq i n) nil (progn (wrap i) (each (plus i 1) n))))))";

// A file, a script and a name for failure output. The marks are taken out wherever they stand, so
// '|' and '^' cannot be part of the text itself.
struct Case {
    const char *name;
    QByteArray file;     // '|' marks the caret, '^' the anchor of a selection (UTF-8 files only)
    const char *script;  // its value is compared too
};

// A new row must make at least one line wait and must give a value, or the test fails even when
// both runs agree.
const Case cases[] = {
    {"every line", "|one\ntwo\nthree\nfour\n", "(each 0 4)"},
    {"caret inside a line", "one\ntw|o\nthree\nfour\n", "(each 0 4)"},
    {"selection over lines", "one\nt^wo\nthree\nf|our\n", "(each 0 4)"},
    {"caret at the end", "one\ntwo\nthree\n|", "(each 0 3)"},
    {"no final line break", "one\ntwo\nthr|ee", "(each 0 3)"},
    {"CR LF", "|a\r\nb\r\nc\r\n", "(progn (each 0 3) (file-save))"},
    {"Windows-1250", "\xE8\x65rn\xFD\nk\xF9\xF2\n\xBE\n", "(progn (each 0 3) (file-save))"},
    {"readers between",
     "|one\ntwo\nthree\nfour\nfive\nsix\n",
     "(progn (setq r \"\") (wrap 0) (wrap 1) (setq r (number-to-str (editor-get-caret-x)))"
     " (wrap 2) (setq r (str-cat r (editor-get-sel-text))) (wrap 3)"
     " (setq r (str-cat r (editor-get-line 1))) (setq r (str-cat r (editor-get-line 3)))"
     " (setq r (str-cat r (number-to-str (editor-get-line-count)))) (wrap 4)"
     " (setq r (str-cat r (editor-get-word-at-cursor))) (wrap 5)"
     " (if (editor-get-modified) (str-cat r \"m\") r))"},
    {"writers between",
     "o^ne\ntw|o\nthree\nfour\nfive\nsix\nseven\neight\n",
     "(progn (wrap 3) (wrap 4) (editor-set-sel-text \"X\") (wrap 5) (editor-set-caret-pos 2 3)"
     " (wrap 6) (wrap 7) (editor-add-line \"new\") (wrap 0) (editor-set-line 11 \"far\") (wrap 1)"
     " (editor-set-word-at-cursor \"W\") (wrap 2) (editor-execute-command 511 \"k\" nil) (wrap 3))"},
    {"a line set again", "|a\nb\nc\nd\n",
     "(progn (wrap 1) (wrap 1) (wrap 2) (wrap 0) (wrap 1) (editor-set-line 2 (editor-get-line 2))"
     " (editor-set-line 3 \"\") (editor-get-line 1))"},
    {"descending", "|a\nb\nc\nd\n", "(progn (wrap 3) (wrap 2) (wrap 1) (wrap 0))"},
    {"line breaks in the text", "|a\nb\nc\nd\n",
     "(progn (wrap 0) (editor-set-line 1 \"x\\ny\") (wrap 2) (wrap 3) (editor-set-line 4 \"p\\r\\nq\") (wrap 5))"},
    {"lines set to their own text", "a\n\nb\n\n|",
     "(progn (editor-set-line 0 \"a\") (editor-set-line 1 \"\") (editor-set-line 2 \"b\") (editor-set-line 3 \"\"))"},
    {"empty lines set empty", "\n\n|\n", "(progn (editor-set-line 0 \"\") (editor-set-line 1 \"\") (editor-set-line 2 \"\"))"},
    {"bytes that are not UTF-8", "|\xC5\xBEluv\nb\nc\nd\ne\n",
     "(progn (wrap 0) (editor-set-line 1 (str-substring \"\xC4\x8Dx\" 1 2)) (wrap 2)"
     " (editor-set-line 3 (str-cat (editor-get-line 3) (str-substring \"\xC4\x8D\" 0 1))) (wrap 4) (editor-get-line 1))"},
    {"lines past the end", "|a\nb\nc\n", "(progn (wrap 0) (wrap 1) (editor-set-line 5 \"x\") (wrap 2) (wrap 6) (wrap 3))"},
    {"undo between", "|a\nb\nc\nd\n", "(progn (wrap 0) (wrap 1) (editor-undo) (wrap 2) (wrap 3))"},
    {"save and a hook that reads and sets lines", "|a\nb\nc\nd\ne\n",
     "(progn (setq seen \"\")"
     " (setq editor-on-save-file '(progn (setq seen (str-cat (editor-get-line 1) (editor-get-line 2))) (wrap 4)))"
     " (wrap 0) (wrap 1) (wrap 2) (file-save) (wrap 3) (setq editor-on-save-file nil) seen)"},
    {"a command hook that sets lines", "|a\nb\nc\nd\ne\n",
     "(progn (editor-set-command-hook '(lambda (c ch d) (progn (wrap 4) t)))"
     " (wrap 0) (wrap 1) (editor-set-caret-pos 1 4) (wrap 2) (editor-set-command-hook nil) (wrap 3))"},
};

// What a script or the host can observe after a step. The defaulted comparison covers all members,
// so a field added here is compared at once but must also be filled in Snapshot, in the same
// order.
struct State {
    std::string value;
    // The bytes in the editor and the bytes on disk; they differ until the script saves.
    QByteArray text, saved;
    // Byte positions in the document, not characters or columns.
    long caret = 0, anchor = 0;
    bool modified = false;

    bool operator==(const State &) const = default;
};

// Lets GoogleTest print a readable state when two of them differ.
std::ostream &operator<<(std::ostream &out, const State &s)
{
    return out << s.value << " [" << s.text.toStdString() << "] saved [" << s.saved.toStdString()
               << "] caret " << s.caret << " anchor " << s.anchor << (s.modified ? " modified" : "");
}

class WaitingLinesTest : public EditorApiTest {
protected:
    // The value comes in as an argument, so the script has finished before the body reads the
    // document.
    State Snapshot(TEditorForm *ed, const QString &path, std::string value)
    {
        EditComponent *c = ed->Editor();
        return {value, c->documentBytes(), Read(path), c->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
                c->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), ed->Modified()};
    }

    // Runs the script on a new window over the file; the states after the script, after undo and
    // after redo.
    std::vector<State> RunOn(const Case &c, const std::string &script, const QString &name)
    {
        // -1 means the file has no such mark.
        qsizetype caret = -1, anchor = -1;
        QByteArray file = c.file;
        // The index stays put after a removal because the next byte moves into its place, so
        // offsets count in the text without marks. "o^ne\ntw|o" gives anchor 1 and caret 6.
        for (qsizetype i = 0; i < file.size();) {
            if (file[i] == '|' || file[i] == '^')
                (file[i] == '|' ? caret : anchor) = i, file.remove(i, 1);
            else
                ++i;
        }
        const QString path = Write(name, file);
        TEditorForm *ed = Editor(file, qPrintable(name));
        // With a caret mark alone, both ends are the same and nothing is selected. Without one,
        // the caret stays where opening the file left it.
        if (caret >= 0)
            ed->Editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, (unsigned long)(anchor >= 0 ? anchor : caret),
                                        long(caret));
        std::vector<State> states;
        states.push_back(Snapshot(ed, path, Run(script.c_str())));
        // Undo is a run of its own, after the script's run has ended, so it meets the script's
        // finished changes.
        states.push_back(Snapshot(ed, path, Run("(editor-undo)")));
        states.push_back(Snapshot(ed, path, Run("(editor-execute-command 602 \"\" nil)")));
        return states;
    }
};

TEST_F(WaitingLinesTest, ScriptsSeeTheSameAsWhenEveryLineIsSetAtOnce)
{
    // Without these functions most scripts would fail, so the test stops here.
    ASSERT_NE(Run(prelude), "<no value>");
    int n = 0;
    for (const Case &c : cases) {
        ++n;
        // The counter is shared by all windows and keeps growing, so only differences from this
        // point count.
        const unsigned long before = EditComponent::linesWaited();
        const std::vector<State> waiting = RunOn(c, c.script, QString("w%1.txt").arg(n));
        const unsigned long waited = EditComponent::linesWaited() - before;
        // Inside the argument of another host function every line is set at once.
        const std::string direct = std::string("(progn (editor-set-command-hook (progn (setq value ") + c.script +
                                   ") nil)) value)";
        // The wrapped script keeps its result in `value`, hands nil to editor-set-command-hook,
        // which leaves the hook empty, and then returns `value`. A separate file keeps the saves
        // of the two runs apart.
        const std::vector<State> atOnce = RunOn(c, direct, QString("d%1.txt").arg(n));
        // The counter must not move during the second run, or it would not be the line-by-line run
        // it stands for.
        EXPECT_EQ(EditComponent::linesWaited() - before, waited) << c.name;
        // Guards against comparing two runs in which no line waited.
        EXPECT_GT(waited, 0u) << c.name;
        // Two scripts that both failed would compare equal.
        EXPECT_NE(waiting[0].value, "<no value>") << c.name;
        EXPECT_EQ(waiting[0], atOnce[0]) << c.name;
        EXPECT_EQ(waiting[1], atOnce[1]) << c.name << " (undone)";
        EXPECT_EQ(waiting[2], atOnce[2]) << c.name << " (redone)";
    }
}

}  // namespace
