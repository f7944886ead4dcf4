// SPDX-License-Identifier: GPL-3.0-or-later
// languages.cpp — the language table and the choice of a language by a file's name and first line.
#include "toolkit/languages.h"

#include <Qsci/qscilexeravs.h>
#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercmake.h>
#include <Qsci/qscilexercoffeescript.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerd.h>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qscilexeredifact.h>
#include <Qsci/qscilexerfortran.h>
#include <Qsci/qscilexerfortran77.h>
#include <Qsci/qscilexeridl.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexermatlab.h>
#include <Qsci/qscilexeroctave.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpo.h>
#include <Qsci/qscilexerpostscript.h>
#include <Qsci/qscilexerpov.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexerspice.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertcl.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerverilog.h>
#include <Qsci/qscilexervhdl.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>

#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Keeps the table of languages and chooses one for a file. languageForFile goes from the firmest
// evidence to the weakest: the whole file name, the extension, the MIME type of the name, the #!
// interpreter, an XML declaration, and last the MIME type of the first line's content; the first
// hit ends the search. The rule tables refer to languages by name, and each hit is resolved
// through languageNamed, so a name without a row in the language table would give null. This
// template gives every lexer class a creating function of one common signature, which the rows
// store as a plain pointer.
template <class Lexer>
QsciLexer* make(QObject* parent)
{
    // A constructor has no address that could be stored in the table, hence this wrapper. The
    // parent passed on deletes the lexer with itself, so a caller that passes null has to delete
    // it.
    return new Lexer(parent);
}

// clang-format off
const Language table[] = {
    {"none", "Žádný", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"avs", "AviSynth", make<QsciLexerAVS>, "avs", "#", "/*", "*/"},
    {"bash", "Bash", make<QsciLexerBash>, "bash", "#", nullptr, nullptr},
    {"batch", "Batch", make<QsciLexerBatch>, "batch", "REM ", nullptr, nullptr},
    {"c#", "C#", make<QsciLexerCSharp>, "cpp", "//", "/*", "*/"},
    {"c++", "C/C++", nullptr, nullptr, "//", "/*", "*/"},
    {"cmake", "CMake", make<QsciLexerCMake>, "cmake", "#", nullptr, nullptr},
    {"coffeescript", "CoffeeScript", make<QsciLexerCoffeeScript>, "coffeescript", "#", nullptr, nullptr},
    {"css", "CSS", make<QsciLexerCSS>, "css", nullptr, "/*", "*/"},
    {"d", "D", make<QsciLexerD>, "d", "//", "/*", "*/"},
    {"diff", "Diff", make<QsciLexerDiff>, "diff", nullptr, nullptr, nullptr},
    {"edifact", "EDIFACT", make<QsciLexerEDIFACT>, "edifact", nullptr, nullptr, nullptr},
    {"fortran", "Fortran", make<QsciLexerFortran>, "fortran77", "!", nullptr, nullptr},
    {"fortran77", "Fortran 77", make<QsciLexerFortran77>, "fortran77", "!", nullptr, nullptr},
    {"html", "HTML", nullptr, nullptr, nullptr, "<!--", "-->"},
    {"idl", "IDL", make<QsciLexerIDL>, "cpp", "//", "/*", "*/"},
    {"java", "Java", make<QsciLexerJava>, "cpp", "//", "/*", "*/"},
    {"javascript", "JavaScript", make<QsciLexerJavaScript>, "cpp", "//", "/*", "*/"},
    {"json", "JSON", make<QsciLexerJSON>, "json", nullptr, nullptr, nullptr},
    {"lua", "Lua", make<QsciLexerLua>, "lua", "--", nullptr, nullptr},
    {"makefile", "Makefile", make<QsciLexerMakefile>, "makefile", "#", nullptr, nullptr},
    {"markdown", "Markdown", make<QsciLexerMarkdown>, "markdown", nullptr, "<!--", "-->"},
    {"matlab", "MATLAB", make<QsciLexerMatlab>, "matlab", "%", nullptr, nullptr},
    {"octave", "Octave", make<QsciLexerOctave>, "matlab", "%", nullptr, nullptr},
    {"pascal", "Pascal", nullptr, nullptr, "//", "{", "}"},
    {"perl", "Perl", make<QsciLexerPerl>, "perl", "#", nullptr, nullptr},
    {"po", "PO (gettext)", make<QsciLexerPO>, "po", "#", nullptr, nullptr},
    {"postscript", "PostScript", make<QsciLexerPostScript>, "postscript", "%", nullptr, nullptr},
    {"pov", "POV-Ray", make<QsciLexerPOV>, "pov", "//", "/*", "*/"},
    {"properties", "Properties/INI", make<QsciLexerProperties>, "properties", "#", nullptr, nullptr},
    {"python", "Python", make<QsciLexerPython>, "python", "#", nullptr, nullptr},
    {"ruby", "Ruby", make<QsciLexerRuby>, "ruby", "#", nullptr, nullptr},
    {"spice", "SPICE", make<QsciLexerSpice>, "spice", "*", nullptr, nullptr},
    {"sql", "SQL", make<QsciLexerSQL>, "sql", "--", "/*", "*/"},
    {"tcl", "Tcl", make<QsciLexerTCL>, "tcl", "#", nullptr, nullptr},
    {"tex", "TeX", make<QsciLexerTeX>, "tex", "%", nullptr, nullptr},
    {"verilog", "Verilog", make<QsciLexerVerilog>, "verilog", "//", "/*", "*/"},
    {"vhdl", "VHDL", make<QsciLexerVHDL>, "vhdl", "--", nullptr, nullptr},
    {"xml", "XML", make<QsciLexerXML>, "html", nullptr, "<!--", "-->"},
    {"yaml", "YAML", make<QsciLexerYAML>, "yaml", "#", nullptr, nullptr},
    {"lisp", "Zavolisp", nullptr, nullptr, "#", nullptr, nullptr},
};

