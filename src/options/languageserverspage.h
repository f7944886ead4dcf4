// SPDX-License-Identifier: GPL-3.0-or-later
// languageserverspage.h — the options dialog's page of language servers.
#pragma once

#include "options/languageservers.h"

#include <QWidget>

class QSpinBox;
class QTableWidget;

// One row per server: name, command, arguments (as a shell would split them), languages
// (separated by spaces or commas) and whether it is on; below, the largest file sent and how
// long an answer is waited for.
class TLanguageServersPage : public QWidget {
  Q_OBJECT
 public:
  explicit TLanguageServersPage(QWidget* parent = nullptr);

  void Show(const TLanguageServers& servers);
  // The page's settings; rows without a command are left out.
  TLanguageServers Read() const;

  QTableWidget* tblServers;
  QSpinBox *cseSizeLimit, *cseTimeout;

 private:
  void AddRow(const TLanguageServer& server);
  TLanguageServers shown_;
};
