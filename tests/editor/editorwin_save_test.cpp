// SPDX-License-Identifier: GPL-3.0-or-later
// Saving from an editor window when the file system says no: the window stays modified, keeps
// its name, reports the failure with its reason, and the file on disk is untouched. Also the
// encoding question and byte-order marks as the window's scripts see them.
//
// As root (CI), a full disk is a small tmpfs mounted in the test's folder and a read-only
// folder a read-only mount; without root the file size limit stands in for the full disk and
// the root-only cases are skipped. (Permission bits do not stop root; the save path's own tests
// cover them with an unprivileged child process.)
#include "editorwin_fixture.h"

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace {

class EditorSaveTest : public EditorWinTest {
protected:
    void TearDown() override
    {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            umount2(QFile::encodeName(*it).constData(), MNT_DETACH);
        EditorWinTest::TearDown();
    }
    bool Mount(const QString &name, const char *options, unsigned long flags = 0)
    {
        QDir(dir.path()).mkpath(name);
        if (mount("tmpfs", QFile::encodeName(Path(name)).constData(), "tmpfs", flags, options) != 0)
            return false;
        mounts << Path(name);
        return true;
    }
    static bool Root() { return geteuid() == 0; }
    QStringList mounts;
};

const QByteArray Old = "old text\n";

TEST_F(EditorSaveTest, FailedSavesKeepTheFileTheWindowAndSayWhy)
{
    struct Case {
        const char *name;
        std::function<bool()> prepare;  // false: needs root
        const char *target;             // Save of a window on it, or SaveTo from a window on a.txt
        bool saveTo;
        const char *reason;
    };
    auto limit = [](bool on) {
        static rlimit saved;
        if (on) {
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit small = saved;
            small.rlim_cur = 4096;
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &small);
        } else {
            setrlimit(RLIMIT_FSIZE, &saved);
        }
    };
    const Case cases[] = {
        {"full disk", [&] { return Root() && Mount("full", "size=16k") && !Write("full/t.txt", Old).isEmpty(); },
         "full/t.txt", false, "Na disku není dost místa."},
        {"file size limit", [&] { return !Write("t.txt", Old).isEmpty(); }, "t.txt", false,
         "Soubor překročil povolenou velikost."},
        {"read-only file system", [&] { return Root() && Mount("ro", "size=1m", MS_RDONLY); }, "ro/new.txt", true,
         "Souborový systém je jen pro čtení."},
        {"fifo", [&] { return mkfifo(QFile::encodeName(Path("fifo")).constData(), 0666) == 0; }, "fifo", true,
         "Cíl není obyčejný soubor (je to roura, zařízení nebo soket)."},
        {"device node", [&] {
             return Root() && mknod(QFile::encodeName(Path("null")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         }, "null", true, "Cíl není obyčejný soubor (je to roura, zařízení nebo soket)."},
        {"folder in the way", [&] { return QDir(dir.path()).mkdir("folder"); }, "folder", true,
         "Na místě souboru je složka."},
        {"missing folder", [&] { return true; }, "gone/x.txt", true, "Složka souboru neexistuje."},
    };
    const QString a = Write("a.txt", "a\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.prepare()) {
            std::printf("[ skipped  ] %s (needs root)\n", c.name);
            continue;
        }
        const QString target = Path(QString::fromUtf8(c.target));
        const QFileInfo before(target);
        const QByteArray bytes = before.isFile() ? Read(target) : QByteArray();
        auto *ed = Open(c.saveTo ? a : target);
        ed->PutLine(0, QString(64 * 1024, QLatin1Char('n')));  // more than the small disk holds
        dialogs.requests.clear();
        const bool limited = std::string(c.name) == "file size limit";
        if (limited)
            limit(true);
        const bool saved = c.saveTo ? ed->SaveTo(target) : ed->Save();
        if (limited)
            limit(false);
        EXPECT_FALSE(saved);
        const QString message = c.saveTo ? "Nepodařilo se uložit do souboru '" + target + "'!"
                                         : "Nepodařilo se uložit soubor '" + ed->Caption() + "'!";
        const QString reason = QString::fromUtf8(c.reason);
        EXPECT_EQ(NewConsole(), (QStringList{message, reason}));
        EXPECT_EQ(dialogs.Messages(), QStringList{message + "\n" + reason});
        EXPECT_TRUE(ed->Modified());
        EXPECT_EQ(ed->FileName(), c.saveTo ? a : target);
        const QFileInfo after(target);
        EXPECT_EQ(after.exists(), before.exists());
        EXPECT_EQ(after.isFile(), before.isFile());
        if (before.isFile()) {
            EXPECT_EQ(Read(target), bytes);
        }
        EXPECT_EQ(Read(a), "a\n");
        ed->SetModified(false);
        ed->close();
        Settle();
    }
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : left)
        EXPECT_FALSE(name.contains(".wox-")) << name.toStdString();
}

