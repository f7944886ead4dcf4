// SPDX-License-Identifier: GPL-3.0-or-later
// languages_test.cpp — the language table and the role table of the lexers' styles.
#include "toolkit/languages.h"

#include <Qsci/qscilexer.h>

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

// Every style a language's lexer describes has exactly one role in the table, and no style has
// two: a lexer added or changed shows up here. (A lexer may lack a few styles of the class it
// derives from, whose rows it shares: XML has no SGML entities.) The C-like
// lexers' styles of code left out by the preprocessor keep their dimmed look and no role.
TEST(Languages, EveryDescribedStyleHasOneRole)
{
    std::set<std::string> families;
    for (const Language& language : languages()) {
        if (!language.make)
            continue;
        SCOPED_TRACE(language.name);
        ASSERT_NE(language.styles, nullptr);
        QObject owner;
        QsciLexer* lexer = language.make(&owner);
        std::map<int, int> named;  // style, rows naming it
        for (const StyleRoleRow& row : styleRoleTable())
            if (std::string(row.family) == language.styles)
                for (int style : row.styles)
                    ++named[style];
        EXPECT_FALSE(named.empty());
        for (int style = 0; style < 256; ++style) {
            SCOPED_TRACE(style);
            const QString description = lexer->description(style);
            const bool described = !description.isEmpty() && !description.startsWith(QLatin1String("Inactive "));
            const int rows = named.count(style) ? named[style] : 0;
            EXPECT_LE(rows, 1);
            if (described) {
                EXPECT_EQ(rows, 1) << description.toStdString();
            }
        }
        families.insert(language.styles);
    }
    for (const StyleRoleRow& row : styleRoleTable())
        EXPECT_TRUE(families.count(row.family)) << row.family;
}

TEST(Languages, RolesOfSomeStyles)
{
    EXPECT_EQ(styleRole("python", 1), StyleRole::Comment);    // Comment
    EXPECT_EQ(styleRole("python", 5), StyleRole::Keyword);    // Keyword
    EXPECT_EQ(styleRole("python", 7), StyleRole::String);     // TripleDoubleQuotedString
    EXPECT_EQ(styleRole("bash", 4), StyleRole::Keyword);      // Keyword
    EXPECT_EQ(styleRole("yaml", 1), StyleRole::Comment);      // Comment
    EXPECT_EQ(styleRole("cpp", 9), StyleRole::Preprocessor);  // PreProcessor
    EXPECT_EQ(styleRole("python", 200), StyleRole::Default);  // no such style
    EXPECT_EQ(styleRole("nonesuch", 1), StyleRole::Default);
}

TEST(Languages, NamesAreUniqueLowerCaseAndFoundInAnyCase)
{
    std::set<std::string> names;
    for (const Language& language : languages()) {
        const QString name = QString::fromLatin1(language.name);
        EXPECT_EQ(name, name.toLower());
        EXPECT_TRUE(names.insert(language.name).second) << language.name;
        EXPECT_EQ(languageNamed(name.toUpper()), &language);
    }
    EXPECT_STREQ(languages().front().name, "none");
    EXPECT_EQ(languageNamed(QStringLiteral("cobol")), nullptr);
    EXPECT_EQ(languageNamed(QString()), nullptr);
}

// What the MIME database is not asked about: the file name, the extension, the #! line.
TEST(Languages, ChosenByNameExtensionAndFirstLine)
{
    const struct {
        const char *path, *firstLine, *language;
    } cases[] = {
        {"/p/Makefile", "", "makefile"},
        {"/p/src/CMakeLists.txt", "", "cmake"},
        {"Dockerfile", "FROM x", "bash"},
        {"a.PY", "", "python"},
        {"build.sh", "", "bash"},
        {"x.m", "", "matlab"},
        {"tool", "#!/usr/bin/env python3", "python"},
        {"tool", "#!/usr/bin/python2.7 -u", "python"},
        {"tool", "#!/bin/sh", "bash"},
        {"tool", "#! /bin/bash -e", "bash"},
        {"tool", "#!/usr/bin/env -S perl -w", "perl"},
        {"tool", "#!/usr/bin/env LANG=C ruby", "ruby"},
        {"tool", "#!/usr/bin/lua5.4", "lua"},
        {"tool", "<?xml version=\"1.0\"?>", "xml"},
        {"x.py", "#!/bin/sh", "python"},  // the name goes first
        {"tool", "#!/usr/bin/unknown", nullptr},
        {"tool", "#!", nullptr},
        {"tool", "", nullptr},
        {"notes", "plain words", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.firstLine);
        const Language* language = languageForFile(QString::fromUtf8(c.path), c.firstLine);
        if (c.language) {
            ASSERT_NE(language, nullptr) << "expected " << c.language;
        }
        EXPECT_EQ(language ? language->name : nullptr,
                  c.language ? languageNamed(QString::fromLatin1(c.language))->name : nullptr);
    }
}
