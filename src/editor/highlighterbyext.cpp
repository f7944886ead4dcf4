// SPDX-License-Identifier: GPL-3.0-or-later
// The extension table of the highlighters.
#include "editor/highlighterbyext.h"

#include "host/workbench.h"
#include "options/options.h"
#include "toolkit/editcomponent.h"
#include "toolkit/languages.h"

#include <QFileInfo>

// Chooses an editor window's highlighting from its file: a fixed table of extensions goes first,
// and when it gives None, the path and the start of the first line are tried for a language. A
// file that neither step recognises leaves the window as it was.
THighlighterKind HighlighterForFile(const QString& path) {
  static const struct {
    const char* extension;
    THighlighterKind kind;
  } table[] = {
      {"c", THighlighterKind::C},        {"h", THighlighterKind::C},         {"cc", THighlighterKind::C},
      {"cpp", THighlighterKind::C},      {"cxx", THighlighterKind::C},       {"hpp", THighlighterKind::C},
      {"hh", THighlighterKind::C},       {"ino", THighlighterKind::C},       {"pas", THighlighterKind::Pascal},
      {"pp", THighlighterKind::Pascal},  {"dpr", THighlighterKind::Pascal},  {"inc", THighlighterKind::Pascal},
      {"htm", THighlighterKind::HTML},   {"html", THighlighterKind::HTML},   {"xhtml", THighlighterKind::HTML},
      {"php", THighlighterKind::HTML},   {"lsp", THighlighterKind::LISP},    {"wox", THighlighterKind::LISP},
  };
  // suffix() is what follows the last dot, so "a.pas.html" counts as html; a name without a dot
  // gives an empty suffix, which equals no row.
  const QString suffix = QFileInfo(path).suffix();
  for (const auto& row : table)
    if (suffix.compare(QLatin1String(row.extension), Qt::CaseInsensitive) == 0) return row.kind;
  return THighlighterKind::None;
}

void HighlightByExtension(TEditorForm* editor, const QString& path) {
  const TOptions* options = editor && editor->Host() ? editor->Host()->GetOptions() : nullptr;
  if (!options || !options->HighlightByExtension) return;
  const THighlighterKind kind = HighlighterForFile(path);
  // The table wins: for a .php file the first line is never looked at.
  if (kind != THighlighterKind::None) {
      editor->SetHighlighter(kind);
      return;
  }
  // Enough of the first line for a #! line or an XML declaration, however long the line is.
  QByteArray buffer;
  const QByteArrayView first = editor->Editor()->lineView(0, buffer);
  // first() must not be asked for more bytes than the view holds, hence the minimum: a 40-byte
  // line passes whole, a 1000-byte one is cut to 256.
  if (const Language* language = languageForFile(path, first.first(std::min<qsizetype>(first.size(), 256))))
      editor->SetLanguage(*language);
}
