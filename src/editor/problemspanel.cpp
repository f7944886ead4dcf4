// SPDX-License-Identifier: GPL-3.0-or-later
// problemspanel.cpp — the list of diagnostics and the jump to one.
#include "editor/problemspanel.h"

#include "editor/editorwindow.h"
#include "host/workbench.h"
#include "lsp/lspclient.h"
#include "toolkit/editcomponent.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Turns the diagnostics of the language client's documents into rows of a tree widget and takes
// the user to the place behind a row. A change signal from the client starts a short timer, whose
// end runs Refresh to rebuild the whole list. Each row stores path, line and column under the item
// roles, so Jump works from the row alone and does not go back to the client.
const char* const severityNames[4] = {"chyba", "varování", "informace", "rada"};
enum Role { PathRole = Qt::UserRole, LineRole, ColumnRole };

}  // namespace

TProblemsPanel::TProblemsPanel(Workbench* host, LspClient* client, QWidget* parent)
    : QWidget(parent), host_(host), client_(client), list_(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("pnlProblems"));
    setWindowTitle(QStringLiteral("Problémy"));
    list_->setObjectName(QStringLiteral("lstProblems"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels(
        {QStringLiteral("Soubor"), QStringLiteral("Řádek"), QStringLiteral("Závažnost"), QStringLiteral("Zpráva")});
    list_->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    // Many documents may change in one turn of the event loop: one rebuild for all of them.
    refresh_.setSingleShot(true);
    refresh_.setInterval(50);
    connect(&refresh_, &QTimer::timeout, this, &TProblemsPanel::Refresh);
    // Starting a running timer restarts it, so changes at 0, 30 and 40 ms give one rebuild at
    // about 90 ms.
    connect(client, &LspClient::diagnosticsChanged, this, [this] { refresh_.start(); });
    connect(list_, &QTreeWidget::itemClicked, this, &TProblemsPanel::Jump);
    connect(list_, &QTreeWidget::itemActivated, this, &TProblemsPanel::Jump);
}

void TProblemsPanel::Refresh()
{
    // A direct call makes a pending rebuild needless, so the timer is stopped.
    refresh_.stop();
    list_->clear();
    // The guarded pointer turns null when the client is destroyed; the list then stays empty.
    if (!client_)
        return;
    std::vector<LspDocument*> documents = client_->documents();
    // Sorting by full path keeps files of the same name in different folders apart. Within a file,
    // the order of its diagnostics is kept.
    std::sort(documents.begin(), documents.end(), [](LspDocument* a, LspDocument* b) { return a->path() < b->path(); });
    QList<QTreeWidgetItem*> items;
    for (LspDocument* d : documents) {
        if (!d->component())
            continue;
        for (const LspDiagnostic& diag : d->diagnostics()) {
            // The server's position is converted to a caret place once, so the line shown is also
            // the line Jump uses.
            const auto [line, column] = d->caretPlace(d->positionOf(diag.line, diag.character));
            // Severity must be 1 to 4: 1 picks "chyba" and 4 picks "rada". Only the first line of
            // the message fits the row; the tooltip holds all of it.
            auto* item = new QTreeWidgetItem({QFileInfo(d->path()).fileName(), QString::number(line),
                                              QString::fromUtf8(severityNames[diag.severity - 1]),
                                              diag.message.section(QLatin1Char('\n'), 0, 0)});
            item->setToolTip(0, d->path());
            item->setToolTip(3, diag.message);
            item->setData(0, PathRole, d->path());
            item->setData(0, LineRole, line);
            item->setData(0, ColumnRole, column);
            items << item;
        }
    }
    list_->addTopLevelItems(items);
    for (int c = 0; c < 3; ++c)
        list_->resizeColumnToContents(c);
}

void TProblemsPanel::Jump(QTreeWidgetItem* item)
{
    if (!item)
        return;
    TEditorForm* form = host_->OpenFile(item->data(0, PathRole).toString());
    // A window that could not load its file is about to delete itself, so it must not be
    // activated.
    if (!form || form->LoadFailed())
        return;
    host_->ActivateEditor(form);
    // MoveCaret takes the column before the line. Both date from the last rebuild, so later edits
    // may have shifted the text.
    form->MoveCaret(item->data(0, ColumnRole).toInt(), item->data(0, LineRole).toInt());
    form->setFocus();
}
