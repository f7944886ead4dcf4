// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: options, their errors and exit statuses, the places +LINE and FILE:LINE give
// (the caret checked by a script of a batch run), standard input, and files not there yet.
#include "apptest.h"

#include "app/commandline.h"
#include "project/project.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {
QString Wox() { return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir().filePath("wox"); }

struct WoxRun {
  int status = -1;
  QByteArray out, err;
};

// wox with these arguments in `folder`, standard input from `input`; no display at all.
WoxRun RunWox(const QString& folder, const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.setWorkingDirectory(folder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"WOX_DEBUG", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  QDir(folder).mkpath("tmp");
  env.insert("TMPDIR", QDir(folder).filePath("tmp"));  // where standard input's copy goes
  p.setProcessEnvironment(env);
  p.start(Wox(), args);
  EXPECT_TRUE(p.waitForStarted());
  qsizetype at = 0;
  while (at < input.size()) {  // in pieces: a pipe takes only so much before the reader reads
    at += p.write(input.mid(at, 1 << 20));
    p.waitForBytesWritten(60000);
  }
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

QStringList Names(const QList<TFileArgument>& files) {
  QStringList out;
  for (const TFileArgument& f : files)
    out << (f.standardInput ? QStringLiteral("-") : f.name) + QStringLiteral("@%1:%2").arg(f.line).arg(f.column);
  return out;
}

class CommandLineTest : public AppTest {
 protected:
  TCommandLine Parse(const QStringList& args) {
    std::vector<QByteArray> bytes{"wox"};
    for (const QString& a : args) bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    return ParseCommandLine(int(argv.size()), argv.data());
  }
};
}  // namespace

// Which arguments are files and where their carets go; a file whose whole name holds the colon
// wins over the reading of its name as NAME:LINE.
TEST_F(CommandLineTest, FilesAndTheirPlaces) {
  Write("a.txt", "x\n");
  Write("b:3", "x\n");
  Write("c:4:5", "x\n");
  Write("123", "x\n");
  const struct {
    QStringList args;
    QStringList files;
  } cases[] = {
      {{"a.txt"}, {"a.txt@0:0"}},
      {{"+7", "a.txt", "b:3"}, {"a.txt@7:0", "b:3@0:0"}},
      {{"+7:2", "a.txt", "+1", "a.txt:9"}, {"a.txt@7:2", "a.txt@9:0"}},  // the name's own place wins
      {{"a.txt:4:6"}, {"a.txt@4:6"}},
      {{"a.txt:4:6:"}, {"a.txt@4:6"}},  // as compilers write it
      {{"a.txt:"}, {"a.txt@0:0"}},      // a colon left over from copying
      {{"new.txt:"}, {"new.txt:@0:0"}},
      {{"b:3:8"}, {"b:3@8:0"}},  // "b" is not there, "b:3" is
      {{"c:4:5"}, {"c:4:5@0:0"}},
      {{"new.txt:12"}, {"new.txt@12:0"}},
      {{"a.txt:99999999999999"}, {"a.txt@2147483647:0"}},  // past the end: the last line
      {{"123"}, {"123@0:0"}},                              // only digits: a name
      {{"--line", "5", "123", "a.txt"}, {"123@5:0", "a.txt@0:0"}},
      {{"--line=5", "+2", "a.txt"}, {"a.txt@2:0"}},
      {{"-", "a.txt"}, {"-@0:0", "a.txt@0:0"}},
      {{"--", "+3", "-x"}, {"+3@0:0", "-x@0:0"}},  // after "--" even +LINE is a name
      {{"a.txt", "-style=x", "--line"}, {"a.txt@0:0", "-style=x@0:0", "--line@0:0"}},
  };
  for (const auto& c : cases) {
    const TCommandLine line = Parse(c.args);
    EXPECT_EQ(line.error, "") << c.args.join(' ').toStdString();
    EXPECT_EQ(line.mode, TCommandMode::Editor);
    EXPECT_EQ(Names(line.files), c.files) << c.args.join(' ').toStdString();
  }
}

// Every wrong form gives one line naming what is wrong (status 2 in main).
TEST_F(CommandLineTest, WrongArguments) {
  Write("a.txt", "x\n");
  const struct {
    QStringList args;
    const char* error;
  } cases[] = {
      {{"--line"}, "--line needs a value"},
      {{"-style"}, "-style needs a value"},
      {{"--line", "x", "a.txt"}, "--line needs a line number from 1"},
      {{"--line", "0", "a.txt"}, "--line needs a line number from 1"},
      {{"--line", "3"}, "--line needs a FILE to go to"},
      {{"+"}, "'+' needs a line number: +LINE or +LINE:COLUMN"},
      {{"+-3", "a.txt"}, "'+-3': line and column are numbers from 1 (+LINE or +LINE:COLUMN)"},
      {{"+3:x", "a.txt"}, "'+3:x': line and column are numbers from 1 (+LINE or +LINE:COLUMN)"},
      {{"a.txt", "+3"}, "'+3' is not followed by a FILE"},
      {{"a.txt:0"}, "'a.txt:0': line and column are numbers from 1"},
      {{"a.txt:2:0"}, "'a.txt:2:0': line and column are numbers from 1"},
      {{"a.txt:-2"}, "'a.txt:-2': line and column are numbers from 1"},
      {{"-", "-"}, "'-' (standard input) may stand only once"},
      {{"--bogus", "a.txt"}, "unknown option '--bogus'"},
      {{"-bogus=1"}, "unknown option '-bogus=1'"},
      {{"--timeout", "3", "a.txt"}, "--timeout goes only with --batch"},
      {{"--batch"}, "SCRIPT is missing"},
      {{"--batch", "--timeout", "-1", "s.lsp"}, "--timeout needs a positive number of seconds"},
      {{"--batch", "--trust", "x"}, "--help, --version, --batch, --trust and --untrust do not go together"},
      {{"--untrust"}, "--untrust needs at least one FILE"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parse(c.args).error, QString::fromUtf8(c.error)) << c.args.join(' ').toStdString();
}

// The modes and statuses as a shell sees them, without any display: help and version end at
// once, wrong arguments end with 2 and the usage on standard error.
TEST_F(CommandLineTest, ExitStatuses) {
  const struct {
    QStringList args;
    int status;
    const char* out;  // the start of standard output
    const char* err;  // a part of standard error
  } cases[] = {
      {{"--version"}, 0, "Wox 1.0\nLicence: GPL-3.0-or-later", ""},
      {{"-V"}, 0, "Wox 1.0\n", ""},
      {{"--help"}, 0, "Usage: wox [OPTION...]", ""},
      {{"--bogus"}, 2, "", "wox: unknown option '--bogus'\n\nUsage: wox"},
      {{"+0", "x"}, 2, "", "wox: '+0': line and column"},
      {{"--batch", "--line", "x", "s.lsp"}, 2, "", "wox: --line needs a line number from 1"},
  };
  for (const auto& c : cases) {
    const WoxRun r = RunWox(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(c.out)) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
  }
  QProcess zavolisp;
  zavolisp.start(QFileInfo(Wox()).dir().filePath("zavolisp"), {"--version"});
  ASSERT_TRUE(zavolisp.waitForFinished(30000));
  EXPECT_EQ(zavolisp.exitCode(), 0);
  EXPECT_TRUE(zavolisp.readAllStandardOutput().startsWith("zavolisp (Wox 1.0)\nLicence: GPL-3.0-or-later"));
}

// The caret lands where the command line says, as a script of the batch run sees it; a file that
// is not there stays an error in a batch run.
TEST_F(CommandLineTest, BatchRunPutsTheCaretThere) {
  Write("f.txt", "one\ntwo\nthree\n");
  Write("caret.lsp", "(progn (print (app-get-editor-count)) (print (editor-get-caret-y)) (editor-get-caret-x))");
  const struct {
    QStringList args;
    const char* tail;  // editor count, line, column
  } cases[] = {
      {{"f.txt"}, "1\n1\n1\n"},
      {{"+2", "f.txt"}, "1\n2\n1\n"},
      {{"+2:3", "f.txt"}, "1\n2\n3\n"},
      {{"f.txt:3:2"}, "1\n3\n2\n"},
      {{"f.txt:3:99"}, "1\n3\n6\n"},      // past the line's end: its end
      {{"f.txt:99999999"}, "1\n3\n1\n"},  // past the last line: the last line
      {{"--line", "2", "f.txt"}, "1\n2\n1\n"},
      {{"missing.txt:2"}, "0\nnil\nnil\n"},
  };
  for (const auto& c : cases) {
    QStringList args{"--batch"};
    if (c.args.first() == "--line")
      args << c.args.mid(0, 2) << "caret.lsp" << c.args.mid(2);
    else
      args << "caret.lsp" << c.args;
    const WoxRun r = RunWox(dir.path(), args);
    EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(c.tail)) << args.join(' ').toStdString() << "\n" << r.out.toStdString();
  }
  EXPECT_TRUE(RunWox(dir.path(), {"--batch", "caret.lsp", "missing.txt:2"}).err.contains("missing.txt"));
}

// "-" reads standard input into an untitled window by the rules of opening a file: Windows-1250
// bytes decoded, a NUL kept, a large input whole; the copy it went through is removed.
TEST_F(CommandLineTest, StandardInputInAnUntitledWindow) {
  Write("look.lsp",
        "(progn (print (editor-get-line-count)) (print (editor-get-line 0)) (print (editor-get-line 2))"
        " (print (editor-get-modified)) (app-get-editor-count))");
  WoxRun r = RunWox(dir.path(), {"--batch", "look.lsp", "-"},
                    QByteArrayLiteral("\x9e"
                                      "lu\x9d"
                                      "\n"
                                      "a\0b\n"
                                      "end\n"));
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.endsWith("3\n\"žluť\"\n\"end\"\nt\n1\n")) << r.out.toStdString();

  QByteArray big;
  const QByteArray line = QByteArray(63, 'x') + '\n';
  big.reserve(64 << 20);
  while (big.size() < (64 << 20)) big += line;  // 64 MB: many pieces of reading and loading
  r = RunWox(dir.path(), {"--batch", "look.lsp", "-"}, big);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.endsWith("1048576\n\"" + QByteArray(63, 'x') + "\"\n\"" + QByteArray(63, 'x') + "\"\nt\n1\n"))
      << r.out.right(200).toStdString();
  EXPECT_EQ(QDir(Path("tmp")).entryList(QDir::Files), QStringList());
}

