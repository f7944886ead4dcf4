// SPDX-License-Identifier: GPL-3.0-or-later
// problemspanel.h — the "Problémy" panel: every diagnostic of the open files, a click away.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class EditComponent;
class LspClient;
class QTreeWidget;
class QTreeWidgetItem;
class Workbench;

// A list of file, line, severity and message, rebuilt a moment after any document's diagnostics
// change; clicking an entry opens its file (or shows its window) and puts the caret there.
class TProblemsPanel : public QWidget {
    Q_OBJECT
public:
    TProblemsPanel(Workbench* host, LspClient* client, QWidget* parent = nullptr);

    QTreeWidget* List() const { return list_; }
    void Refresh();
    void Jump(QTreeWidgetItem* item);

private:
    Workbench* host_;
    QPointer<LspClient> client_;
    QTreeWidget* list_;
    QTimer refresh_;
};
