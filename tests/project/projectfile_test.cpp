// SPDX-License-Identifier: GPL-3.0-or-later
// Project list and project file: the written text, reading it back, bad input, save and load.
#include "projecttest.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Names = std::vector<std::string>;

// Each list element stands on its own line, indented one space per nesting level. The first inner
// list is the property box, here holding nil for no entries; the second is the root entry with its
// kind 1, name, notes and expanded flag, where nil means no notes and t means open.
static const char* const kEmptyProjectText =
    "(\n"
    " (\n"
    "  nil\n"
    " )\n"
    " (\n"
    "  1\n"
    "  \"root\"\n"
    "  nil\n"
    "  t\n"
    " )\n"
    ")\n";

// After the four fixed elements of a folder entry come its children, folders before files. A file
// entry has kind 0, name, path and notes. The fourth element of docs is nil because the folder is
// closed, and the backslashes of the path are doubled inside the string.
static const char* const kExampleText =
    "(\n"
    " (\n"
    "  (\n"
    "   (\n"
    "    \"on-load\"\n"
    "    (\n"
    "     print\n"
    "     \"loaded\"\n"
    "    )\n"
    "   )\n"
    "  )\n"
    " )\n"
    " (\n"
    "  1\n"
    "  \"root\"\n"
    "  nil\n"
    "  t\n"
    "  (\n"
    "   1\n"
    "   \"docs\"\n"
    "   nil\n"
    "   nil\n"
    "  )\n"
    "  (\n"
    "   0\n"
    "   \"main.c\"\n"
    "   \"C:\\\\src\\\\main.c\"\n"
    "   (\n"
    "    \"todo\"\n"
    "   )\n"
    "  )\n"
    " )\n"
    ")\n";

// Uses up the caller's reference: LISP_PropSet keeps one of its own, so the passed one is released
// here. A failed ASSERT leaves only this helper, and the calling test runs on.
static void SetProp(TProject* p, const char* name, LISP_Object* owned) {
  ASSERT_TRUE(owned);
  ASSERT_TRUE(LISP_PropSet(p->Properties(), name, owned));
  LISP_Release(owned);
}

TEST_F(ProjectTest, NewProjectIsWrittenAsElevenLinesAndReadsBack) {
  project->Save(Path("new.wox"));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(ReadFile(Path("new.wox")), kEmptyProjectText);
  EXPECT_EQ(project->FileName(), Path("new.wox"));

  project->Root()->AddFolder("junk");
  ASSERT_TRUE(project->Load(Path("new.wox")));
  EXPECT_TRUE(IsEmptyProject());
  EXPECT_TRUE(project->Root()->Expanded);
  EXPECT_TRUE(gErrors.empty());
}

// The example names its file by a Windows path; on this system that is a file
// name with backslashes in it, relative to the current directory.
TEST_F(ProjectTest, ExampleProjectIsWrittenByteForByteAndReadsBack) {
  fs::path old = fs::current_path();
  // The current directory belongs to the whole process, so the old one is put back at the end for
  // the tests that follow.
  fs::current_path(dir);
  Touch("C:\\src\\main.c");

  SetProp(project, "on-load", LISP_ReadText("(print \"loaded\")"));
  project->Root()->AddFolder("docs")->Expanded = false;
  project->Root()->AddFile("main.c", "C:\\src\\main.c")->Notes = {"todo"};
  project->Save("ex.wox");
  EXPECT_EQ(ReadFile("ex.wox"), kExampleText);

  TProject again(nullptr);   // no interpreter: on-load is not evaluated
  ASSERT_TRUE(again.Load("ex.wox"));
  TProjectFolder* docs = again.Root()->FirstFolder();
  TProjectFile* main = again.Root()->FirstFile();
  ASSERT_TRUE(docs && main);
  EXPECT_EQ(docs->Name(), "docs");
  EXPECT_FALSE(docs->Expanded);
  EXPECT_EQ(main->Name(), "main.c");
  EXPECT_EQ(main->FileName(), "C:\\src\\main.c");
  EXPECT_EQ(main->Notes, (Names{"todo"}));
  LISP_Ref onLoad(again.GetProperty("on-load"));
  EXPECT_EQ(LISP_ToString(onLoad.get()), "(print \"loaded\")");
  again.Save("again.wox");
  EXPECT_EQ(ReadFile("again.wox"), kExampleText);
  fs::current_path(old);
}

