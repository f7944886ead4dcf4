// SPDX-License-Identifier: GPL-3.0-or-later
// editorwindowtidy.cpp — what .editorconfig and the options say of a window's file: the
// indentation, the encoding it is read in, and the clean-up a save makes before the write.
#include "editor/editorwindow.h"

#include "host/workbench.h"
#include "options/options.h"
#include "toolkit/editcomponent.h"
#include "toolkit/languages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Each damaged file is reported once a run, however many windows it concerns.
QSet<QString>& ReportedConfigs()
{
    static QSet<QString> reported;
    return reported;
}

}  // namespace

QString TEditorForm::LanguageName() const
{
    if (language_)
        return QString::fromLatin1(language_->name);
    switch (highlighter_) {
    case THighlighterKind::C: return QStringLiteral("c++");
    case THighlighterKind::Pascal: return QStringLiteral("pascal");
    case THighlighterKind::HTML: return QStringLiteral("html");
    case THighlighterKind::LISP: return QStringLiteral("lisp");
    case THighlighterKind::None: break;
    }
    return QStringLiteral("none");
}

void TEditorForm::ReadEditorConfig(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const base::EditorConfigResult r = base::ReadEditorConfig(QFile::encodeName(absolute).toStdString());
    editorConfig_ = r.config;
    if (editorConfig_.maxLineLength)
        smeEditor->setLongLineColumn(*editorConfig_.maxLineLength);  // the marker of this file
    if (r.error.empty())
        return;
    const QString file = r.errorFile.empty() ? absolute : QFile::decodeName(r.errorFile.c_str());
    if (ReportedConfigs().contains(file))
        return;
    ReportedConfigs().insert(file);
    host_->ConsoleAddLine(QStringLiteral("Soubor '%1' nelze přečíst (%2), jeho nastavení se nepoužije.")
                              .arg(file, QString::fromStdString(r.error)));
}

// A file saved under a name for the first time takes what .editorconfig says of that name.
void TEditorForm::AdoptEditorConfig(const QString& path)
{
    ReadEditorConfig(path);
    if (editorConfig_.charset)
        SetEncoding(*editorConfig_.charset, editorConfig_.charsetBom);
    ApplyIndentation();
}

// The charset .editorconfig names is the one the file is read in, unless the bytes are no text
// of it (UTF-8 named for a Windows-1250 file): then the file's own is found as usual.
bool TEditorForm::LoadWithEditorConfig(const QString& path, bool forHighlighter)
{
    ReadEditorConfig(path);
    const std::optional<TextEncoding> charset = editorConfig_.charset;
    TextFileResult r = smeEditor->loadFile(path, forHighlighter, charset);
    if (!r.ok && charset)
        r = smeEditor->loadFile(path, forHighlighter);
    if (!r.ok)
        return false;
    if (editorConfig_.charsetBom && Encoding() == TextEncoding::Utf8)
        SetEncoding(TextEncoding::Utf8, true);
    ApplyIndentation();
    return true;
}

void TEditorForm::ApplyIndentation()
{
    bool tabs = !smeEditor->tabsToSpaces();
    int width = smeEditor->tabWidth();
    if (const TOptions* options = host_->GetOptions()) {
        const TIndentOptions own = options->IndentFor(LanguageName());
        tabs = own.Tabs;
        width = own.Width;
    }
    const base::EditorConfig& c = editorConfig_;
    tabs = c.indentWithTabs.value_or(tabs);
    width = c.tabWidth.value_or(c.indentSize.value_or(width));
    smeEditor->setTabsToSpaces(!tabs);
    smeEditor->setTabWidth(width);
    // An indent of its own only where .editorconfig sets one apart from the tab width.
    smeEditor->setIndentationWidth(c.indentSize && *c.indentSize != width ? *c.indentSize : 0);
}

void TEditorForm::TidyForSave()
{
    const TOptions* options = host_->GetOptions();
    const base::EditorConfig& c = editorConfig_;
    const bool trim = c.trimTrailingWhitespace.value_or(options && options->Files.TrimTrailingSpaces);
    const bool finalNewline = c.insertFinalNewline.value_or(options && options->Files.AddFinalNewline);
    // Very long lines shown in pieces need LF line ends: such a document keeps them.
    const bool lineEnds = c.endOfLine && (*c.endOfLine == LineEnd::LF || !smeEditor->hasDisplayBreaks());
    if (!trim && !finalNewline && !lineEnds)
        return;
    // One undo step: the group holds the commands, and a document they do not change gets none.
    smeEditor->beginEditGroup();
    if (lineEnds)
        ConvertLineEnds(*c.endOfLine);
    if (trim)
        RunCommand(ecTrimTrailingSpaces);
    if (finalNewline)
        RunCommand(ecFinalNewline);
    smeEditor->endEditGroup();
}
