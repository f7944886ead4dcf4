// SPDX-License-Identifier: GPL-3.0-or-later
// Text files: encodings, line ends and exact round trips through the editing component.
#include "editfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

class TextFileTest : public EditorTest
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QString write(const char *name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // Loads bytes (into a document with style bytes or without), saves them elsewhere and
    // returns what was written.
    QByteArray roundTrip(const QByteArray& bytes, bool styled = false)
    {
        EXPECT_TRUE(ed->loadFile(write("in", bytes), styled).ok);
        EXPECT_TRUE(ed->saveFile(path("out")).ok);
        return read(path("out"));
    }

    QTemporaryDir dir;
};

TEST_F(TextFileTest, RoundTripsKeepEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QByteArray cases[] = {
        "",
        "one\ntwo\n",
        "one\ntwo",  // no final line break
        "one\r\ntwo\r\n",
        "mixed\r\nends\nhere\r",
        "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\n",  // UTF-8
        "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD\r\n",                            // Windows-1250
        QByteArray("a\0b\nc\0", 6),                                             // NUL bytes, valid UTF-8
        all,                                                                    // binary, every byte value
        all + all + QByteArray(5 << 20, 'x') + "\xC5",                          // invalid only after the first chunk
        "short\n" + QByteArray(40000, 'y') + "\nshort\n",                       // a long line shown in pieces
    };
    for (bool styled : {false, true})
        for (const QByteArray& bytes : cases)
            EXPECT_EQ(roundTrip(bytes, styled), bytes) << bytes.left(40).toStdString() << (styled ? " styled" : "");
}

TEST_F(TextFileTest, Utf8WithCrLf)
{
    ASSERT_TRUE(ed->loadFile(write("u", "P\xC5\x99\xC3\xADli\xC5\xA1\r\nb")).ok);
    EXPECT_EQ(ed->textFormat().encoding, TextEncoding::Utf8);
    EXPECT_EQ(ed->textFormat().lineEnd, LineEnd::CRLF);
    EXPECT_EQ(ed->lineCount(), 2);
    EXPECT_EQ(ed->line(0), QStringLiteral("Příliš"));
    EXPECT_FALSE(ed->documentModified());
    EXPECT_FALSE(ed->canUndo());
    ed->addLine(QStringLiteral("ž"));
    ASSERT_TRUE(ed->saveFile(path("u")).ok);
    EXPECT_EQ(read(path("u")), "P\xC5\x99\xC3\xADli\xC5\xA1\r\nb\r\n\xC5\xBE\r\n");
    EXPECT_FALSE(ed->documentModified());
}

TEST_F(TextFileTest, LineEndStyleComesFromTheFirstLineBreak)
{
    const QByteArray cr4mb = QByteArray((4 << 20) - 1, 'a') + "\r\nb\n";  // CR ends the first chunk
    const std::pair<QByteArray, LineEnd> cases[] = {
        {"a\nb\r\n", LineEnd::LF}, {"a\r\nb\n", LineEnd::CRLF}, {"a\rb", LineEnd::CR},
        {"a\r", LineEnd::CR}, {"none", LineEnd::LF}, {cr4mb, LineEnd::CRLF},
        {"\x9A\r\n", LineEnd::CRLF},  // Windows-1250
        {"\x9A" + QByteArray(5 << 20, 'a') + "\r\n", LineEnd::CRLF},  // the break after the first chunk
    };
    for (const auto &[bytes, end] : cases) {
        ASSERT_TRUE(ed->loadFile(write("e", bytes)).ok);
        EXPECT_EQ(ed->textFormat().lineEnd, end) << bytes.left(10).toStdString();
    }
}

TEST_F(TextFileTest, Windows1250IsDecodedAndWrittenBack)
{
    ASSERT_TRUE(ed->loadFile(write("w", "\x9Elu\x9Dou\xE8k\xFD\n")).ok);
    EXPECT_EQ(ed->textFormat().encoding, TextEncoding::Windows1250);
    EXPECT_EQ(ed->textFormat().lineEnd, LineEnd::LF);
    EXPECT_EQ(ed->line(0), QStringLiteral("žluťoučký"));
    ed->setLine(0, QStringLiteral("kůň"));
    ASSERT_TRUE(ed->saveFile(path("w")).ok);
    EXPECT_EQ(read(path("w")), "k\xF9\xF2\n");
    EXPECT_EQ(ed->textFormat().encoding, TextEncoding::Windows1250);
}