TEST_F(ProjectTest, EntriesAreWrittenInListOrderAndReadBackReversed) {
  std::string path = Touch("x");
  TProjectFolder* root = project->Root();
  root->AddFolder("F2");
  root->AddFolder("F1")->Notes = {"one", "two"};
  root->AddFile("B", path);
  root->AddFile("A", path);
  LISP_Ref list(project->GetList());
  // Newest first in memory, the siblings appear in that same order in the list: F1 was added after
  // F2, A after B.
  EXPECT_EQ(LISP_ToString(list.get()),
            "((nil) (1 \"root\" nil t (1 \"F1\" (\"one\" \"two\") t) (1 \"F2\" nil t) "
            "(0 \"A\" \"" + path + "\" nil) (0 \"B\" \"" + path + "\" nil)))");
  EXPECT_EQ(LISP_Car(list.get()), project->Properties());   // the box itself, not a copy

  project->Save(Path("p.wox"));
  ASSERT_TRUE(project->Load(Path("p.wox")));
  // Load puts each entry it reads at the front, so the written order F1, F2 becomes F2, F1. The
  // notes move with their folder, which is now the second one.
  EXPECT_EQ(FolderNames(root), (Names{"F2", "F1"}));
  EXPECT_EQ(FileNames(root), (Names{"B", "A"}));
  EXPECT_EQ(root->FirstFolder()->NextFolder()->Notes, (Names{"one", "two"}));
}

TEST_F(ProjectTest, StringsWithControlCharactersSurviveTheFile) {
  SetProp(project, "s", LISP_MakeString("a\nb\tc\r\"d\\"));
  project->Save(Path("p.wox"));
  // In the file the newline, tab, return, quote and backslash are each an escape of two
  // characters, so the string stays on one line.
  EXPECT_NE(ReadFile(Path("p.wox")).find("\"a\\nb\\tc\\r\\\"d\\\\\""), std::string::npos);
  project->Clear();
  ASSERT_TRUE(project->Load(Path("p.wox")));
  LISP_Ref s(project->GetProperty("s"));
  ASSERT_TRUE(s);
  EXPECT_STREQ(s->data.text, "a\nb\tc\r\"d\\");
}

// A project file an older editor wrote in Windows-1250 reads as UTF-8.
TEST_F(ProjectTest, Windows1250FileReadsAsUtf8) {
  // F8, ED and E1 are ř, í and á in Windows-1250. As placed here they are not valid UTF-8, so
  // bytes passed through unchanged would fail the comparisons below.
  WriteFile(Path("old.wox"), "((((\"autor\" \"Ji\xf8\xed\"))) (1 \"root\" (\"pozn\xe1mka\") t))");
  ASSERT_TRUE(project->Load(Path("old.wox")));
  LISP_Ref author(project->GetProperty("autor"));
  ASSERT_TRUE(author);
  EXPECT_STREQ(author->data.text, "Ji\u0159\u00ed");
  ASSERT_EQ(project->Root()->Notes.size(), 1u);
  EXPECT_EQ(project->Root()->Notes[0], "pozn\u00e1mka");
}

struct BadFile {
  const char* name;
  std::string text;           // $F stands for an existing file
  bool loads;                 // what Load answers; either way the project ends up empty
  // boxes is compared with messages and errors with gErrors, both whole and in order, so an extra
  // message fails a case as much as a missing one.
  std::vector<std::string> boxes, errors;
};

