// SPDX-License-Identifier: GPL-3.0-or-later
// options.h — the application's settings: editing switches, font, confirmations and
// the colours and styles of every highlighter attribute, exchanged with scripts as one list.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "options/languageservers.h"

struct LISP_Object;
class QFont;
class QWidget;
class QsciLexer;
class EditComponent;
class LispLexer;
class TOptionsFrm;

// A colour is a Windows colour number: red + 256 * green + 65536 * blue. Numbers with the
// top bit set name system colours; they are kept as they are and resolved when applied.
using TColor = std::uint32_t;

// What a highlighter setting is applied to: an editor window's component and its four
// highlighters. A missing highlighter is skipped.
struct THighlighterTargets {
  EditComponent* Component = nullptr;
  QsciLexer* C = nullptr;       // QsciLexerCPP
  QsciLexer* Pascal = nullptr;  // QsciLexerPascal
  QsciLexer* HTML = nullptr;    // QsciLexerHTML
  LispLexer* LISP = nullptr;    // the Zavolisp highlighter
  // A language's own lexer, when the window shows one, and its rows in the role table
  // (Language::styles): coloured from the C/C++ slots of the same roles.
  QsciLexer* Language = nullptr;
  const char* LanguageStyles = nullptr;
};

// The setting of one highlighter attribute.
class TAttributeOptions {
 public:
  static constexpr std::uint8_t Bold = 1, Italic = 2, Underline = 4;  // bits of Style

  TColor Foreground = 0;
  TColor Background = 0xFFFFFF;
  std::uint8_t Style = 0;

  // Gives the attribute to one style of a lexer, with the family and size of `base`.
  void ApplyTo(QsciLexer& lexer, int style, const QFont& base) const;
  // Takes colours and style back from one style of a lexer.
  void ReadFrom(const QsciLexer& lexer, int style);

  // (foreground background bold italic underline), a new list owned by the caller.
  LISP_Object* GetList() const;
  // Reads such a list; reports a malformed one on the error channel and returns false,
  // leaving the attribute unchanged.
  bool SetList(LISP_Object* list);

  bool operator==(const TAttributeOptions&) const = default;
};

// The 36 attribute slots: C/C++ 1-10, Pascal 11-18, HTML 19-28, Zavolisp 29-35, plain text 36.
class THighlighterOptions {
 public:
  static constexpr int SlotCount = 36;

  THighlighterOptions();  // every slot with its default colours and no style

  // Slots are numbered from 1.
  TAttributeOptions& Slot(int n) { return Slots[n - 1]; }
  const TAttributeOptions& Slot(int n) const { return Slots[n - 1]; }

  void Assign(const THighlighterOptions& other) { Slots = other.Slots; }
  // Slots 1-35 go to their lexer styles; slot 36 to the component's own font colour,
  // background and font style.
  void ApplyTo(const THighlighterTargets& targets) const;
  // Only the language's lexer of targets, as ApplyTo colours it.
  void ApplyToLanguage(const THighlighterTargets& targets) const;
  void ReadFrom(const THighlighterTargets& targets);

  // ((a1 .. a10) (a11 .. a18) (a19 .. a28) (a29 .. a35) a36)
  LISP_Object* GetList() const;
  bool SetList(LISP_Object* list);  // all or nothing

  bool operator==(const THighlighterOptions&) const = default;

  std::array<TAttributeOptions, SlotCount> Slots;
};

// How a language indents: with tabs or spaces, and how wide.
struct TIndentOptions {
  bool Tabs = false;
  int Width = 4;  // always above 0
  bool operator==(const TIndentOptions&) const = default;
};

// Indentation by language and what a save does to the text before it is written. Kept in the
// settings file, out of the settings list.
struct TFileOptions {
  // By language name (the highlighters' names "c++", "pascal", "html", "lisp" and "none"); a
  // language without its own takes TabsToSpaces and TabWidth.
  std::map<QString, TIndentOptions> LanguageIndent;
  bool TrimTrailingSpaces = false;
  bool AddFinalNewline = false;
  bool operator==(const TFileOptions&) const = default;
};

class TOptions {
 public:
  // Options with the defaults and no owner: for temporaries and for use without a window.
  // Throws std::runtime_error("Font nenalezen!") when no default font is installed.
  TOptions();
  // The application's options, owned by the main window; throws std::invalid_argument
  // for a null owner.
  explicit TOptions(QWidget* owner);

  bool AutoIndent = true;
  bool SmartTabs = true;
  bool SmartTabDelete = true;
  bool TabsToSpaces = true;
  int TabWidth = 4;  // always above 0
  bool ShowGutter = true;
  bool ShowLineNumbers = true;
  bool ShowMatchingParen = false;  // carried in the list and the dialog only
  QString FontName;                // always an installed family; set through SetFontName
  int FontSize = 10;
  bool ConfirmRemoveFolder = true;
  bool ConfirmRemoveEmptyFolder = false;
  bool ConfirmRemoveFile = true;
  bool ConfirmAppExit = false;
  THighlighterOptions Highlighters;
  // A file opened in a window gets the highlighter its extension suggests. Kept out of the
  // settings list: scripts choose highlighters themselves, in the open hooks.
  bool HighlightByExtension = true;
  // The brace at the caret and its match highlighted, an unmatched one marked. Kept out of the
  // settings list too, whose ShowMatchingParen stays what scripts make it.
  bool MatchBraces = true;
  // The language servers and their limits; kept out of the settings list like the above.
  TLanguageServers LanguageServers;
  TFileOptions Files;
  // A start without files reopens the files, windows and project of the last normal exit.
  bool RestoreSession = true;
  // The documents as tabs of the document area instead of overlapping windows.
  bool TabbedWindows = false;
  // What the text area shows besides the text, the defaults of every window (each window may
  // switch its own in the Zobrazit menu); kept out of the settings list too.
  bool Folding = true;
  bool ShowWhitespace = false;
  bool ShowLineEnds = false;
  bool IndentGuides = false;
  bool WordWrap = false;
  int LongLineColumn = 0;  // the long-line marker's column; 0: no marker
  QWidget* Owner = nullptr;

  // The indentation of a language: its own, or the general tab settings.
  TIndentOptions IndentFor(const QString& language) const;

  // Takes an installed family (any letter case; stored in the installed spelling);
  // throws std::runtime_error("Font nenalezen!") for any other name.
  void SetFontName(const QString& name);

  // Editing switches, tab width, gutter, font, then the highlighter slots.
  void ApplyTo(const THighlighterTargets& targets) const;
  // Copies every setting; the tab width only when above 0. Throws like SetFontName
  // for an uninstalled font, before anything is changed.
  void Assign(const TOptions& other);

  LISP_Object* GetList() const;  // the fifteen-element settings list, owned by the caller
  // All or nothing: a malformed list is reported on the error channel and gives false.
  // A font name that is not installed throws like SetFontName, options unchanged; a
  // built-in calling this catches it, so the exception never unwinds the interpreter.
  bool SetList(LISP_Object* list);

  // The same settings (the owner is not compared).
  bool SameSettings(const TOptions& other) const;

  // The options dialog (optionsform.h), made on first use and kept for later runs.
  std::shared_ptr<TOptionsFrm> Dialog;
  TOptionsFrm& OptionsDialog();
  // Edits these options in the dialog; true on OK. An empty font choice throws
  // std::runtime_error("Font nenalezen!") after the settings read before it were taken.
  bool RunDialog();
  // Edits the settings of one editor window in the dialog, without the "Aplikace" page;
  // on OK they go to that window only. These options stay as they are.
  bool RunDialogForEditor(const THighlighterTargets& window);
};
