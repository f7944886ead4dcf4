// SPDX-License-Identifier: GPL-3.0-or-later
// Library file functions: file-exists, lisp-read, lisp-write, lisp-execute and system.
#include "lib_fixture.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Runs the interpreter's file functions on real files and checks three things: the printed result,
// the lines sent, and often what is left on disk. Each test gets a fresh folder under /tmp before
// its body and loses it afterwards, around the interpreter the base fixture makes. A test fills
// the folder, splices a file's path into script text where "@" stands, and hands the cases to the
// inherited check. Cases of one test share an interpreter and a folder, so variables and files
// made by one are there for the next.
class LibFileTest : public LibTest {
protected:
    fs::path dir;

    void SetUp() override
    {
        LibTest::SetUp();
        // mkdtemp writes the chosen name over the X's in place, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/wox-lib-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        LibTest::TearDown();
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    void writeFile(const char* name, const std::string& content) const
    {
        // The unnamed stream closes at the end of this statement, so the content has left the
        // stream's buffer before a script opens the file. Binary mode and the string's own length
        // keep "\r\n" and zero bytes as given.
        std::ofstream(dir / name, std::ios::binary) << content;
    }
    std::string readFile(const char* name) const
    {
        // A missing file reads as "", the same as an empty one; tests that care about the
        // difference check existence or count the entries.
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Replaces every "@" in the script by the quoted path of `name`.
    std::string with(std::string script, const char* name) const
    {
        std::string quoted = "\"" + path(name) + "\"";
        // The search restarts at the beginning after each replacement, so a path that itself held
        // "@" would loop for ever. Nothing is escaped either: names must have no quote or
        // backslash. Every "@" gets the same path; a script needing a second one must join it in
        // by hand.
        for (size_t at; (at = script.find('@')) != std::string::npos;)
            script.replace(at, 1, quoted);
        return script;
    }
    // Counts direct entries of any kind, folders, links and pipes included, which is how a
    // forgotten temporary file shows up.
    size_t entries() const { return std::distance(fs::directory_iterator(dir), fs::directory_iterator()); }
};

TEST_F(LibFileTest, FileExists)
{
    writeFile("a.txt", "x");
    fs::create_directory(dir / "sub");
    check({
        {with("(file-exists @)", "a.txt"), {}, "t"},
        {with("(file-exists @)", "sub"), {}, "nil"},  // a directory does not count
        {with("(file-exists @)", "missing"), {}, "nil"},
        {"(file-exists 1)", {"Funkce musi mit jako parametr retezec!", "File-exists"}, "<none>"},
        {"(file-exists)", {"Funkce musi mit prave 1 parametr!", "File-exists"}, "<none>"},
    });
}

TEST_F(LibFileTest, WriteThenReadGivesAnEqualList)
{
    check({{with(R"((lisp-write '(a "b" 1 (c . 2)) @))", "out.lsp"), {}, R"((a "b" 1 (c.2)))"}});
    // Pins the layout on disk: each element of the outer list on its own line, indented by one
    // space, while the nested pair stays on one line. The call's printed value above is the
    // one-line form of the same list.
    EXPECT_EQ(readFile("out.lsp"), "(\n a\n \"b\"\n 1\n (c.2)\n)\n");
    check({{with("(lisp-read @)", "out.lsp"), {}, R"((a "b" 1 (c.2)))"}});
    // Only the temporary file's rename is left behind: one file in the folder.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(LibFileTest, WriteArgumentsAndOpenFailures)
{
    writeFile("keep.lsp", "old");
    fs::create_directory(dir / "sub");
    std::string inMissingDir = path("no/such/dir.lsp");
    check({
        {with("(lisp-write 1)", "x"), {"Lisp-write musi mit prave 2 parametry!"}, "<none>"},
        {"(lisp-write 1 2)", {"Druhym parametrem lisp-write musi byt retezec!"}, "<none>"},
        // The value is evaluated first; its failure ends the call without a further message.
        {"(lisp-write (car nil) 2)", {"Car nedostal jako parametr cons!"}, "<none>"},
        {"(lisp-write 1 \"" + inMissingDir + "\")",
         {"Lisp-write nemuze otevrit soubor", inMissingDir, "Slozka souboru neexistuje!"}, "<none>"},
        {with("(lisp-write 1 @)", "sub"), {"Lisp-write nemuze otevrit soubor", path("sub"), "Na miste souboru je slozka!"},
         "<none>"},
    });
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
    // No case above names keep.lsp, so this checks that refused writes leave a neighbouring file
    // alone.
    EXPECT_EQ(readFile("keep.lsp"), "old");
}

TEST_F(LibFileTest, FailedWriteKeepsTheOldFile)
{
    writeFile("keep.lsp", "(old content)\n");
    // A file size limit makes the write fail part way through.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the saved value can be put back without privileges. In
    // the layout lisp-write uses, the list below takes 2+22+11+24+9+2 = 70 bytes, six more than
    // fit; a shorter list would be written whole and the test would prove nothing.
    small.rlim_cur = 64;
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that
    // lisp-write can report, so this must come before the limit is set.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string result = run(with(R"((lisp-write '("a long enough list" "to pass" "the sixty-four bytes" "limit") @))",
                                  "keep.lsp"));
    // The limit holds for the whole process, so it is lifted before the expectations, whose own
    // output may go to a file. The signal's old handling returns only after that.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, "<none>");
    EXPECT_EQ(lines(), (LibLines{"Lisp-write nemuze otevrit soubor", path("keep.lsp"), "Soubor prekrocil povolenou velikost!"}));
    EXPECT_EQ(readFile("keep.lsp"), "(old content)\n");
    EXPECT_EQ(entries(), 1u) << "the temporary file was not removed";
}

TEST_F(LibFileTest, WriteKeepsPermissionsAndSymbolicLinks)
{
    writeFile("real.lsp", "old");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
    // that did not copy the mode would show.
    fs::permissions(dir / "real.lsp", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(dir / "real.lsp", dir / "link.lsp");
    check({{with("(lisp-write 'new @)", "link.lsp"), {}, "new"}});
    EXPECT_TRUE(fs::is_symlink(dir / "link.lsp"));
    EXPECT_EQ(readFile("real.lsp"), "new\n");
    EXPECT_EQ(fs::status(dir / "real.lsp").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Special files are never replaced nor read: a pipe would block, a device never end.
TEST_F(LibFileTest, PipesAndDevicesAreRefused)
{
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0666), 0);
    // Making a device node needs privileges, so other users test the pipe alone, and the count at
    // the end follows suit.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    const char* notRegular = "Cil neni obycejny soubor (roura, zarizeni nebo soket)!";
    for (const char* name : {"fifo", "null"}) {
        if (!root && std::string(name) == "null")
            continue;
        SCOPED_TRACE(name);
        const auto type = fs::status(dir / name).type();
        check({
            {with("(lisp-write 1 @)", name), {"Lisp-write nemuze otevrit soubor", path(name), notRegular}, "<none>"},
            {with("(lisp-read @)", name), {"Nelze otevrit soubor s S-vyrazem!", path(name)}, "<none>"},
            {with("(lisp-execute @)", name), {"Nelze otevrit soubor se skriptem!", path(name)}, "<none>"},
        });
        // Had a write renamed a new file over the target, its type would now be regular.
        EXPECT_EQ(fs::status(dir / name).type(), type);
    }
    EXPECT_EQ(entries(), root ? 2u : 1u);
}

// A structure that leads back into itself cannot be read back from what the writer makes of it.
TEST_F(LibFileTest, CyclicValuesAreNotWritten)
{
    writeFile("keep.lsp", "old");
    // The first ring closes through a cdr, the last pair leading back to the first; the second
    // closes through a car inside a nested list. The writer has to follow both directions to find
    // them.
    check({
        {with("(progn (setq ring '(1 2 3)) (setcdr (cdr (cdr ring)) ring) (lisp-write ring @))", "keep.lsp"),
         {"Lisp-write nemuze zapsat cyklickou strukturu do souboru", path("keep.lsp")}, "<none>"},
        {with("(progn (setq self '(a (b))) (setcar (car (cdr self)) self) (lisp-write self @))", "new.lsp"),
         {"Lisp-write nemuze zapsat cyklickou strukturu do souboru", path("new.lsp")}, "<none>"},
        // Shared, not cyclic: written in full.
        {with("(progn (setq s '(x y)) (lisp-write (cons s (cons s nil)) @))", "shared.lsp"), {}, "((x y) (x y))"},
    });
    EXPECT_EQ(readFile("keep.lsp"), "old");
    EXPECT_FALSE(fs::exists(dir / "new.lsp"));
    // These variables outlive the run that set them. Clearing them leaves the rings with no
    // reference from outside, and the fixture still expects the record count back at its starting
    // value.
    check({{"(progn (setq ring nil) (setq self nil) t)", {}, "t"}});
}

TEST_F(LibFileTest, LispRead)
{
    writeFile("two.lsp", "(a 'b) (second)");
    writeFile("bad.lsp", "(a (b\n");
    fs::create_directory(dir / "sub");
    check({
        {with("(lisp-read @)", "two.lsp"), {}, "(a (quote b))"},  // read, not evaluated; first only
        {with("(lisp-read @)", "bad.lsp"), {"Unexpected end of file"}, "<none>"},
        {with("(lisp-read @)", "missing.lsp"), {"Nelze otevrit soubor s S-vyrazem!", path("missing.lsp")}, "<none>"},
        {with("(lisp-read @)", "sub"), {"Nelze otevrit soubor s S-vyrazem!", path("sub")}, "<none>"},
        {"(lisp-read 'x)", {"Funkce musi mit jako parametr retezec!", "lisp-read"}, "<none>"},
    });
}

TEST_F(LibFileTest, LispExecute)
{
    // Only the first expression runs: with v at 41 it gives 42, and the call to the undefined
    // "ignored" sends no message. In the second case the prog has ended and its v is gone, hence
    // "Symbol not found!".
    writeFile("add.lsp", "# adds one\n(plus v 1)\n(ignored)");
    writeFile("print.lsp", "(print \"inside\")");
    fs::create_directory(dir / "sub");
    check({
        // The script sees the variables of the chain in force.
        {with("(prog (v) (setq v 41) (lisp-execute @))", "add.lsp"), {"Spoustim skript:", path("add.lsp")}, "42"},
        {with("(lisp-execute @)", "add.lsp"),
         {"Spoustim skript:", path("add.lsp"), "Symbol not found!", "v"}, "<none>"},
        {with("(lisp-execute @)", "print.lsp"), {"Spoustim skript:", path("print.lsp"), "\"inside\""}, "t"},
        {with("(lisp-execute @)", "missing.lsp"), {"Nelze otevrit soubor se skriptem!", path("missing.lsp")}, "<none>"},
        {with("(lisp-execute @)", "sub"), {"Nelze otevrit soubor se skriptem!", path("sub")}, "<none>"},
        {"(lisp-execute 5)", {"Funkce musi mit jako parametr retezec!", "lisp-execute"}, "<none>"},
    });
}

// Files of older editors are in Windows-1250: they read as UTF-8, like files in UTF-8 already.
TEST_F(LibFileTest, Windows1250FilesReadAsUtf8)
{
    // The literal is split after \xe8 because a hex escape takes in every hex digit that follows,
    // and the "e" of "erven" is one. Byte 0x81 has no character in Windows-1250 and comes out as
    // U+FFFD, the bytes EF BF BD.
    writeFile("cp1250.lsp", "(str-upper \"\xe8" "erven\xe1 \x8a\xe9\x81\")");  // červená Šé, and a byte it lacks
    writeFile("utf8.lsp", "(str-length \"\xc4\x8d\xc3\xa1\")");               // čá: four bytes
    check({
        {with("(lisp-read @)", "cp1250.lsp"), {}, "(str-upper \"\xc4\x8d" "erven\xc3\xa1 \xc5\xa0\xc3\xa9\xef\xbf\xbd\")"},
        {with("(lisp-execute @)", "cp1250.lsp"), {"Spoustim skript:", path("cp1250.lsp")},
         "\"\xc4\x8c" "ERVEN\xc3\x81 \xc5\xa0\xc3\x89\xef\xbf\xbd\""},
        {with("(lisp-execute @)", "utf8.lsp"), {"Spoustim skript:", path("utf8.lsp")}, "4"},
    });
}

// A UTF-8 byte-order mark is skipped, in UTF-8 and in Windows-1250 text after it; a file in
// UTF-16 (either byte order) is refused with a message and reads as empty.
TEST_F(LibFileTest, ByteOrderMarks)
{
    const std::string utf16 = "Soubor je v kodovani UTF-16, nacist lze jen UTF-8 nebo Windows-1250!";
    writeFile("bom.lsp", "\xef\xbb\xbf(str-length \"\xc4\x8d\xc3\xa1\")");
    // After the mark, 0xE8 followed by a quote is not valid UTF-8, so the mark alone does not
    // settle the encoding.
    writeFile("bom1250.lsp", "\xef\xbb\xbf(str-upper \"\xe8\")");
    writeFile("bomonly.lsp", "\xef\xbb\xbf");
    // The length is given because the text holds zero bytes; built from the pointer alone, the
    // string would end at the first of them.
    writeFile("le.lsp", std::string("\xff\xfe(\0x\0)\0", 8));
    writeFile("be.lsp", std::string("\xfe\xff\0(\0x\0)", 8));
    check({
        {with("(lisp-read @)", "bom.lsp"), {}, "(str-length \"\xc4\x8d\xc3\xa1\")"},
        {with("(lisp-execute @)", "bom.lsp"), {"Spoustim skript:", path("bom.lsp")}, "4"},
        {with("(lisp-execute @)", "bom1250.lsp"), {"Spoustim skript:", path("bom1250.lsp")}, "\"\xc4\x8c\""},
        {with("(lisp-read @)", "bomonly.lsp"), {"Unexpected end of file"}, "<none>"},
        {with("(lisp-read @)", "le.lsp"), {utf16, "Unexpected end of file"}, "<none>"},
        {with("(lisp-execute @)", "be.lsp"), {utf16, "Spoustim skript:", path("be.lsp"), "Unexpected end of file"},
         "<none>"},
    });
}

TEST_F(LibFileTest, SystemRunsTheCommand)
{
    // The reader takes the quotes off the spliced path, so the shell sees it bare; that works
    // because the folder's name has no spaces. A non-zero exit status gives nil without a message.
    check({
        {"(system \"exit 0\")", {}, "t"},
        {"(system \"exit 3\")", {}, "nil"},
        {with("(system (str-cat \"echo made > \" @))", "made.txt"), {}, "t"},
        {"(system 1)", {"Funkce musi mit jako parametr retezec!", "system"}, "<none>"},
    });
    EXPECT_EQ(readFile("made.txt"), "made\n");
}

// A text file read whole by the rules a file opened in the editor follows: UTF-8 as it is (its
// mark taken off), UTF-16 by its mark, anything else as Windows-1250; line ends kept.
TEST_F(LibFileTest, StrReadFile)
{
    // The length of 20 expected below counts bytes after the mark is dropped: 13 for the first
    // word, 2 for the line end, 5 for the second word.
    writeFile("utf8.txt", "\xEF\xBB\xBFžluťoučký\r\nkůň");
    writeFile("cp1250.txt", "\x9e\x6c\x75\x9d");                         // "žluť"
    // Here the bytes 7E 01 are U+017E and 61 00 is "a". This file holds a zero byte too yet is
    // accepted, so the refusal of nul.txt concerns the converted text, not the raw bytes.
    writeFile("utf16.txt", std::string("\xFF\xFE\x7E\x01\x61\x00", 6));  // "ža"
    writeFile("empty.txt", "");
    writeFile("nul.txt", std::string("a\0b", 3));
    fs::create_directory(dir / "folder");
    // Large enough to show that a file is not cut at some buffer size; its length is compared to
    // keep a failure readable.
    const std::string big(300000, 'x');
    writeFile("big.txt", big);
    check({
        {with("(str-read-file @)", "utf8.txt"), {}, R"("žluťoučký\r\nkůň")"},
        {with("(str-length (str-read-file @))", "utf8.txt"), {}, "20"},
        {with("(str-read-file @)", "cp1250.txt"), {}, "\"žluť\""},
        {with("(str-read-file @)", "utf16.txt"), {}, "\"ža\""},
        {with("(str-read-file @)", "empty.txt"), {}, "\"\""},
        {with("(str-length (str-read-file @))", "big.txt"), {}, "300000"},
        {with("(str-read-file @)", "missing.txt"), {"Nelze precist soubor!", path("missing.txt")}, "<none>"},
        {with("(str-read-file @)", "folder"), {"Nelze precist soubor!", path("folder")}, "<none>"},
        {with("(str-read-file @)", "nul.txt"),
         {"Soubor obsahuje nulovy bajt, retezec jej neudrzi!", path("nul.txt")},
         "<none>"},
        {"(str-read-file 5)", {"Funkce musi mit jako parametr retezec!", "str-read-file"}, "<none>"},
        {"(str-read-file)", {"Funkce musi mit prave 1 parametr!", "str-read-file"}, "<none>"},
    });
}