// Whole file names, then extensions (lower case), each with its language. Names and extensions
// the MIME database would also know stay here where its answer is not the one wanted (.m is
// Objective-C to it, Dockerfile nothing) or so that the choice does not hang on its version.
const struct { const char *name, *language; } fileNames[] = {
    {"Makefile", "makefile"}, {"makefile", "makefile"}, {"GNUmakefile", "makefile"},
    {"CMakeLists.txt", "cmake"}, {"Dockerfile", "bash"}, {"Containerfile", "bash"},
    {"Rakefile", "ruby"}, {"Gemfile", "ruby"}, {"SConstruct", "python"}, {"SConscript", "python"},
    {".bashrc", "bash"}, {".bash_profile", "bash"}, {".profile", "bash"}, {".zshrc", "bash"},
    {".editorconfig", "properties"}, {".gitconfig", "properties"},
};
// Extensions stand without the dot and in lower case, because the file's suffix is lowered before
// the comparison; a row with a capital letter would never match. The first matching row counts, so
// each extension should appear once.
const struct { const char *extension, *language; } extensions[] = {
    {"avs", "avs"}, {"avsi", "avs"},
    {"sh", "bash"}, {"bash", "bash"}, {"zsh", "bash"}, {"ksh", "bash"},
    {"bat", "batch"}, {"cmd", "batch"}, {"cs", "c#"}, {"cmake", "cmake"}, {"coffee", "coffeescript"},
    {"css", "css"}, {"d", "d"}, {"di", "d"}, {"diff", "diff"}, {"patch", "diff"}, {"edi", "edifact"},
    {"f90", "fortran"}, {"f95", "fortran"}, {"f03", "fortran"}, {"f08", "fortran"}, {"f", "fortran77"},
    {"for", "fortran77"}, {"f77", "fortran77"}, {"idl", "idl"}, {"java", "java"},
    {"js", "javascript"}, {"mjs", "javascript"}, {"cjs", "javascript"}, {"json", "json"},
    {"lua", "lua"}, {"mk", "makefile"}, {"mak", "makefile"}, {"md", "markdown"}, {"markdown", "markdown"},
    {"m", "matlab"}, {"pl", "perl"}, {"pm", "perl"}, {"po", "po"}, {"pot", "po"},
    {"ps", "postscript"}, {"eps", "postscript"}, {"pov", "pov"},
    {"properties", "properties"}, {"ini", "properties"}, {"cfg", "properties"}, {"conf", "properties"},
    {"desktop", "properties"}, {"py", "python"}, {"pyw", "python"}, {"pyi", "python"},
    {"rb", "ruby"}, {"rake", "ruby"}, {"gemspec", "ruby"}, {"cir", "spice"}, {"sql", "sql"},
    {"tcl", "tcl"}, {"tk", "tcl"}, {"tex", "tex"}, {"sty", "tex"}, {"cls", "tex"}, {"ltx", "tex"},
    {"v", "verilog"}, {"sv", "verilog"}, {"svh", "verilog"}, {"vh", "verilog"},
    {"vhd", "vhdl"}, {"vhdl", "vhdl"}, {"xml", "xml"}, {"xsd", "xml"}, {"xsl", "xml"},
    {"xslt", "xml"}, {"svg", "xml"}, {"ui", "xml"}, {"qrc", "xml"}, {"yaml", "yaml"}, {"yml", "yaml"},
};
// MIME types (or one they derive from, such as application/xml) and their languages.
const struct { const char *type, *language; } mimeTypes[] = {
    {"application/x-shellscript", "bash"}, {"text/x-makefile", "makefile"}, {"text/x-cmake", "cmake"},
    {"application/json", "json"}, {"application/x-yaml", "yaml"}, {"application/yaml", "yaml"},
    {"text/markdown", "markdown"}, {"text/css", "css"}, {"application/javascript", "javascript"},
    {"text/javascript", "javascript"}, {"text/x-java", "java"}, {"text/x-csharp", "c#"},
    {"application/sql", "sql"}, {"text/x-sql", "sql"}, {"text/x-patch", "diff"}, {"text/x-diff", "diff"},
    {"text/x-tex", "tex"}, {"text/x-lua", "lua"}, {"application/x-perl", "perl"},
    {"application/x-ruby", "ruby"}, {"text/x-python", "python"}, {"text/x-python3", "python"},
    {"text/x-tcl", "tcl"}, {"text/x-vhdl", "vhdl"}, {"text/x-verilog", "verilog"},
    {"text/x-fortran", "fortran"}, {"text/x-gettext-translation", "po"}, {"application/postscript", "postscript"},
    {"text/x-dsrc", "d"}, {"text/x-idl", "idl"}, {"text/x-c++src", "c++"}, {"text/x-csrc", "c++"},
    {"text/x-chdr", "c++"}, {"text/x-c++hdr", "c++"}, {"text/x-pascal", "pascal"}, {"text/html", "html"},
    {"application/xml", "xml"}, {"text/xml", "xml"}, {"application/x-desktop", "properties"},
    {"text/x-matlab", "matlab"}, {"text/x-octave", "octave"},
};
// Interpreters named on a #! line; a version after the name (python3, lua5.4) is ignored.
const struct { const char *interpreter, *language; } interpreters[] = {
    {"sh", "bash"}, {"bash", "bash"}, {"dash", "bash"}, {"zsh", "bash"}, {"ksh", "bash"}, {"ash", "bash"},
    {"python", "python"}, {"pypy", "python"}, {"perl", "perl"}, {"ruby", "ruby"}, {"lua", "lua"},
    {"luajit", "lua"}, {"tclsh", "tcl"}, {"wish", "tcl"}, {"node", "javascript"}, {"nodejs", "javascript"},
    {"make", "makefile"}, {"octave", "octave"}, {"wox", "lisp"}, {"zavolisp", "lisp"},
};
// clang-format on

