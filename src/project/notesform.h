// SPDX-License-Identifier: GPL-3.0-or-later
// Notes dialog: edits the note lines of a project folder or file.
#pragma once

#include <QDialog>

#include "project/project.h"

class QPlainTextEdit;
class QPushButton;

class TfrmNotes : public QDialog {
  Q_OBJECT
public:
  explicit TfrmNotes(QWidget* parent = nullptr);

  // Shows the notes in the memo; on OK they become the memo's lines, on Cancel they stay.
  // True when closed with OK.
  bool EditNotes(TProjectNotes& notes);

  QPlainTextEdit* mmoNotes;
  QPushButton *btnOK, *btnCancel;
};

// The memo's text as lines, as a string list holds them: a final line break ends the
// last line, and an empty text has no lines.
TProjectNotes NotesFromText(const QString& text);
QString NotesToText(const TProjectNotes& notes);
