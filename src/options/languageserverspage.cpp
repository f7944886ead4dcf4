// SPDX-License-Identifier: GPL-3.0-or-later
// languageserverspage.cpp — the table of servers and the two limits.
#include "options/languageserverspage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order must match the header labels set in the constructor; ColumnCount, being last, gives
// the number of columns.
enum Column { NameColumn, CommandColumn, ArgumentsColumn, LanguagesColumn, OnColumn, ColumnCount };
constexpr int megabyte = 1024 * 1024;

// Arguments shown so that splitting them again gives the same list.
QString Joined(const QStringList& arguments) {
  QStringList quoted;
  for (QString a : arguments) {
    if (a.isEmpty() || a.contains(QRegularExpression(QStringLiteral("[\\s\"]")))) {
      // QProcess::splitCommand, which Read uses, takes three quotes in a row as one literal quote,
      // and single ones as the start or end of a quoted part. So say "hi" is shown as "say
      // """hi"""" and splits back into one argument.
      a.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
      a = QLatin1Char('"') + a + QLatin1Char('"');
    }
    quoted << a;
  }
  return quoted.join(QLatin1Char(' '));
}

// Rounds up to whole megabytes and keeps within the range of the box: 10485760 bytes show as 10,
// one byte more as 11, and 0 as 1.
int ShownMegabytes(const TLanguageServers& s) {
  return int(std::clamp<long long>((s.SizeLimit + megabyte - 1) / megabyte, 1, 2047));
}
// Rounds up like the size: 10000 ms show as 10, 1500 ms as 2.
int ShownSeconds(const TLanguageServers& s) { return std::clamp((s.TimeoutMs + 999) / 1000, 1, 3600); }

}  // namespace

TLanguageServersPage::TLanguageServersPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tbsLanguageServers"));
  tblServers = new QTableWidget(0, ColumnCount, this);
  tblServers->setObjectName(QStringLiteral("tblServers"));
  tblServers->setHorizontalHeaderLabels({QStringLiteral("Jméno"), QStringLiteral("Příkaz"), QStringLiteral("Argumenty"),
                                         QStringLiteral("Jazyky"), QStringLiteral("Zapnuto")});
  tblServers->horizontalHeader()->setSectionResizeMode(ArgumentsColumn, QHeaderView::Stretch);
  tblServers->verticalHeader()->hide();
  tblServers->setSelectionBehavior(QAbstractItemView::SelectRows);

  auto* add = new QPushButton(QStringLiteral("Přidat"), this);
  auto* remove = new QPushButton(QStringLiteral("Odebrat"), this);
  connect(add, &QPushButton::clicked, this, [this] {
    // An empty server has Enabled set by default, so a new row starts out checked.
    AddRow({});
    tblServers->setCurrentCell(tblServers->rowCount() - 1, NameColumn);
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    // The current row is -1 when no cell is current; then there is nothing to remove.
    if (tblServers->currentRow() >= 0) tblServers->removeRow(tblServers->currentRow());
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();

  cseSizeLimit = new QSpinBox(this);
  // Must agree with the bounds in ShownMegabytes. Otherwise the box could hold another number than
  // that function returns, and Read would take an untouched box for a changed one. The upper bound
  // gives 2146435072 bytes, which still fits the 32-bit number of the settings list.
  cseSizeLimit->setRange(1, 2047);
  cseSizeLimit->setSuffix(QStringLiteral(" MB"));
  cseTimeout = new QSpinBox(this);
  // The same bounds as in ShownSeconds, for the same reason.
  cseTimeout->setRange(1, 3600);
  cseTimeout->setSuffix(QStringLiteral(" s"));
  auto* limits = new QFormLayout;
  limits->addRow(QStringLiteral("Největší soubor, který se serveru posílá:"), cseSizeLimit);
  limits->addRow(QStringLiteral("Nejdelší čekání na odpověď:"), cseTimeout);

  auto* page = new QVBoxLayout(this);
  page->addWidget(tblServers, 1);
  page->addLayout(buttons);
  page->addLayout(limits);
}

void TLanguageServersPage::AddRow(const TLanguageServer& s) {
  // The row count before the insertion is the index of the new last row.
  const int row = tblServers->rowCount();
  tblServers->insertRow(row);
  tblServers->setItem(row, NameColumn, new QTableWidgetItem(s.Name));
  tblServers->setItem(row, CommandColumn, new QTableWidgetItem(s.Command));
  tblServers->setItem(row, ArgumentsColumn, new QTableWidgetItem(Joined(s.Arguments)));
  tblServers->setItem(row, LanguagesColumn, new QTableWidgetItem(s.Languages.join(QLatin1Char(' '))));
  auto* on = new QTableWidgetItem;
  // Without Qt::ItemIsEditable the cell offers only its check box and no text editing.
  on->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  on->setCheckState(s.Enabled ? Qt::Checked : Qt::Unchecked);
  tblServers->setItem(row, OnColumn, on);
}

void TLanguageServersPage::Show(const TLanguageServers& servers) {
  // Kept so that Read can tell whether a limit box still shows what was put there.
  shown_ = servers;
  // Drops the rows of an earlier call, so that Show can be repeated.
  tblServers->setRowCount(0);
  for (const TLanguageServer& s : servers.Servers) AddRow(s);
  tblServers->resizeColumnsToContents();
  cseSizeLimit->setValue(ShownMegabytes(servers));
  cseTimeout->setValue(ShownSeconds(servers));
}

TLanguageServers TLanguageServersPage::Read() const {
  TLanguageServers servers;
  // A new TLanguageServers already holds the default servers; without this they would be added to
  // those of the table.
  servers.Servers.clear();
  auto text = [this](int row, int column) {
    const QTableWidgetItem* item = tblServers->item(row, column);
    // A cell without an item reads as empty text.
    return item ? item->text().trimmed() : QString();
  };
  for (int row = 0; row < tblServers->rowCount(); ++row) {
    TLanguageServer s;
    s.Command = text(row, CommandColumn);
    if (s.Command.isEmpty()) continue;
    // A server without a name is called by its command.
    s.Name = text(row, NameColumn).isEmpty() ? s.Command : text(row, NameColumn);
    s.Arguments = QProcess::splitCommand(text(row, ArgumentsColumn));
    // Spaces and commas may be mixed: "c, cpp" gives "c" and "cpp", and separators at either end
    // add no empty language.
    s.Languages = text(row, LanguagesColumn).split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    const QTableWidgetItem* on = tblServers->item(row, OnColumn);
    s.Enabled = on && on->checkState() == Qt::Checked;
    servers.Servers.push_back(s);
  }
  // A limit not in whole megabytes or seconds (a settings file may say so) stays as it was unless
  // its box was changed.
  servers.SizeLimit = cseSizeLimit->value() == ShownMegabytes(shown_)
                          ? shown_.SizeLimit
                          : static_cast<long long>(cseSizeLimit->value()) * megabyte;
  servers.TimeoutMs = cseTimeout->value() == ShownSeconds(shown_) ? shown_.TimeoutMs : cseTimeout->value() * 1000;
  return servers;
}
