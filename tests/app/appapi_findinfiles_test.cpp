// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace in files: app-find-in-files and app-replace-in-files (options, filters, the
// project's files, messages), replacing in an open window and in closed files of their own
// encoding, a file changed since the search, and the result panel opening a file at its match.
#include "appapi_fixture.h"

#include "app/findinfiles.h"
#include "project/project.h"
#include "toolkit/editcomponent.h"

#include <QSplitter>
#include <QTreeView>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds a folder tree to the started window for the searches to walk. Three files hold matches,
// with different line ends and encodings; the other entries must be passed over: a .git folder, a
// file with a zero byte, links and a pipe.
class FindInFilesTest : public AppApiTest {
 protected:
  void SetUp() override {
    AppApiTest::SetUp();
    // mkpath creates the missing parents too, so tree and tree/sub exist before files are written
    // into them.
    QDir(dir.path()).mkpath(QStringLiteral("tree/sub/.git"));
    Write(QStringLiteral("tree/a.c"), "int Alpha = 1;\nint alpha2 = alpha;\n");
    Write(QStringLiteral("tree/sub/b.h"), "// alpha\r\nalphabet\r\n");
    // These bytes are not valid UTF-8, so the file must be read in its own encoding. The match is
    // expected at column 8, after the seven characters of "Příliš "; counted in UTF-8 bytes it
    // would be 11.
    Write(QStringLiteral("tree/sub/c.txt"), "P\xF8\xED\x6C\x69\x9A alpha\n");  // Windows-1250
    Write(QStringLiteral("tree/sub/.git/d.c"), "alpha\n");
    // The length 6 takes in the zero byte after alpha; without it the array would end before that
    // byte and the file would be plain text.
    Write(QStringLiteral("tree/e.bin"), QByteArray("alpha\0", 6));
    // This link points back to tree, so a search that followed it would meet the same files again
    // and again.
    symlink("..", Path(QStringLiteral("tree/sub/loop")).toUtf8().constData());
    symlink("gone", Path(QStringLiteral("tree/broken.c")).toUtf8().constData());
    // Opening a pipe for reading blocks until something writes to it, so the kind of file has to
    // be checked before it is opened.
    mkfifo(Path(QStringLiteral("tree/pipe.c")).toUtf8().constData(), 0600);
  }
};

}  // namespace

