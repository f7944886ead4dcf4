// SPDX-License-Identifier: GPL-3.0-or-later
// themeicon.cpp — icons of the desktop's theme, with a fallback drawn where the theme has none.
#include "toolkit/themeicon.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

// A plain drawn icon for desktops whose icon theme lacks one: a page with a short mark on it.
QIcon DrawnIcon(const QString& mark) {
  QPixmap pm(22, 22);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(250, 250, 250));
  p.drawRoundedRect(QRectF(2.5, 1.5, 17, 19), 2, 2);
  QFont f = p.font();
  f.setPixelSize(mark.size() > 1 ? 9 : 13);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(30, 80, 160));
  p.drawText(QRect(2, 2, 18, 18), Qt::AlignCenter, mark);
  return QIcon(pm);
}

struct IconSpec {
  const char* theme;
  QStyle::StandardPixmap standard;  // SP_CustomBase when the style has none
  const char* mark;
};

const IconSpec kIcons[] = {
    {"document-new", QStyle::SP_FileIcon, "N"},
    {"document-open", QStyle::SP_DialogOpenButton, "O"},
    {"document-save", QStyle::SP_DialogSaveButton, "S"},
    {"document-print", QStyle::SP_CustomBase, "P"},
    {"edit-cut", QStyle::SP_CustomBase, "X"},
    {"edit-copy", QStyle::SP_CustomBase, "C"},
    {"edit-paste", QStyle::SP_CustomBase, "V"},
    {"edit-undo", QStyle::SP_ArrowBack, "Z"},
    {"edit-find", QStyle::SP_FileDialogContentsView, "F"},
    {"edit-find-replace", QStyle::SP_CustomBase, "R"},
    {"list-add", QStyle::SP_CustomBase, "+"},
    {"list-remove", QStyle::SP_CustomBase, "-"},
    {"document-properties", QStyle::SP_FileDialogInfoView, "i"},
    {"help-contents", QStyle::SP_DialogHelpButton, "?"},
};

}  // namespace

QIcon ThemeIcon(const char* name) {
  for (const IconSpec& s : kIcons)
    if (qstrcmp(s.theme, name) == 0) {
      QIcon fallback = s.standard != QStyle::SP_CustomBase ? qApp->style()->standardIcon(s.standard)
                                                          : QIcon();
      if (fallback.isNull()) fallback = DrawnIcon(QString::fromLatin1(s.mark));
      return QIcon::fromTheme(QString::fromLatin1(name), fallback);
    }
  return QIcon::fromTheme(QString::fromLatin1(name));
}
