// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog's page "Soubory": indentation by language and what a save does to the text.
#include "options/optionsform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The languages of the table, by the names the indentation is kept under.
const struct {
  // The key in LanguageIndent. ShowFileOptions looks a row up by it and ReadFileOptions stores
  // under it, so it must match the saved key exactly, while the caption is only displayed.
  const char* name;
  const char* caption;
} Languages[] = {
    {"none", "Žádné zvýrazňování"}, {"c++", "C/C++"}, {"pascal", "Pascal"}, {"html", "HTML"}, {"lisp", "Zavolisp"},
};

// The choices of a row's first column: the general settings of the page "Editor", or its own.
enum Style { General, Tabs, Spaces };

}  // namespace

// Row numbers follow the order of Languages. ShowFileOptions and ReadFileOptions fetch the widgets
// by row and column and cast them without a check, so column 1 must stay a combo box and column 2
// a spin box.
void TOptionsFrm::BuildFilesPage() {
  tbsFiles = new QWidget;
  auto* indent = new QGroupBox(QStringLiteral("Odsazení podle jazyka"));
  tblIndent = new QTableWidget(int(std::size(Languages)), 3, indent);
  tblIndent->setHorizontalHeaderLabels({QStringLiteral("Jazyk"), QStringLiteral("Odsazovat"), QStringLiteral("Šířka")});
  tblIndent->verticalHeader()->hide();
  tblIndent->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  tblIndent->setSelectionMode(QAbstractItemView::NoSelection);
  for (int row = 0; row < int(std::size(Languages)); ++row) {
    auto* name = new QTableWidgetItem(QString::fromUtf8(Languages[row].caption));
    // Leaving out the editable flag keeps the language caption from being typed over.
    name->setFlags(Qt::ItemIsEnabled);
    tblIndent->setItem(row, 0, name);
    auto* style = new QComboBox;
    // The entries must stand in the order of the enum Style, because their indexes are compared
    // with General, Tabs and Spaces.
    style->addItems(
        {QStringLiteral("jako na stránce Editor"), QStringLiteral("tabulátory"), QStringLiteral("mezerami")});
    tblIndent->setCellWidget(row, 1, style);
    auto* width = new QSpinBox;
    width->setRange(1, 16);
    tblIndent->setCellWidget(row, 2, width);
    // A width of its own means nothing while the row follows the general settings. The signal
    // comes only when the index changes.
    connect(style, &QComboBox::currentIndexChanged, width, [width](int i) { width->setEnabled(i != General); });
  }
  tblIndent->resizeColumnsToContents();
  tblIndent->setColumnWidth(2, 70);  // room for two digits and the arrows
  (new QVBoxLayout(indent))->addWidget(tblIndent);

  auto* save = new QGroupBox(QStringLiteral("Při ukládání"));
  chbTrimTrailingSpaces = new QCheckBox(QStringLiteral("Odstranit mezery a tabulátory na koncích řádků"), save);
  chbAddFinalNewline = new QCheckBox(QStringLiteral("Ukončit poslední řádek koncem řádku"), save);
  auto* s = new QVBoxLayout(save);
  s->addWidget(chbTrimTrailingSpaces);
  s->addWidget(chbAddFinalNewline);

  auto* page = new QVBoxLayout(tbsFiles);
  page->addWidget(indent, 1);
  page->addWidget(save);
  pgcOptions->addTab(tbsFiles, QStringLiteral("Soubory"));
}

void TOptionsFrm::ShowFileOptions(const TFileOptions& files) {
  for (int row = 0; row < int(std::size(Languages)); ++row) {
    auto* style = static_cast<QComboBox*>(tblIndent->cellWidget(row, 1));
    auto* width = static_cast<QSpinBox*>(tblIndent->cellWidget(row, 2));
    const auto own = files.LanguageIndent.find(QString::fromUtf8(Languages[row].name));
    const bool has = own != files.LanguageIndent.end();
    // No entry selects index 0, an entry with Tabs set selects 1, and one without selects 2.
    style->setCurrentIndex(!has ? General : own->second.Tabs ? Tabs : Spaces);
    // The 4 is only what a row without its own entry displays; ReadFileOptions does not store it
    // while the row stays on General.
    width->setValue(has ? own->second.Width : 4);
    // Set here as well, because choosing the index the combo box already has emits no signal and
    // the width would keep its old state.
    width->setEnabled(has);
  }
  chbTrimTrailingSpaces->setChecked(files.TrimTrailingSpaces);
  chbAddFinalNewline->setChecked(files.AddFinalNewline);
}

TFileOptions TOptionsFrm::ReadFileOptions(const TFileOptions& shown) const {
  TFileOptions files = shown;
  for (int row = 0; row < int(std::size(Languages)); ++row) {
    const QString name = QString::fromUtf8(Languages[row].name);
    const int style = static_cast<QComboBox*>(tblIndent->cellWidget(row, 1))->currentIndex();
    const int width = static_cast<QSpinBox*>(tblIndent->cellWidget(row, 2))->value();
    // Erasing first lets a row on General end with no entry at all, which is how ShowFileOptions
    // recognises it. A row changed from tabs of 8 to spaces of 2 is stored anew as {false, 2}.
    files.LanguageIndent.erase(name);
    if (style != General) files.LanguageIndent[name] = {style == Tabs, width};
  }
  files.TrimTrailingSpaces = chbTrimTrailingSpaces->isChecked();
  files.AddFinalNewline = chbAddFinalNewline->isChecked();
  return files;
}
