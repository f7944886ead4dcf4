// SPDX-License-Identifier: GPL-3.0-or-later
// optionsform_run.cpp — running the options dialog for the application or for one window.
#include "options/optionsform.h"
#include "options/languageserverspage.h"

#include "toolkit/editcomponent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {

// The font list entry of that name, or none.
void SelectFont(QComboBox* box, const QString& name) {
  // The match ignores case, so "courier new" finds "Courier New". A missing name gives index -1,
  // which clears the selection instead of leaving the font of the previous run.
  box->setCurrentIndex(box->findText(name, Qt::MatchFixedString));
}

}  // namespace

// The dialog is created at the first call and then reused by both run methods. Its controls still
// hold what the last run left in them, even a cancelled one, so each run has to load its values
// before showing it.
TOptionsFrm& TOptions::OptionsDialog() {
  if (!Dialog) Dialog = std::make_shared<TOptionsFrm>();
  return *Dialog;
}

// Loads the fields into the controls, runs the dialog and copies the controls back only after OK.
// A new setting needs a line in both halves: without the first, OK would store whatever the
// control held before.
bool TOptions::RunDialog() {
  TOptionsFrm& d = OptionsDialog();
  d.chbAutoIndent->setChecked(AutoIndent);
  d.chbSmartTabs->setChecked(SmartTabs);
  d.chbSmartTabDelete->setChecked(SmartTabDelete);
  d.chbTabsToSpaces->setChecked(TabsToSpaces);
  d.ShowNumber(d.cseTabSize, TabWidth, TOptionsFrm::MaxTabSize);
  d.chbShowGutter->setChecked(ShowGutter);
  d.chbShowLineNumbers->setChecked(ShowLineNumbers);
  d.chbShowMatchingParen->setChecked(MatchBraces);
  d.chbFolding->setChecked(Folding);
  d.chbShowWhitespace->setChecked(ShowWhitespace);
  d.chbShowLineEnds->setChecked(ShowLineEnds);
  d.chbIndentGuides->setChecked(IndentGuides);
  d.chbWordWrap->setChecked(WordWrap);
  d.ShowNumber(d.cseLongLine, LongLineColumn, TOptionsFrm::MaxLongLine);
  SelectFont(d.cmbFont, FontName);
  d.ShowNumber(d.cseFontSize, FontSize, TOptionsFrm::MaxFontSize);
  d.chbConfRemoveF->setChecked(ConfirmRemoveFolder);
  d.chbConfRemoveEF->setChecked(ConfirmRemoveEmptyFolder);
  d.chbConfRemoveFile->setChecked(ConfirmRemoveFile);
  d.chbConfAppExit->setChecked(ConfirmAppExit);
  d.chbHighlightByExtension->setChecked(HighlightByExtension);
  d.ShowFileOptions(Files);
  d.chbRestoreSession->setChecked(RestoreSession);
  d.chbTabbedWindows->setChecked(TabbedWindows);
  // The tree edits this copy, so Cancel leaves Highlighters as they were.
  d.Attributes.Assign(Highlighters);
  d.tbsLanguageServers->Show(LanguageServers);
  d.CmdTSSelectionChanged();  // the selected node shows the fresh values

  // Nothing has been written to the fields up to here, so every result other than Accepted leaves
  // them unchanged.
  if (d.Run() != QDialog::Accepted) return false;

  AutoIndent = d.chbAutoIndent->isChecked();
  SmartTabs = d.chbSmartTabs->isChecked();
  SmartTabDelete = d.chbSmartTabDelete->isChecked();
  TabsToSpaces = d.chbTabsToSpaces->isChecked();
  // The box starts at 0, and a zero is not taken over: with TabWidth 4 and 0 in the box, the width
  // stays 4.
  if (d.cseTabSize->value() > 0) TabWidth = d.cseTabSize->value();
  ShowGutter = d.chbShowGutter->isChecked();
  ShowLineNumbers = d.chbShowLineNumbers->isChecked();
  MatchBraces = d.chbShowMatchingParen->isChecked();
  Folding = d.chbFolding->isChecked();
  ShowWhitespace = d.chbShowWhitespace->isChecked();
  ShowLineEnds = d.chbShowLineEnds->isChecked();
  IndentGuides = d.chbIndentGuides->isChecked();
  WordWrap = d.chbWordWrap->isChecked();
  LongLineColumn = d.cseLongLine->value();
  SetFontName(d.cmbFont->currentText());  // no entry chosen: throws, the rest stays as it was
  FontSize = d.cseFontSize->value();
  ConfirmRemoveFolder = d.chbConfRemoveF->isChecked();
  ConfirmRemoveEmptyFolder = d.chbConfRemoveEF->isChecked();
  ConfirmRemoveFile = d.chbConfRemoveFile->isChecked();
  ConfirmAppExit = d.chbConfAppExit->isChecked();
  HighlightByExtension = d.chbHighlightByExtension->isChecked();
  // The current Files go in as the base, so indentation stored for languages outside the table
  // survives the assignment.
  Files = d.ReadFileOptions(Files);
  RestoreSession = d.chbRestoreSession->isChecked();
  TabbedWindows = d.chbTabbedWindows->isChecked();
  Highlighters.Assign(d.Attributes);
  LanguageServers = d.tbsLanguageServers->Read();
  return true;
}