// Damage falls into two classes. If the text cannot be read, or the outer list, the properties or
// the root's kind are wrong, Load answers false and adds to messages. Damage further in, even a
// bad entry deep in the tree, counts as loaded: it is reported on the error channel at most, and
// the whole tree is emptied.
TEST_F(ProjectTest, BadProjectFilesGiveTheirMessagesAndAnEmptyProject) {
  const std::string carErr = "Car nedostal jako parametr cons!";
  const std::string unread = "Nepodařilo se načíst informace o projektu!";
  const std::string shape = "Chybná struktura informací o projektu!";
  // Opens the outer list and the root entry. A case appends one child entry and two closing
  // brackets, for the root and for the list.
  const std::string head = "((nil) (1 \"root\" nil t ";
  const std::vector<BadFile> cases = {
      {"empty file", "", false, {unread}, {"Unexpected end of file"}},
      {"only a comment", "  # nothing\n", false, {unread}, {"Unexpected end of file"}},
      {"not an expression", ")(", false, {unread}, {}},
      {"unclosed list", "((nil) (1 \"root\"", false, {unread}, {"Unexpected end of file"}},
      {"top is a number", "5\n", false, {shape}, {carErr}},
      {"no root entry", "((nil))", false, {shape}, {carErr}},
      {"root entry an atom", "((nil) 7)", false, {shape}, {carErr}},
      {"property entry of three", "((((\"a\" 1 2))) (1 \"root\" nil t))", false, {shape}, {}},
      {"root kind not a number", "((nil) (\"1\" \"root\" nil t))", false, {shape}, {}},
      {"root without expanded flag", "((nil) (1 \"root\" nil))", true, {}, {carErr}},
      {"fifth element", head + "(0 \"a\" \"$F\" nil extra)))", true, {}, {}},
      {"file entry ends early", head + "(0 \"a\" \"$F\")))", true, {}, {carErr}},
      {"kind 2", head + "(2 \"a\" nil nil)))", true, {}, {"Chybna informace o typu polozky!"}},
      {"kind not a number", head + "(\"0\" \"a\" \"$F\" nil)))", true, {},
       {"Chybna struktura senzamu s informacemi o slozce! Na miste informaci o typu polozky neni cislo!"}},
      {"item an atom", head + "x))", true, {},
       {carErr, "Chybna struktura senzamu s informacemi o slozce! Na miste informaci o typu polozky neni cislo!"}},
      {"folder name a number", head + "(1 5 nil t)))", true, {},
       {"Chybna struktura seznamu s informacemi o slozce! Na druhem miste musi byt retezec!"}},
      {"file name empty", head + "(0 \"\" \"$F\" nil)))", true, {}, {"Chybny nazev souboru v projetku!"}},
      {"file name a symbol", head + "(0 a \"$F\" nil)))", true, {},
       {"Chybna struktura seznamu s informacemi o souboru! Na druhem miste musi byt retezec!"}},
      {"path a number", head + "(0 \"a\" 5 nil)))", true, {},
       {"Chybna struktura seznamu s informacemi o souboru! Na tretim miste musi byt retezec!"}},
      {"folder entry a dotted pair", head + "(1 . 5)))", true, {}, {}},
      {"deep failure empties all", head + "(1 \"f\" nil t (1 \"g\" nil t (2)))))", true, {},
       {"Chybna informace o typu polozky!"}},
  };
  const std::string existing = Touch("a.c");
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    for (size_t at; (at = text.find("$F")) != std::string::npos;) text.replace(at, 2, existing);
    WriteFile(Path("bad.wox"), text);
    project->Clear();
    project->Root()->AddFolder("old");
    gErrors.clear();
    messages.clear();

    EXPECT_EQ(project->Load(Path("bad.wox")), c.loads);
    EXPECT_EQ(messages, c.boxes);
    EXPECT_EQ(gErrors, c.errors);
    if (c.loads) {
      EXPECT_TRUE(IsEmptyProject());
      EXPECT_EQ(project->FileName(), Path("bad.wox"));
    } else {
      // All cases share one path and Clear keeps the file name, so this holds only while the
      // refused cases stand before the loading ones in the table. A refused case added at the end
      // would find the name already set.
      EXPECT_NE(project->FileName(), Path("bad.wox"));
    }
  }
}