// Re-encoding would change every Czech byte of the file: the save says so and writes nothing,
// and only a save asked for as UTF-8 goes ahead.
TEST_F(TextFileTest, CharactersOutsideWindows1250AreNotReencodedSilently)
{
    ASSERT_TRUE(ed->loadFile(write("w", "k\xF9\xF2\n")).ok);
    ed->addLine(QStringLiteral("日本"));
    const TextFileResult r = ed->saveFile(path("w"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.unfit);
    EXPECT_EQ(read(path("w")), "k\xF9\xF2\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"w"});
    EXPECT_TRUE(ed->documentModified());
    ASSERT_TRUE(ed->saveFile(path("w"), true).ok);
    EXPECT_EQ(read(path("w")), "k\xC5\xAF\xC5\x88\n\xE6\x97\xA5\xE6\x9C\xAC\n");
    EXPECT_EQ(ed->textFormat().encoding, TextEncoding::Utf8);
    EXPECT_FALSE(ed->documentModified());
}

// A byte-order mark is the file's, not the text's: it is not in the first line, not counted as a
// column, and a character typed at the start of the text goes after it on disk. UTF-16 files
// come back in their byte order with their mark.
TEST_F(TextFileTest, ByteOrderMarksStayAtTheStartOfTheFile)
{
    const struct {
        QByteArray bytes, edited;  // as loaded, and after typing X at the start of line 1
        TextEncoding encoding;
    } cases[] = {
        {"\xEF\xBB\xBF\xC5\xBEluv\r\nb\r\n", "\xEF\xBB\xBFX\xC5\xBEluv\r\nb\r\n", TextEncoding::Utf8},
        {QByteArray("\xFF\xFE~\x01l\0u\0v\0\n\0b\0", 14), QByteArray("\xFF\xFEX\0~\x01l\0u\0v\0\n\0b\0", 16),
         TextEncoding::Utf16LE},
        {QByteArray("\xFE\xFF\x01~\0l\0u\0v\0\n\0b", 14), QByteArray("\xFE\xFF\0X\x01~\0l\0u\0v\0\n\0b", 16),
         TextEncoding::Utf16BE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(roundTrip(c.bytes), c.bytes);
        ASSERT_TRUE(ed->loadFile(write("b", c.bytes)).ok);
        EXPECT_EQ(ed->textFormat().encoding, c.encoding);
        EXPECT_TRUE(ed->textFormat().bom);
        EXPECT_EQ(ed->line(0), QStringLiteral("žluv"));
        ed->setCaretXY(100, 1);
        EXPECT_EQ(ed->caretX(), 5);
        ed->setCaretXY(1, 1);
        ed->replaceSelection(QStringLiteral("X"));
        ASSERT_TRUE(ed->saveFile(path("b")).ok);
        EXPECT_EQ(read(path("b")), c.edited);
    }
    // No mark, none written; a mark alone is an empty text; broken UTF-16 is read byte for byte.
    EXPECT_EQ(roundTrip("plain\n"), "plain\n");
    EXPECT_FALSE(ed->textFormat().bom);
    EXPECT_EQ(roundTrip("\xEF\xBB\xBF"), "\xEF\xBB\xBF");
    EXPECT_EQ(ed->text(), "");
    EXPECT_EQ(roundTrip("\xFF\xFE" "a"), "\xFF\xFE" "a");  // odd length
    EXPECT_EQ(ed->textFormat().encoding, TextEncoding::Windows1250);
    const QByteArray loneSurrogate("\xFF\xFE\x00\xD8" "a\0", 6);
    EXPECT_EQ(roundTrip(loneSurrogate), loneSurrogate);
    EXPECT_EQ(ed->textFormat().encoding, TextEncoding::Windows1250);
}

TEST_F(TextFileTest, NewDocumentsAreUtf8WithLf)
{
    ed->addLine(QStringLiteral("č"));
    ASSERT_TRUE(ed->saveFile(path("new")).ok);
    EXPECT_EQ(read(path("new")), "\xC4\x8D\n");
}

TEST_F(TextFileTest, MissingFilesAndFoldersFailAndKeepTheText)
{
    ed->setText("kept");
    for (const QString &p : {path("missing"), dir.path()}) {
        const TextFileResult r = ed->loadFile(p);
        EXPECT_FALSE(r.ok) << p.toStdString();
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(ed->text(), "kept");
    }
    const TextFileResult r = ed->saveFile(dir.path());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(TextFileTest, FailedSaveLeavesTheOldFile)
{
    const QString file = write("old", "old content\n");
    ed->setText(QString(64 * 1024, QLatin1Char('n')));
    ed->setDocumentModified(true);

    // A file size limit makes the write fail, whoever runs the test.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const TextFileResult r = ed->saveFile(file);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(read(file), "old content\n");
    EXPECT_TRUE(ed->documentModified());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old"});  // no temporary left
}

} // namespace
