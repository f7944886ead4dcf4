// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace dialogs: non-modal, they ask the main window to search the active editor.
#pragma once

#include <QDialog>

#include "editor/findpattern.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmFind : public QDialog {
  Q_OBJECT
public:
  enum Kind { Find, Replace };
  TfrmFind(Kind kind, QWidget* parent = nullptr);

  Kind DialogKind() const { return kind; }
  QString FindText() const;
  void SetFindText(const QString& text);
  QString ReplaceText() const;
  void SetReplaceText(const QString& text);
  bool Down() const;
  void SetDown(bool down);
  bool MatchCase() const;
  void SetMatchCase(bool on);
  // All the options at once; backward is the direction (the replace dialog's is always forward).
  TFindOptions Options() const;
  void SetOptions(const TFindOptions& options);
  // Fills the find field from the editor: the selection when it is one line, otherwise the word
  // at the caret (neither: the field keeps its text); then the field has the focus, selected.
  void Prefill(const QString& selection, const QString& word);
  // True while a "replace all" request is being handled.
  bool ReplaceAll() const { return replaceAll; }

  // The buttons, also for driving the dialog from code.
  void FindNext();
  void ReplaceOne();
  void ReplaceEverything();

  QPushButton *btnFind = nullptr, *btnReplace = nullptr, *btnReplaceAll = nullptr, *btnClose = nullptr;

signals:
  void findRequested(TfrmFind* sender);
  // The text or an option changed: the matches shown follow as the user types.
  void searchChanged(TfrmFind* sender);
  void replaceRequested(TfrmFind* sender);

private:
  Kind kind;
  bool replaceAll = false;
  QLineEdit* edtFind = nullptr;
  QLineEdit* edtReplace = nullptr;
  QCheckBox* chbMatchCase = nullptr;
  QCheckBox* chbWholeWord = nullptr;
  QCheckBox* chbRegex = nullptr;
  QCheckBox* chbWrap = nullptr;
  QGroupBox* grpDirection = nullptr;
  QRadioButton* rbtUp = nullptr;
  QRadioButton* rbtDown = nullptr;
};
