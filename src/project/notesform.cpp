// SPDX-License-Identifier: GPL-3.0-or-later
// Notes dialog.
#include "project/notesform.h"
#include "toolkit/dialogbuttons.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Edits a list of notes as plain text, one note to a line. EditNotes joins the list for the memo
// and, after OK alone, splits the memo's text back into the caller's list.
TfrmNotes::TfrmNotes(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmNotes"));
  setWindowTitle(QStringLiteral("Poznámky"));
  mmoNotes = new QPlainTextEdit(this);
  mmoNotes->setObjectName(QStringLiteral("mmoNotes"));
  QHBoxLayout* buttons = OkCancelRow(this, &btnOK, &btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mmoNotes, 1);
  layout->addLayout(buttons);
  resize(400, 300);
}

bool TfrmNotes::EditNotes(TProjectNotes& notes) {
  mmoNotes->setPlainText(NotesToText(notes));
  if (exec() != QDialog::Accepted) return false;
  notes = NotesFromText(mmoNotes->toPlainText());
  return true;
}

TProjectNotes NotesFromText(const QString& text) {
  TProjectNotes notes;
  // Splitting an empty text would give one empty line, and so one empty note.
  if (text.isEmpty()) return notes;
  QStringList lines = text.split(QLatin1Char('\n'));
  // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped; "a\n\n" still keeps one
  // empty note after "a".
  if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
  for (const QString& line : lines) notes.push_back(line.toStdString());
  return notes;
}

QString NotesToText(const TProjectNotes& notes) {
  QStringList lines;
  for (const std::string& line : notes) lines << QString::fromStdString(line);
  return lines.join(QLatin1Char('\n'));
}