const Language* named(const char* name) { return languageNamed(QString::fromLatin1(name)); }

// The interpreter's name of a #! line: the program's file name, or after env the first word that
// is no option; without the version digits and dots that end it.
QString interpreterOf(QByteArrayView line)
{
    // The caller has checked that the line starts with "#!", which slicing off two bytes requires.
    // Splitting on any white space while skipping empty parts accepts a space after "#!" and drops
    // a line end left on the line. A bare "#!" gives no words and so an empty name, which matches
    // no interpreter.
    const QStringList words =
        QString::fromUtf8(line.sliced(2)).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString program;
    for (int i = 0; i < words.size(); ++i) {
        // Only the last part of a path counts, so "/usr/bin/env" is recognised as env wherever it
        // is installed.
        const QString name = QFileInfo(words[i]).fileName();
        if (i == 0 && name != QLatin1String("env"))
            return name;
        // Words after env can be its options or variable settings such as LANG=C; neither names a
        // program. In "#!/usr/bin/env -S python3 -u" the words env and -S are passed over, python3
        // is taken, and the loop stops before -u.
        if (i > 0 && !name.startsWith(QLatin1Char('-')) && !name.contains(QLatin1Char('='))) {
            program = name;
            break;
        }
    }
    // Takes digits and dots off the end one at a time: python3.11 loses 1, 1, the dot and 3,
    // leaving python. The test for empty comes first because back() must not be called on an empty
    // string, which is also what is left when env was followed by no program.
    while (!program.isEmpty() && (program.back().isDigit() || program.back() == QLatin1Char('.')))
        program.chop(1);
    return program;
}

