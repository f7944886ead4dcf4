// SPDX-License-Identifier: GPL-3.0-or-later
// languages.h — the languages a document can be highlighted as: their names, lexers, comment
// syntax, how a file's name or first line chooses one, and the roles of their lexers' styles.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <span>

class QObject;
class QsciLexer;

// What a style of a lexer shows; each role takes its colours from the C/C++ option slot of the
// same role, so that the user's colours apply to every language.
enum class StyleRole { Default, Comment, String, Number, Keyword, Preprocessor, Operator, Identifier };

struct Language {
    const char* name;     // as scripts see it, lower case: "python", "c++", "none"
    const char* caption;  // in the Jazyk menu
    // A new lexer for the language, owned by parent; null for "none" and for the four
    // highlighters every window has of its own ("c++", "pascal", "html", "lisp").
    QsciLexer* (*make)(QObject* parent);
    const char* styles;  // its lexer's rows in the role table; null with no lexer of its own
    // The comment syntax: a line comment's start, or a block comment's start and end; null where
    // the language has none.
    const char* lineComment;
    const char* blockStart;
    const char* blockEnd;
};

// Every language, "none" first, then by caption.
std::span<const Language> languages();
// The language of that name (letter case ignored); null when there is none.
const Language* languageNamed(const QString& name);
// The language a file's name suggests (a name such as Makefile, its extension, its MIME type by
// name), else its first line (#! and the interpreter's name, <?xml, what the MIME database knows
// of such a start); null when none does. The four own highlighters' extensions are not here.
const Language* languageForFile(const QString& path, QByteArrayView firstLine);

// One row of the role table: a lexer's styles (its class's style numbers) with one role.
struct StyleRoleRow {
    const char* family;  // the lexer class whose style numbers these are (Language::styles)
    StyleRole role;
    std::initializer_list<int> styles;
};
std::span<const StyleRoleRow> styleRoleTable();
// The role of a style of the family; Default for a style the table does not name.
StyleRole styleRole(const char* family, int style);
