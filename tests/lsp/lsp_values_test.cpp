// SPDX-License-Identifier: GPL-3.0-or-later
// The pure parts: JSON as script values and back, languages by file name, project roots.
#include "lisp/lisp.h"
#include "lsp/lspplaces.h"
#include "lsp/lspvalues.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The object that LspToLisp returns belongs to the caller. Its text is copied into a std::string
// first, so the release cannot take the result away.
std::string Written(const QJsonValue& v)
{
    LISP_Object* o = LspToLisp(v);
    std::string s = LISP_ToString(o);
    LISP_Release(o);
    return s;
}

// A JSON document has an array or an object at its top, so the text is wrapped in brackets to let
// bare values such as 42 or null through, and element 0 is taken out again.
QJsonValue Json(const char* text) { return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0); }

}  // namespace

TEST(LspValues, JsonToScript)
{
    // Numbers stay numbers only while they are whole and fit 32 signed bits: 2147483648 is one
    // past the largest and becomes a string, as does 1.5. False, null and the empty array all
    // become nil, so the way back cannot tell them apart. An object becomes a list of (key value)
    // pairs.
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {"true", "t"},
        {"false", "nil"},
        {"null", "nil"},
        {"42", "42"},
        {"-2147483648", "-2147483648"},
        {"2147483648", "\"2147483648\""},
        {"1.5", "\"1.5\""},
        {"\"čaj\"", "\"čaj\""},
        {"[]", "nil"},
        {"[1, [2, \"x\"]]", "(1 (2 \"x\"))"},
        {"{\"line\": 3, \"ok\": true}", "((\"line\" 3) (\"ok\" t))"},
        {"{\"range\": {\"start\": {\"line\": 0}}}", "((\"range\" ((\"start\" ((\"line\" 0))))))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(Json(c.json)), c.written) << c.json;
}

TEST(LspValues, ScriptToJson)
{
    // Since nil gives null, a script has to write the word false to send one. QJsonObject keeps
    // its keys sorted, which is why "position" is expected before "uri" although the script names
    // them the other way round.
    const struct {
        const char* script;
        const char* json;
    } cases[] = {
        {"nil", "null"},
        {"t", "true"},
        {"false", "false"},
        {"7", "7"},
        {"\"a\"", "\"a\""},
        {"(1 2 3)", "[1,2,3]"},
        {"((\"uri\" \"file:///x\") (\"position\" ((\"line\" 1) (\"character\" 2))))",
         "{\"position\":{\"character\":2,\"line\":1},\"uri\":\"file:///x\"}"},
        {"((\"a\" 1) 2)", "[[\"a\",1],2]"},  // not every element an entry: an array
    };
    for (const auto& c : cases) {
        // The script is read as the one element of a list, and LISP_Car reaches into that list, so
        // the conversion must be finished before the list is released.
        LISP_Object* read = LISP_ReadText(("(" + std::string(c.script) + ")").c_str());
        ASSERT_NE(read, nullptr) << c.script;
        const QJsonValue v = LspFromLisp(LISP_Car(read));
        LISP_Release(read);
        EXPECT_EQ(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact), QByteArray("[") + c.json + "]")
            << c.script;
    }
}

TEST(LspPlaces, LanguagesAndRoots)
{
    EXPECT_EQ(LspLanguageOf("/x/a.c"), "c");
    EXPECT_EQ(LspLanguageOf("/x/a.HPP"), "cpp");
    EXPECT_EQ(LspLanguageOf("/x/a.py"), "python");
    EXPECT_EQ(LspLanguageOf("/x/a.txt"), "");
    EXPECT_EQ(LspLanguageOf("/x/Makefile"), "");

    QTemporaryDir tmp;
    const QDir d(tmp.path());
    // Three kinds of root: one marked by compile_commands.json, one by .git (here a plain file,
    // not a folder), and one with no marker, where the file's own folder is expected. Folders are
    // made first because opening a file does not create them.
    for (const char* f : {"cc/compile_commands.json", "cc/src/x.c", "plain/x.py", "git/.git", "git/a/b/x.py"}) {
        d.mkpath(QFileInfo(d.filePath(f)).path());
        QFile(d.filePath(f)).open(QIODevice::WriteOnly);
    }
    EXPECT_EQ(LspRootOf(d.filePath("cc/src/x.c")), d.filePath("cc"));
    EXPECT_EQ(LspRootOf(d.filePath("git/a/b/x.py")), d.filePath("git"));
    EXPECT_EQ(LspRootOf(d.filePath("plain/x.py")), d.filePath("plain"));
    // The open project comes first, but only for its own files.
    EXPECT_EQ(LspRootOf(d.filePath("git/a/b/x.py"), d.filePath("git/a")), d.filePath("git/a"));
    EXPECT_EQ(LspRootOf(d.filePath("cc/src/x.c"), d.filePath("git")), d.filePath("cc"));

    // A raw # would start the fragment of a URI and cut the path short, so the space, the # and
    // the non-ASCII letter must all survive the round trip.
    const QString odd = d.filePath("plain/a b#č.py");
    EXPECT_EQ(LspPathOf(LspUriOf(odd)), odd);
    EXPECT_TRUE(LspUriOf(odd).startsWith("file:///"));
    EXPECT_FALSE(LspUriOf(odd).contains(' '));
}
