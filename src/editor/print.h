// SPDX-License-Identifier: GPL-3.0-or-later
// print.h — the print component: lays out an editing component's text page by page with a
// header ("$TITLE$" left, "$PAGENUM$/$PAGECOUNT$" right), fixed margins and wrapped lines.
#pragma once

#include <Qsci/qsciprinter.h>
#include <QFont>
#include <QString>
#include <vector>

class EditComponent;

struct TPrintHeaderLine {
  QString Text;  // "$TITLE$", "$PAGENUM$" and "$PAGECOUNT$" are replaced on each page
  Qt::Alignment Alignment = Qt::AlignLeft;
  int LineNumber = 1;
};

class TEditorPrinter : public QsciPrinter {
 public:
  TEditorPrinter();

  int Copies = 1;
  bool Highlight = false;      // print with the component's highlighting
  bool Colors = true;          // false: black text on white
  bool SelectedOnly = false;   // only the selection (the whole text when nothing is selected)
  bool LineNumbers = false;
  QString Title, DocTitle;
  std::vector<TPrintHeaderLine> Header;
  QFont HeaderFont;            // header and footer font

  // Prints the component's text with the settings above; false when the printer failed.
  bool Print(EditComponent& component);

  // The text a header line shows on a page.
  QString Expand(const QString& text, int page) const;

  void formatPage(QPainter& painter, bool drawing, QRect& area, int pagenr) override;

 private:
  int pageCount_ = 0;
  int lastPage_ = 0;   // pages laid out by the current pass
  bool counting_ = false;
};
