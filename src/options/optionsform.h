// SPDX-License-Identifier: GPL-3.0-or-later
// optionsform.h — the options dialog: editing switches, font, highlighter attributes and
// confirmations, for the whole application or for one editor window.
#pragma once

#include "options/options.h"

#include <QDialog>
#include <QToolButton>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TLanguageServersPage;

// A button that shows a colour and lets the user choose another through the dialog service.
// The colour is kept as a Windows colour number, so a system colour survives a run of the
// dialog that does not touch it.
class TColorButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TColorButton(QWidget* parent = nullptr);
  TColor Color() const { return color_; }
  void SetColor(TColor color);  // no signal
  // Asks for a new colour; on a choice sets it and signals.
  void Choose();
 signals:
  void ColorChanged();
 private:
  TColor color_ = 0;
};

class TOptionsFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TOptionsFrm(QWidget* parent = nullptr);

  // Runs the dialog modally: exec(), or ExecOverride when set (tests fill in the controls
  // there and return the closing result).
  int Run();
  static std::function<int(TOptionsFrm&)> ExecOverride;

  // The usual ranges of the number boxes, from 0. A value beyond one (a script may set
  // any) widens the box for that run, so confirming the dialog keeps the value.
  static constexpr int MaxTabSize = 64, MaxFontSize = 999, MaxLongLine = 1000;
  static void ShowNumber(QSpinBox* box, int value, int maximum);

  // The working copy of the highlighter settings the tree edits.
  THighlighterOptions Attributes;
  bool Updating = false;

  // The slot of the selected tree node; 0 for a group node or no selection.
  int SelectedAttribute() const;
  // Selects the node of a slot (none for 0).
  void SelectSlot(int slot);

  void CmdTSSelectionChanged();
  void CmdColorSelected();

  QTabWidget* pgcOptions;
  QWidget *tbsEditor, *tbsHighlighter, *tbsApplication;
  QCheckBox *chbAutoIndent, *chbSmartTabs, *chbSmartTabDelete, *chbTabsToSpaces;
  QSpinBox* cseTabSize;
  QCheckBox *chbShowGutter, *chbShowLineNumbers, *chbShowMatchingParen;
  QCheckBox *chbFolding, *chbShowWhitespace, *chbShowLineEnds, *chbIndentGuides, *chbWordWrap;
  QSpinBox* cseLongLine;  // the long-line marker's column, 0 for none
  QComboBox* cmbFont;
  QSpinBox* cseFontSize;
  QTreeWidget* trvSyntax;
  QGroupBox *grbColors, *grbStyle;
  TColorButton *cbtForeground, *cbtBackground;
  QCheckBox *chbBold, *chbItalic, *chbUnderline;
  QGroupBox* grbConfirm;
  QCheckBox *chbConfRemoveF, *chbConfRemoveEF, *chbConfRemoveFile, *chbConfAppExit;
  QGroupBox* grbOpening;
  QCheckBox* chbHighlightByExtension;
  TLanguageServersPage* tbsLanguageServers;
  QGroupBox* grbSession;
  QCheckBox *chbRestoreSession, *chbTabbedWindows;
  QPushButton *btnOK, *btnCancel, *btnHelp;
  // The page "Soubory" (optionsform_files.cpp): indentation by language, the save's clean-up.
  QWidget* tbsFiles;
  QTableWidget* tblIndent;
  QCheckBox *chbTrimTrailingSpaces, *chbAddFinalNewline;
  void ShowFileOptions(const TFileOptions& files);
  // What the page says now; languages the table does not list keep what `shown` gave them.
  TFileOptions ReadFileOptions(const TFileOptions& shown) const;

  // Shows or hides the pages "Aplikace" and "Jazykové servery".
  void SetApplicationPageVisible(bool visible);

 private:
  void BuildEditorPage();
  void BuildHighlighterPage();
  void BuildApplicationPage();
  void BuildFilesPage();
  void FillSyntaxTree();
};