// In the editor a file that is not there yet is a new, unmodified document under its name: the
// first save makes it; one in a folder that is not there says so when it is saved.
TEST_F(CommandLineTest, MissingFileOpensAsNewDocument) {
  WriteUserStartup("(setq editor-on-open-file '(print (editor-get-filename)))");
  Start({"fresh.txt", "nofolder/x.txt"});
  ASSERT_EQ(w->EditorCount(), 2);
  EXPECT_TRUE(w->ConsoleLines().contains("Nový soubor 'fresh.txt'")) << w->ConsoleLines().join('|').toStdString();
  TEditorForm* fresh = w->EditorWindows().last();
  TEditorForm* nested = w->EditorWindows().first();
  EXPECT_EQ(fresh->FileName(), "fresh.txt");
  EXPECT_EQ(fresh->Caption(), "fresh.txt");
  EXPECT_FALSE(fresh->Modified());
  EXPECT_FALSE(QFileInfo::exists(Path("fresh.txt")));
  EXPECT_EQ(w->ConsoleLines().filter("fresh.txt").size(), 2) << w->ConsoleLines().join('|').toStdString();

  fresh->AddLine("hello");
  EXPECT_TRUE(fresh->Save());
  EXPECT_EQ(ReadFile(Path("fresh.txt")), "hello\n");

  nested->AddLine("x");
  const int messages = int(dialogs.Messages().size());
  EXPECT_FALSE(nested->Save());
  ASSERT_EQ(dialogs.Messages().size(), messages + 1);
  EXPECT_TRUE(dialogs.Messages().last().contains("Složka souboru neexistuje"))
      << dialogs.Messages().last().toStdString();
  EXPECT_FALSE(QFileInfo::exists(Path("nofolder")));
}

// A project file named on the command line (as the desktop names it) opens as the project; a
// .wox that does not read as one opens as text.
TEST_F(CommandLineTest, ProjectFileOpensAsTheProject) {
  Write("p.wox", "(((( \"author\" \"me\"))) (1 \"root\" nil t))");
  Write("notes.wox", "just notes\n");
  Start({"p.wox", "notes.wox"});
  EXPECT_EQ(w->Project->FileName(), "p.wox");
  ASSERT_EQ(w->EditorCount(), 1);
  EXPECT_EQ(w->ActiveEditor()->FileName(), "notes.wox");
}