// The second expression is an unclosed list. Reading on into it would end in an error, so a
// successful load shows that the reader stops after the first.
TEST_F(ProjectTest, OnlyTheFirstExpressionIsRead) {
  WriteFile(Path("p.wox"), "# a comment first\n((nil)(1 \"top\" (\"n\") nil)) (garbage\n");
  ASSERT_TRUE(project->Load(Path("p.wox")));
  EXPECT_EQ(project->Root()->Name(), "top");
  EXPECT_EQ(project->Root()->Notes, (Names{"n"}));
  EXPECT_FALSE(project->Root()->Expanded);
}

// SetList takes over the property box first and checks the root's kind after that, but before it
// touches the tree. A refusal at this point therefore leaves new properties beside the old
// folders.
TEST_F(ProjectTest, WrongRootKindFailsAfterThePropertiesWereReplaced) {
  project->Root()->AddFolder("kept");
  LISP_Ref list(LISP_ReadText("((((\"new\" 1))) (x \"root\" nil t))"));
  EXPECT_FALSE(project->SetList(list.get()));
  LISP_Ref v(project->GetProperty("new"));
  EXPECT_TRUE(v);
  EXPECT_EQ(project->Properties(), LISP_Car(list.get()));   // shared with the list
  EXPECT_EQ(FolderNames(project->Root()), (Names{"kept"}));

  // gErrors holds this one message only, so the refusal above reported nothing on the error
  // channel.
  EXPECT_FALSE(project->SetList(LISP_NIL));   // not a pair
  EXPECT_EQ(gErrors, (Names{"Car nedostal jako parametr cons!"}));
}

TEST_F(ProjectTest, OpeningWhatIsNoFileIsReported) {
  mkfifo(Path("pipe").c_str(), 0600);   // would block a plain read
  for (const std::string& path : {Path("missing.wox"), dir.string(), Path("pipe")}) {
    messages.clear();
    EXPECT_FALSE(project->Load(path));
    EXPECT_EQ(messages, (Names{"nepodařilo se otevřít soubor '" + path + "'!"}));
  }
  EXPECT_EQ(project->FileName(), "");
}

// Records, from inside the on-save hook, what the hook could see.
static TProject* gProbed;
static std::string gProbeText, gProbeFileName;
static int gProbeCalls;
// A builtin is a plain function, so it gets the project and hands back its findings through the
// statics above. It is called while Save is still running and reads the file under the name the
// project has at that moment.
static LISP_Object* Probe(LISP_Interpreter*, LISP_Object*, void*) {
  ++gProbeCalls;
  gProbeText = ProjectTest::ReadFile(gProbed->FileName().empty() ? "" : gProbed->FileName());
  gProbeFileName = gProbed->FileName();
  return LISP_T;
}

