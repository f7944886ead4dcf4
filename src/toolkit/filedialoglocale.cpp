// SPDX-License-Identifier: GPL-3.0-or-later
// File dialogs: the size and date columns written in the default locale.
#include "toolkit/filedialoglocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// Columns of QFileSystemModel: name, size, type, date modified.
class LocaleColumns : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale locale;
    if (index.column() == 3) return locale.toString(files->lastModified(source), QLocale::ShortFormat);
    if (files->isDir(source)) return QIdentityProxyModel::data(index, role);
    return locale.formattedDataSize(files->size(source));
  }
};

}  // namespace

void UseProgramLocale(QFileDialog& dialog) {
  if (QLocale() == QLocale::system()) return;
  dialog.setProxyModel(new LocaleColumns(&dialog));
}