const Language* byMimeType(const QMimeType& type)
{
    // The default type is the database's way of saying that it does not know. Null lets
    // languageForFile go on to its next kind of evidence.
    if (!type.isValid() || type.isDefault())
        return nullptr;
    // The names go from the most exact to the most general: the type's own name, its aliases, then
    // the types it derives from. Aliases matter because versions of the database differ in which
    // name of a type is the main one.
    QStringList names{type.name()};
    names += type.aliases();
    names += type.allAncestors();
    // The names form the outer loop, so the closest name decides and not the order of the rows. A
    // type with a row of its own keeps that language even if it also derives from another listed
    // type, while an unlisted type based on application/xml still ends up as xml.
    for (const QString& name : names)
        for (const auto& row : mimeTypes)
            if (name == QLatin1String(row.type))
                return named(row.language);
    return nullptr;
}

}  // namespace

// The span looks straight into the constant table, and the lookups return pointers to its rows.
// These stay valid for the whole run, may be compared as pointers, and must not be deleted.
std::span<const Language> languages() { return table; }

const Language* languageNamed(const QString& name)
{
    // "Python" and "PYTHON" both find the row "python". An empty name finds nothing, since no row
    // has one.
    for (const Language& language : table)
        if (name.compare(QLatin1String(language.name), Qt::CaseInsensitive) == 0)
            return &language;
    return nullptr;
}

const Language* languageForFile(const QString& path, QByteArrayView firstLine)
{
    const QFileInfo info(path);
    // Whole names go before extensions because some would mislead: CMakeLists.txt ends in txt, and
    // Makefile has no extension at all. The comparison respects letter case, which is why makefile
    // is listed beside Makefile. Only the text of the path is used here, so the file need not
    // exist.
    for (const auto& row : fileNames)
        if (info.fileName() == QLatin1String(row.name))
            return named(row.language);
    // suffix() gives what follows the last dot, so "build.linux.SH" yields "sh" once lowered. A
    // name without a dot yields an empty suffix and matches no row.
    const QString suffix = info.suffix().toLower();
    for (const auto& row : extensions)
        if (!suffix.isEmpty() && suffix == QLatin1String(row.extension))
            return named(row.language);
    const QMimeDatabase mime;
    // With MatchExtension the database judges by the name alone and does not open the file. This
    // step covers extensions missing from the table above, such as .cpp, whose type text/x-c++src
    // leads to "c++". A type without a row, such as text/plain for .txt, gives null, so the first
    // line still gets its say.
    if (const Language* language = byMimeType(mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension)))
        return language;

    // This test guarantees the two bytes that interpreterOf cuts off. An interpreter that is not
    // listed does not end the search: the line then goes on to the content check at the end.
    if (firstLine.startsWith("#!")) {
        const QString program = interpreterOf(firstLine);
        for (const auto& row : interpreters)
            if (program == QLatin1String(row.interpreter))
                return named(row.language);
    }
    // Decided here from the declaration itself, so that the result does not depend on what the
    // database makes of a single line.
    if (firstLine.startsWith("<?xml"))
        return named("xml");
    // The database sees only the first line, not the whole content. For ordinary prose it can at
    // best report plain text, which has no row, and the caller gets null.
    return byMimeType(mime.mimeTypeForData(firstLine.toByteArray()));
}