// Closing with "Ano" on a full disk: the window stays open with its text, the file as it was.
TEST_F(EditorSaveTest, CloseWithYesOnAFullDiskKeepsEverything)
{
    if (!Root() || !Mount("full", "size=16k"))
        GTEST_SKIP() << "needs root for a small tmpfs";
    const QString path = Write("full/t.txt", Old);
    auto *ed = Open(path);
    ed->PutLine(0, QString(64 * 1024, QLatin1Char('n')));
    dialogs.answers = {DlgAnswer::Yes};
    EXPECT_FALSE(ed->CloseQuery());
    EXPECT_TRUE(ed->Modified());
    EXPECT_EQ(ed->GetLine(0).size(), 64 * 1024);
    EXPECT_EQ(Read(path), Old);
}

// The file keeps what made it that file: its links, its other names, its mode and owner.
TEST_F(EditorSaveTest, LinksModeAndOwnerAreKept)
{
    const QString real = Write("real.txt", Old);
    QFile::link(real, Path("link.txt"));
    ASSERT_EQ(link(QFile::encodeName(real).constData(), QFile::encodeName(Path("hard.txt")).constData()), 0);
    ASSERT_EQ(chmod(QFile::encodeName(real).constData(), 0640), 0);
    if (Root()) {
        ASSERT_EQ(chown(QFile::encodeName(real).constData(), 1234, 5678), 0);
    }
    struct stat before, after;
    stat(QFile::encodeName(real).constData(), &before);

    auto *ed = Open(Path("link.txt"));
    ed->PutLine(0, "new");
    ASSERT_TRUE(ed->Save());
    EXPECT_TRUE(QFileInfo(Path("link.txt")).isSymLink());
    EXPECT_EQ(Read(real), "new\n");
    EXPECT_EQ(Read(Path("hard.txt")), "new\n");
    stat(QFile::encodeName(real).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
}

// A Windows-1250 file that gained a character its code page lacks: the user decides.
TEST_F(EditorSaveTest, TextOutsideTheCodePageAsksBeforeSavingAsUtf8)
{
    const QByteArray cp1250 = "\x9Elu\x9Dou\xE8k\xFD\n";
    const QString path = Write("w.txt", cp1250);
    auto *ed = Open(path);
    ed->PutLine(1, QStringLiteral("日本"));

    dialogs.answers = {DlgAnswer::No};
    EXPECT_FALSE(ed->Save());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].icon, DlgIcon::Question);
    EXPECT_TRUE(dialogs.requests[0].text.contains("Windows-1250"));
    EXPECT_TRUE(dialogs.requests[0].text.contains("UTF-8"));
    EXPECT_EQ(Read(path), cp1250);
    EXPECT_TRUE(ed->Modified());
    EXPECT_EQ(NewConsole(), QStringList{});  // declined, not failed

    dialogs.answers = {DlgAnswer::Yes};
    EXPECT_TRUE(ed->Save());
    EXPECT_EQ(Read(path), "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\n\xE6\x97\xA5\xE6\x9C\xAC\n");
    EXPECT_FALSE(ed->Modified());
}

TEST_F(EditorSaveTest, BatchRunsSayTheyChangeTheEncodingAndSave)
{
    const QString path = Write("w.txt", "k\xF9\xF2\n");
    auto *ed = Open(path);
    ed->PutLine(0, QStringLiteral("kůň €"));  // the euro sign is in the code page,
    ed->PutLine(1, QStringLiteral("ő → ∞"));  // the arrow and infinity are not
    TfrmMain::BatchMode = true;
    const bool saved = ed->Save();
    TfrmMain::BatchMode = false;
    EXPECT_TRUE(saved);
    EXPECT_TRUE(dialogs.requests.empty());
    const QStringList console = NewConsole();
    ASSERT_GE(console.size(), 2);  // the encoding line first, the saved line last
    EXPECT_TRUE(console.front().contains("UTF-8")) << console.front().toStdString();
    EXPECT_EQ(console.back(), "Uložen soubor '" + path + "'");
    EXPECT_EQ(Read(path), "k\xC5\xAF\xC5\x88 \xE2\x82\xAC\n\xC5\x91 \xE2\x86\x92 \xE2\x88\x9E\n");
}

// Scripts never see the mark: not in a line, not as a column, not found.
TEST_F(EditorSaveTest, ByteOrderMarkIsNotPartOfTheText)
{
    const QString path = Write("bom.txt", "\xEF\xBB\xBF" "abc\n");
    auto *ed = Open(path);
    EXPECT_EQ(ed->GetLine(0), "abc");
    ed->smeEditor->setCaretXY(100, 1);
    EXPECT_EQ(ed->CaretX(), 4);
    ed->smeEditor->setCaretXY(1, 1);
    ed->Find(QString(QChar(0xFEFF)), true, true);
    EXPECT_FALSE(ed->smeEditor->selAvail());
    ed->smeEditor->replaceSelection("X");
    ASSERT_TRUE(ed->Save());
    EXPECT_EQ(Read(path), "\xEF\xBB\xBF" "Xabc\n");
}

} // namespace