// Each row pairs an option list with the printed answer, whose entries are path, line, column and
// line text, counted from 1. In "int alpha2 = alpha;" the matches are at 5 and 14. Without case,
// Alpha matches too; word drops alpha2 and alphabet; a string among the options is a file filter.
TEST_F(FindInFilesTest, ScriptFunctionAnswersEveryMatchForEachOption) {
  const struct {
    const char* options;
    const char* answer;
  } cases[] = {
      {"'()",
       R"((("tree/a.c" 1 5 "int Alpha = 1;") ("tree/a.c" 2 5 "int alpha2 = alpha;") ("tree/a.c" 2 14 "int alpha2 = alpha;"))"
       R"( ("tree/sub/b.h" 1 4 "// alpha") ("tree/sub/b.h" 2 1 "alphabet") ("tree/sub/c.txt" 1 8 "Příliš alpha")))"},
      {"'(case)",
       R"((("tree/a.c" 2 5 "int alpha2 = alpha;") ("tree/a.c" 2 14 "int alpha2 = alpha;") ("tree/sub/b.h" 1 4 "// alpha"))"
       R"( ("tree/sub/b.h" 2 1 "alphabet") ("tree/sub/c.txt" 1 8 "Příliš alpha")))"},
      {"'(word \"*.c\")", R"((("tree/a.c" 1 5 "int Alpha = 1;") ("tree/a.c" 2 14 "int alpha2 = alpha;")))"},
      {"'(case word)",
       R"((("tree/a.c" 2 14 "int alpha2 = alpha;") ("tree/sub/b.h" 1 4 "// alpha") ("tree/sub/c.txt" 1 8 "Příliš alpha")))"},
      {"'(regex \"*.h;*.c\")",
       R"((("tree/a.c" 1 5 "int Alpha = 1;") ("tree/a.c" 2 5 "int alpha2 = alpha;") ("tree/a.c" 2 14 "int alpha2 = alpha;"))"
       R"( ("tree/sub/b.h" 1 4 "// alpha") ("tree/sub/b.h" 2 1 "alphabet")))"},
  };
  for (const auto& c : cases) {
    const QString call = QStringLiteral("(app-find-in-files \"alpha\" \"tree\" %1)").arg(QLatin1String(c.options));
    EXPECT_EQ(Eval(call), QString::fromUtf8(c.answer)) << c.options;
  }
  // A regular expression with groups, across the dot; the pipe and the broken link are reported.
  EXPECT_EQ(Eval(QStringLiteral("(app-find-in-files \"al(p|f)ha\\\\d\" \"tree\" '(regex))")),
            QStringLiteral(R"((("tree/a.c" 2 5 "int alpha2 = alpha;")))"));
  // The exact comparison also shows that the link back to tree, the .git folder and e.bin are
  // skipped without a report.
  EXPECT_EQ(lines, (QStringList{QStringLiteral("tree/broken.c: Přeskočeno, odkaz nikam nevede"),
                                QStringLiteral("tree/pipe.c: Přeskočeno, není to obyčejný soubor")}));
  EXPECT_EQ(Eval(QStringLiteral("(app-find-in-files \"omega\" \"tree\" '())")), QStringLiteral("nil"));
}

TEST_F(FindInFilesTest, ChangedWindowsAreSearchedInTheirText) {
  TEditorForm* ed = w->OpenFile(Path(QStringLiteral("tree/sub/b.h")));
  Flush();
  ASSERT_TRUE(ed);
  ed->PutLine(1, QStringLiteral("x = alpha"));  // changed, not saved
  EXPECT_EQ(Eval(QStringLiteral("(app-find-in-files \"alpha\" \"tree\" '(\"*.h\"))")),
            QStringLiteral(R"((("tree/sub/b.h" 1 4 "// alpha") ("tree/sub/b.h" 2 5 "x = alpha")))"));
  // The two matches counted are those of the window's text. The replacement stays in the window,
  // and the file keeps its old content until it is saved.
  EXPECT_EQ(Eval(QStringLiteral("(app-replace-in-files \"alpha\" \"beta\" \"tree\" '(\"*.h\"))")), QStringLiteral("2"));
  EXPECT_EQ(ed->Editor()->documentBytes(), QByteArray("// beta\r\nx = beta\r\n"));
  EXPECT_EQ(ReadFile(Path(QStringLiteral("tree/sub/b.h"))), QByteArray("// alpha\r\nalphabet\r\n"));
}

TEST_F(FindInFilesTest, ProjectFilesWhenTheFolderIsNil) {
  // nil in place of the folder selects the project's files; a project without any gives nil and no
  // error.
  EXPECT_EQ(Eval(QStringLiteral("(app-find-in-files \"alpha\" nil '())")), QStringLiteral("nil"));  // empty project
  // The file is added by its full path, and the answer carries that same path. The word option
  // leaves out alphabet on the second line.
  w->Project->Root()->AddFile("b", Path(QStringLiteral("tree/sub/b.h")).toStdString());
  const QString b = Path(QStringLiteral("tree/sub/b.h"));
  EXPECT_EQ(Eval(QStringLiteral("(app-find-in-files \"alpha\" nil '(word))")),
            QStringLiteral("((\"%1\" 1 4 \"// alpha\"))").arg(b));
}

TEST_F(FindInFilesTest, WrongCallsSayWhy) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"(app-find-in-files \"a\" \"tree\")", "App-find-in-files musi mit tri parametry!"},
      {"(app-find-in-files 1 \"tree\" '())", "App-find-in-files musi mit jako prvni parametr retezec!"},
      {"(app-find-in-files \"a\" 2 '())", "App-find-in-files musi mit jako slozku retezec nebo nil!"},
      {"(app-find-in-files \"a\" \"tree\" 3)", "App-find-in-files musi mit jako posledni parametr seznam voleb!"},
      {"(app-find-in-files \"a\" \"tree\" '(fast))", "App-find-in-files nezna volbu fast!"},
      {"(app-find-in-files \"a(\" \"tree\" '(regex))",
       "App-find-in-files: Chybný regulární výraz (znak 3): missing closing parenthesis"},
      {"(app-find-in-files \"\" \"tree\" '())", "App-find-in-files: Zadejte hledaný text."},
      {"(app-find-in-files \"a\" \"nowhere\" '())", "App-find-in-files: slozka nowhere neexistuje!"},
      {"(app-replace-in-files \"a\" 1 \"tree\" '())", "App-replace-in-files musi mit jako druhy parametr retezec!"},
      {"(app-replace-in-files \"(a)\" \"$2\" \"tree\" '(regex))",
       "App-replace-in-files: Náhrada odkazuje na skupinu, kterou výraz nemá."},
  };
  // Each refusal gives no value and exactly one console line. The unclosed "a(" is reported at
  // character 3, just past its two characters, and "$2" is refused because "(a)" has only one
  // group.
  for (const auto& c : cases) {
    EXPECT_EQ(Eval(QString::fromUtf8(c.call)), QStringLiteral("<none>")) << c.call;
    EXPECT_EQ(lines, QStringList{QString::fromUtf8(c.message)}) << c.call;
  }
}

TEST_F(FindInFilesTest, ReplaceInAnOpenWindowAndInClosedFilesOfTheirOwnEncoding) {
  TEditorForm* ed = w->OpenFile(Path(QStringLiteral("tree/a.c")));
  Flush();
  ASSERT_TRUE(ed);
  // Five is two in a.c, two in b.h and one in c.txt; with case set, Alpha in a.c does not count.
  // $1 puts the matched text back between the brackets.
  EXPECT_EQ(Eval(QStringLiteral("(app-replace-in-files \"(alpha)\" \"<$1>\" \"tree\" '(regex case))")),
            QStringLiteral("5"));
  // The open file: changed in its window as one undo step, not on disk.
  EXPECT_EQ(ed->Editor()->documentBytes(), QByteArray("int Alpha = 1;\nint <alpha>2 = <alpha>;\n"));
  EXPECT_TRUE(ed->Modified());
  EXPECT_EQ(ReadFile(Path(QStringLiteral("tree/a.c"))), QByteArray("int Alpha = 1;\nint alpha2 = alpha;\n"));
  // One undo must take back both replacements in the line; had they been separate steps, one of
  // them would remain.
  ed->CmdUndo();
  EXPECT_EQ(ed->Editor()->documentBytes(), QByteArray("int Alpha = 1;\nint alpha2 = alpha;\n"));
  // Closed files: written with their line ends and encoding.
  EXPECT_EQ(ReadFile(Path(QStringLiteral("tree/sub/b.h"))), QByteArray("// <alpha>\r\n<alpha>bet\r\n"));
  EXPECT_EQ(ReadFile(Path(QStringLiteral("tree/sub/c.txt"))), QByteArray("P\xF8\xED\x6C\x69\x9A <alpha>\n"));
  // Skipped files stay as they were.
  EXPECT_EQ(ReadFile(Path(QStringLiteral("tree/sub/.git/d.c"))), QByteArray("alpha\n"));
  EXPECT_EQ(ReadFile(Path(QStringLiteral("tree/e.bin"))), QByteArray("alpha\0", 6));
}

TEST_F(FindInFilesTest, ReplaceLeavesFilesChangedSinceTheSearchOrThatCannotTakeTheText) {
  base::Regex regex;
  ASSERT_TRUE(regex.compile("alpha", {false, false, false}));
  // Builds a result as replacing needs it, with only the path and the file's present stamp. The
  // stamp is checked with EXPECT because ASSERT cannot be used in a lambda that returns a value.
  auto found = [&](const char* name) {
    base::FileSearchResult r;
    r.path = Path(QString::fromUtf8(name)).toStdString();
    EXPECT_TRUE(base::FileStamp::Of(r.path, &r.stamp));
    return r;
  };
  std::vector<base::FileSearchResult> files = {found("tree/sub/b.h"), found("tree/sub/c.txt")};
  // Changed after the search: same size, another time.
  const QString b = Path(QStringLiteral("tree/sub/b.h"));
  Write(QStringLiteral("tree/sub/b.h"), "// alpha\r\nALPHABET\r\n");
  // The new text is as long as the old, so only the time can betray the change. The rewrite may
  // fall into the same clock tick as the stamp, so the recorded time is moved back one second,
  // given in nanoseconds.
  files[0].stamp.mtimeNs -= 1000000000;
  // The two files fail for different reasons: b.h no longer fits its stamp, while the Greek letter
  // has no place in the Windows-1250 of c.txt. Neither failure ends the run, and both are reported
  // in the order of the files.
  const TReplaceReport report = TFindInFiles::ReplaceInFiles(w, regex, QStringLiteral("ω"), files);
  EXPECT_EQ(report.files, 0);
  EXPECT_EQ(report.failures, (QStringList{b + QStringLiteral(": soubor se od hledání změnil"),
                                          Path(QStringLiteral("tree/sub/c.txt")) +
                                              QStringLiteral(": nový text se do kódování souboru nevejde")}));
  EXPECT_EQ(ReadFile(b), QByteArray("// alpha\r\nALPHABET\r\n"));
  EXPECT_EQ(ReadFile(Path(QStringLiteral("tree/sub/c.txt"))), QByteArray("P\xF8\xED\x6C\x69\x9A alpha\n"));
}

TEST_F(FindInFilesTest, ResultPanelStreamsTheMatchesAndAClickOpensTheFileAtTheMatch) {
  w->FindInFiles = new TFindInFiles(w);
  TFindInFilesRequest request;
  request.text = QStringLiteral("alpha");
  request.folder = Path(QStringLiteral("tree"));
  request.filter = QStringLiteral("*.h");
  // The spy is connected before the search starts; wait then runs the event loop for up to ten
  // seconds until the search reports its end.
  QSignalSpy finished(w->FindInFiles, &TFindInFiles::finished);
  ASSERT_TRUE(w->FindInFiles->Start(request));
  ASSERT_TRUE(finished.wait(10000));
  ResultPanel* panel = w->FindInFiles->Panel();
  EXPECT_TRUE(panel->isVisible());
  // The filter leaves only b.h, with one match on each of its two lines. The panel shows the path
  // relative to the searched folder, so without the leading tree/ that the script answers have.
  ASSERT_EQ(panel->model()->count(), 2);
  EXPECT_EQ(panel->model()->data(panel->model()->index(1, ResultListModel::FileColumn), Qt::DisplayRole),
            QStringLiteral("sub/b.h"));
  EXPECT_TRUE(panel->status().contains(QStringLiteral("výskytů 2, souborů s výskytem 1"))) << panel->status().toStdString();
  EXPECT_GE(w->FindInFiles->FirstResultMs(), 0);

  QTreeView* view = panel->view();
  const QModelIndex second = panel->model()->index(1, ResultListModel::TextColumn);
  // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
  // view.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
  Flush();
  TEditorForm* ed = w->ActiveEditor();
  ASSERT_TRUE(ed);
  EXPECT_EQ(ed->FileName(), Path(QStringLiteral("tree/sub/b.h")));
  EXPECT_EQ(ed->CaretY(), 2);
  EXPECT_EQ(ed->GetSelectedText(), QStringLiteral("alpha"));
  // The other result: the same window, one window per file.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(panel->model()->index(0, ResultListModel::TextColumn)).center());
  Flush();
  EXPECT_EQ(w->EditorCount(), 1);
  EXPECT_EQ(ed->CaretY(), 1);
  EXPECT_EQ(ed->CaretX(), 9);  // the selection ends after "// alpha"
  // The panel stands between the documents and the console, which still hides with its own handle.
  ASSERT_TRUE(w->SetConsoleVisible(false) == false);
  // The result panel now shares this splitter, so the console's handle is found through indexOf
  // and not by a fixed number.
  EXPECT_FALSE(w->splConsole->handle(w->splConsole->indexOf(w->twiConsole))->isEnabled());
  EXPECT_TRUE(panel->isVisible());
}

TEST_F(FindInFilesTest, ReplaceFromThePanelAsksFirst) {
  TFindInFilesRequest request;
  request.text = QStringLiteral("alpha");
  request.folder = Path(QStringLiteral("tree"));
  request.filter = QStringLiteral("*.h");
  request.replace = true;
  request.replacement = QStringLiteral("beta");
  w->FindInFiles = new TFindInFiles(w);
  // The values are button indexes. The same search runs twice: after Storno the file must be
  // unchanged, after Nahradit it must hold the new text.
  for (int answer : {1, 0}) {  // Storno, then Nahradit
    // The answer is queued before the search starts, because the question comes up by itself once
    // the matches are known.
    dialogs.choiceAnswers.push_back(answer);
    QSignalSpy finished(w->FindInFiles, &TFindInFiles::finished);
    ASSERT_TRUE(w->FindInFiles->Start(request));
    ASSERT_TRUE(finished.wait(10000));
    Flush();
    EXPECT_EQ(ReadFile(Path(QStringLiteral("tree/sub/b.h"))),
              answer ? QByteArray("// alpha\r\nalphabet\r\n") : QByteArray("// beta\r\nbetabet\r\n"));
  }
  ASSERT_FALSE(dialogs.requests.empty());
  bool asked = false;
  // Each Choice request overwrites the flag, so it tells about the last question, the one answered
  // with Nahradit. Its text must begin with the totals and also list the file with its own count.
  for (const auto& r : dialogs.requests)
    if (r.kind == ScriptedDialogService::Request::Choice)
      asked = r.text.startsWith(QStringLiteral("Nahradit výskyty „alpha“ textem „beta“ (výskytů 2, souborů 1)?")) &&
              r.text.contains(QStringLiteral("sub/b.h: 2"));
  EXPECT_TRUE(asked);
  EXPECT_EQ(dialogs.Messages().last(), QStringLiteral("Nahrazeno výskytů: 2, souborů: 1."));
}