TEST_F(ProjectTest, OnSaveRunsAfterWritingAndBeforeTheFileNameChanges) {
  ASSERT_TRUE(LISP_RegisterBuiltin(interp, "probe", Probe));
  gProbed = project;
  gProbeCalls = 0;
  project->Save(Path("first.wox"));   // no hook yet
  EXPECT_EQ(gProbeCalls, 0);

  SetProp(project, "on-save", LISP_ReadText("(probe)"));
  // Setting the property only stores the expression; it is evaluated by the load further down,
  // which is why loaded is still unbound after the save.
  SetProp(project, "on-load", LISP_ReadText("(setq loaded 1)"));
  project->Save(Path("second.wox"));
  EXPECT_EQ(gProbeCalls, 1);
  EXPECT_EQ(gProbeFileName, Path("first.wox"));   // not yet the new name
  EXPECT_EQ(project->FileName(), Path("second.wox"));
  EXPECT_NE(ReadFile(Path("second.wox")).find("on-save"), std::string::npos);

  EXPECT_FALSE(LISP_LookupQuiet(interp, "loaded"));
  ASSERT_TRUE(project->Load(Path("second.wox")));
  LISP_Ref loaded(LISP_LookupQuiet(interp, "loaded"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->data.number, 1);
  EXPECT_EQ(gProbeCalls, 1);   // loading does not save

  // A hook that fails is reported by the interpreter; the save still counts.
  SetProp(project, "on-save", LISP_ReadText("(no-such-function)"));
  gErrors.clear();
  project->Save(Path("third.wox"));
  EXPECT_EQ(project->FileName(), Path("third.wox"));
  EXPECT_EQ(gErrors, (Names{"Symbol not found!", "no-such-function"}));
}

TEST_F(ProjectTest, BuiltinValueIsWrittenButCannotBeReadBack) {
  SetProp(project, "f", LISP_MakeBuiltin(Probe));
  project->Save(Path("p.wox"));
  // Four spaces: the value sits inside the entry, the entry list, the box and the outer list. The
  // text in braces is no expression the reader accepts, so the load is refused as unreadable.
  EXPECT_NE(ReadFile(Path("p.wox")).find("    {function call}\n"), std::string::npos);
  EXPECT_FALSE(project->Load(Path("p.wox")));
  EXPECT_EQ(messages, (Names{"Nepodařilo se načíst informace o projektu!"}));
}

// A property that leads back into itself would be written as a file no load can read: the save
// is refused and the previous file stays.
TEST_F(ProjectTest, CyclicPropertyIsRefusedAndNothingIsWritten) {
  const std::string path = Path("p.wox");
  WriteFile(path, kEmptyProjectText);
  LISP_Object* ring = LISP_ReadText("(1 2 3)");
  // The third cell now points back to the first, so the list runs 1 2 3 1 2 3 without end. SetProp
  // then gives up the test's reference, and ring stays valid only through the project.
  LISP_SetCdr(LISP_Cdr(LISP_Cdr(ring)), ring);
  SetProp(project, "ring", ring);
  project->Save(path);
  EXPECT_EQ(messages, (Names{"Nepodařilo se zapsat informace o projektu!\n"
                             "Vlastnosti projektu obsahují cyklický seznam, který nelze zapsat."}));
  EXPECT_EQ(ReadFile(path), kEmptyProjectText);
  EXPECT_EQ(project->FileName(), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  LISP_SetCdr(LISP_Cdr(LISP_Cdr(ring)), LISP_NIL);  // the project still holds it
}

TEST_F(ProjectTest, SaveThatCannotOpenIsReportedAndChangesNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {Path("no/such/dir/p.wox"), "Složka souboru neexistuje."},
      {dir.string(), "Na místě souboru je složka."},
      {std::string(), "Složka souboru neexistuje."},
  };
  for (const auto& [path, reason] : cases) {
    messages.clear();
    project->Save(path);
    EXPECT_EQ(messages, (Names{"Nepodařilo se uložit projekt do souboru '" + path + "'!\n" + reason}));
  }
  EXPECT_EQ(project->FileName(), "");
  EXPECT_TRUE(fs::is_empty(dir));
}

// A write that fails half way (here: the file size limit) must leave the
// previous project file whole. Run in a child process so the limit stays there.
TEST_F(ProjectTest, FailedWriteKeepsThePreviousFile) {
  const std::string path = Path("p.wox");
  WriteFile(path, kEmptyProjectText);
  // An entry takes at least 39 bytes in the indented layout, so 200 of them need over 7,800 and
  // pass the limit of 2,000 set below part way through the write.
  for (int i = 0; i < 200; ++i) project->Root()->AddFolder("folder " + std::to_string(i));

  pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // Save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{2000, 2000};
    setrlimit(RLIMIT_FSIZE, &lim);
    project->Save(path);
    bool reported = messages == Names{"Nepodařilo se zapsat informace o projektu!\nSoubor překročil povolenou velikost."};
    // Expectations failing in the child would not reach the parent's test result, so the outcome
    // travels as the exit code. _exit skips destructors and exit handlers, which keeps the child
    // from cleaning up what the parent still uses.
    _exit(reported && project->FileName().empty() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported as it should be";
  EXPECT_EQ(ReadFile(path), kEmptyProjectText);
  size_t left = 0;
  for (auto& e : fs::directory_iterator(dir)) left += e.path() != path;
  EXPECT_EQ(left, 0u) << "temporary file left behind";
}

TEST_F(ProjectTest, SavingKeepsALinkAndTheFileMode) {
  WriteFile(Path("real.wox"), "old");
  fs::permissions(Path("real.wox"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real.wox", Path("link.wox"));
  project->Save(Path("link.wox"));
  EXPECT_TRUE(messages.empty());
  // Had the save replaced the link itself, it would be a plain file now and real.wox would still
  // read old.
  EXPECT_TRUE(fs::is_symlink(Path("link.wox")));
  EXPECT_EQ(ReadFile(Path("real.wox")), kEmptyProjectText);
  EXPECT_EQ(fs::status(Path("real.wox")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(project->FileName(), Path("link.wox"));
}

// A file its user may not write is not replaced by the rename either. Run in a child
// process that, when started as root, takes an unprivileged user first (root may write anything).
TEST_F(ProjectTest, ReadOnlyFileIsNotReplaced) {
  const std::string path = Path("p.wox");
  WriteFile(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Lets the unprivileged child create and rename files here, so that only the mode of p.wox can
  // be the reason for the refusal.
  fs::permissions(dir, fs::perms::all);   // the folder itself stays writable
  pid_t pid = fork();
  ASSERT_NE(pid, -1);
  if (pid == 0) {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(2);
    project->Save(path);
    bool reported = messages == Names{"Nepodařilo se uložit projekt do souboru '" + path + "'!\nSoubor je jen pro čtení."};
    _exit(reported && project->FileName().empty() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the refused save was not reported as it should be";
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A script can close the live entry list into a ring; a property lookup, and so a save
// looking for "on-save", must still come to an end. Such a ring cannot be written so that it
// reads back, so the save refuses it and writes nothing.
TEST_F(ProjectTest, PropertyEntriesInARingAreNotSearchedForEver) {
  // Rings of one, two and three entries. For two the text is (("k0" 0)("k1" 1)), and the last cell
  // is then pointed back at the first.
  for (int ring = 1; ring <= 3; ++ring) {
    SCOPED_TRACE(ring);
    std::string text = "(";
    for (int i = 0; i < ring; ++i) text += "(\"k" + std::to_string(i) + "\" " + std::to_string(i) + ")";
    LISP_Ref entries(LISP_ReadText((text + ")").c_str()));
    LISP_Object* last = entries.get();
    while (LISP_Cdr(last) != LISP_NIL) last = LISP_Cdr(last);
    LISP_SetCar(project->Properties(), entries.get());
    LISP_SetCdr(last, entries.get());
    EXPECT_FALSE(project->GetProperty("on-save"));
    messages.clear();
    project->Save(Path("p.wox"));
    EXPECT_EQ(messages, (Names{"Nepodařilo se zapsat informace o projektu!\n"
                               "Vlastnosti projektu obsahují cyklický seznam, který nelze zapsat."}));
    EXPECT_EQ(project->FileName(), "");
    EXPECT_FALSE(fs::exists(Path("p.wox")));
    LISP_SetCdr(last, LISP_NIL);
    LISP_SetCar(project->Properties(), LISP_NIL);
  }
  // A list that merely ends in a dotted pair is searched as before.
  LISP_Ref dotted(LISP_ReadText("((\"a\" 1) . 5)"));
  LISP_SetCar(project->Properties(), dotted.get());
  LISP_Ref a(project->GetProperty("a"));
  EXPECT_EQ(LISP_ToString(a.get()), "1");
}

// Follows first children only, which is enough for the single chains tested here. A folder without
// subfolders has depth 0.
static int Depth(const TProjectFolder* f) {
  int d = 0;
  for (; f->FirstFolder(); f = f->FirstFolder()) ++d;
  return d;
}

// Compact text of a project with `levels` folders nested below the root (the
// indented layout of one nested 10,000 deep would be some 300 MB).
static std::string NestedText(int levels) {
  std::string text = "((nil) (1 \"root\" nil t";
  for (int i = 0; i < levels; ++i) text += " (1 \"d\" nil t";
  // Each level needs one closing bracket, and the root entry and the outer list one each. For
  // levels = 1 that is three: ((nil) (1 "root" nil t (1 "d" nil t))).
  return text + std::string(levels + 2, ')');
}

TEST_F(ProjectTest, TenThousandNestedFoldersAreRead) {
  std::string text = NestedText(10000);
  WriteFile(Path("deep.wox"), text);
  ASSERT_TRUE(project->Load(Path("deep.wox")));
  EXPECT_EQ(Depth(project->Root()), 10000);
  LISP_Ref list(project->GetList());
  // NestedText matches the spacing of LISP_ToString, so the texts can be compared directly. With
  // one child per folder, loading does not change the order.
  EXPECT_EQ(LISP_ToString(list.get()), text);
}

TEST_F(ProjectTest, NestingBeyondTheLimitOrCyclicIsRefused) {
  LISP_Ref deep(LISP_ReadText(NestedText(TProject::MaxFolderDepth + 1).c_str()));
  // One level too many counts as damage inside the tree: SetList answers true, but the project is
  // emptied and the error reported.
  EXPECT_TRUE(project->SetList(deep.get()));
  EXPECT_TRUE(IsEmptyProject());
  EXPECT_EQ(gErrors, (Names{"Slozky projektu jsou vnorene prilis hluboko!"}));

  LISP_Ref fits(LISP_ReadText(NestedText(TProject::MaxFolderDepth).c_str()));
  EXPECT_TRUE(project->SetList(fits.get()));
  EXPECT_EQ(Depth(project->Root()), TProject::MaxFolderDepth);

  // A root entry that lists itself as its own child folder.
  LISP_Ref cyclic(LISP_ReadText("((nil) (1 \"root\" nil t 0))"));
  LISP_Object* root = LISP_Car(LISP_Cdr(cyclic.get()));
  // Four steps skip kind, name, notes and flag, which leads to the cell holding 0, the place of
  // the first child. Putting the root there makes a descent that never ends by itself; the depth
  // limit stops it, hence the same message as above.
  LISP_Object* slot = LISP_Cdr(LISP_Cdr(LISP_Cdr(LISP_Cdr(root))));
  LISP_SetCar(slot, root);
  gErrors.clear();
  EXPECT_TRUE(project->SetList(cyclic.get()));
  EXPECT_TRUE(IsEmptyProject());
  EXPECT_EQ(gErrors, (Names{"Slozky projektu jsou vnorene prilis hluboko!"}));
  LISP_SetCar(slot, LISP_NIL);   // break the cycle so the list can be freed
}

TEST_F(ProjectTest, FiftyMegabyteFileIsRead) {
  std::string note(9000, 'x');
  std::string text = "((nil) (1 \"root\" (";
  // Each note takes 9,003 bytes with its quotes and line end, so 6,000 of them make 54,018,000,
  // above the 52,428,800 of 50 << 20.
  for (int i = 0; i < 6000; ++i) text += "\"" + note + "\"\n";
  text += ") t))";
  ASSERT_GT(text.size(), 50u << 20);
  WriteFile(Path("big.wox"), text);
  ASSERT_TRUE(project->Load(Path("big.wox")));
  EXPECT_EQ(project->Root()->Notes.size(), 6000u);

  WriteFile(Path("big.wox"), std::string(50u << 20, '('));   // unreadable: refused, not a crash
  EXPECT_FALSE(project->Load(Path("big.wox")));
}

TEST_F(ProjectTest, ListenersAreToldBeforeTheContentIsReplaced) {
  struct Watch : TProjectListener {
    TProject* p;
    std::vector<std::string> log;
    // Reads the first folder without a check, so the project must have one when the content is
    // released; old is added for that before the listener is.
    void ProjectContentReleasing() override { log.push_back("releasing " + p->Root()->FirstFolder()->Name()); }
    void ProjectContentReplaced() override {
      log.push_back("replaced " + (p->Root()->FirstFolder() ? p->Root()->FirstFolder()->Name() : "-"));
    }
  } watch;
  watch.p = project;
  project->Root()->AddFolder("old");
  project->AddListener(&watch);
  LISP_Ref list(LISP_ReadText("((nil) (1 \"root\" nil t (1 \"new\" nil t)))"));
  EXPECT_TRUE(project->SetList(list.get()));
  EXPECT_EQ(watch.log, (Names{"releasing old", "replaced new"}));
  project->RemoveListener(&watch);
}
