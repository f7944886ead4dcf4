// SPDX-License-Identifier: GPL-3.0-or-later
// File dialogs: the size and date columns written in the default locale.
#include "toolkit/filedialoglocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

// Columns of QFileSystemModel: name, size, type, date modified. Only what is drawn changes: a
// proxy model in the dialog would do the same, but the dialog then loses the names typed into its
// name field ("a.c" "b.c" with Enter would open only what the list happened to select).
class LocaleColumns : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
        if (!files)
            return;
        const QLocale locale;
        if (index.column() == 3)
            option->text = locale.toString(files->lastModified(index), QLocale::ShortFormat);
        else if (index.column() == 1 && !files->isDir(index))
            option->text = locale.formattedDataSize(files->size(index));
    }
};

}  // namespace

void UseProgramLocale(QFileDialog& dialog)
{
    if (QLocale() == QLocale::system())
        return;
    // The dialog's own widgets: a native dialog writes them in the desktop's way itself.
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    auto* columns = new LocaleColumns(details);
    details->setItemDelegateForColumn(1, columns);
    details->setItemDelegateForColumn(3, columns);
}