// Works like RunDialog, but reads from and writes to the window's component and highlighters; the
// fields of TOptions are not changed. Without a component it returns false before the dialog is
// created or altered. Confirmations, session and language servers are not transferred, as they do
// not belong to one window.
bool TOptions::RunDialogForEditor(const THighlighterTargets& window) {
  EditComponent* c = window.Component;
  if (!c) return false;
  TOptionsFrm& d = OptionsDialog();
  // The dialog is shared with RunDialog, so this has to be undone before returning.
  d.SetApplicationPageVisible(false);
  d.chbAutoIndent->setChecked(c->autoIndent());
  d.chbSmartTabs->setChecked(c->smartTabs());
  d.chbSmartTabDelete->setChecked(c->smartTabDelete());
  d.chbTabsToSpaces->setChecked(c->tabsToSpaces());
  d.ShowNumber(d.cseTabSize, c->tabWidth(), TOptionsFrm::MaxTabSize);
  d.chbShowGutter->setChecked(c->gutterVisible());
  d.chbShowLineNumbers->setChecked(c->lineNumbersInGutter());
  d.chbShowMatchingParen->setChecked(c->matchBraces());
  d.chbFolding->setChecked(c->folding());
  d.chbShowWhitespace->setChecked(c->whitespaceVisible());
  d.chbShowLineEnds->setChecked(c->lineEndsVisible());
  d.chbIndentGuides->setChecked(c->indentGuides());
  d.chbWordWrap->setChecked(c->wordWrap());
  d.ShowNumber(d.cseLongLine, c->longLineColumn(), TOptionsFrm::MaxLongLine);
  SelectFont(d.cmbFont, c->fontName());
  d.ShowNumber(d.cseFontSize, c->fontSize(), TOptionsFrm::MaxFontSize);
  // The tree starts from the attributes this window uses now, which may differ from those in
  // Highlighters.
  d.Attributes.ReadFrom(window);
  d.CmdTSSelectionChanged();

  // The result is kept instead of returning at once, because the hidden pages must come back after
  // Cancel too.
  const bool ok = d.Run() == QDialog::Accepted;
  if (ok) {
    c->setAutoIndent(d.chbAutoIndent->isChecked());
    c->setSmartTabs(d.chbSmartTabs->isChecked());
    c->setSmartTabDelete(d.chbSmartTabDelete->isChecked());
    c->setTabsToSpaces(d.chbTabsToSpaces->isChecked());
    c->setTabWidth(d.cseTabSize->value());
    c->setGutterVisible(d.chbShowGutter->isChecked());
    c->setLineNumbersInGutter(d.chbShowLineNumbers->isChecked());
    c->setMatchBraces(d.chbShowMatchingParen->isChecked());
    c->setFolding(d.chbFolding->isChecked());
    c->setWhitespaceVisible(d.chbShowWhitespace->isChecked());
    c->setLineEndsVisible(d.chbShowLineEnds->isChecked());
    c->setIndentGuides(d.chbIndentGuides->isChecked());
    c->setWordWrap(d.chbWordWrap->isChecked());
    c->setLongLineColumn(d.cseLongLine->value());
    c->setFontName(d.cmbFont->currentText());  // the component keeps its font for a name it cannot find
    c->setFontSize(d.cseFontSize->value());
    // The edited attributes go to this window's targets only, and Highlighters keep their values.
    d.Attributes.ApplyTo(window);
  }
  // RunDialog does not show these pages itself, so without this line they would be missing from
  // its next run.
  d.SetApplicationPageVisible(true);
  return ok;
}
