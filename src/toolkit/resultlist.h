// SPDX-License-Identifier: GPL-3.0-or-later
// resultlist.h - a list of places in files (file, line, column, the line with its match marked)
// and the panel that shows it: the results of a search in files, or of any other command that
// answers with places.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeView;

struct ResultEntry {
    QString file;    // full path
    int line = 0;    // 1-based; 0 for a note about the file (text says what), which opens nothing
    int column = 0;  // 1-based, in characters
    int length = 0;  // characters of the match
    QString text;    // the line, or a piece of it
    int markAt = 0;  // where in text the match starts, in characters
};

// Rows of entries, with three columns: the file (shown relative to a base folder), the line and
// the text. Entries are added in batches, so that a long list costs few updates of its view.
class ResultListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FileColumn, LineColumn, TextColumn, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setBaseFolder(const QString& folder);
    void append(const QList<ResultEntry>& entries);
    void clear();
    const ResultEntry& entry(int row) const { return rows.at(row); }
    int count() const { return int(rows.size()); }
    // The file as shown: relative to the base folder when it lies below it.
    QString shownFile(const QString& file) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<ResultEntry> rows;
    QString base;
};

Q_DECLARE_METATYPE(ResultEntry)

// The model in a list under a status line (what is going on, how far) with a stop button and a
// close button. A click or Enter on an entry emits activated; Esc or the stop button emits
// stopRequested while the stop button is shown; closing hides the panel, stopping first.
class ResultPanel : public QWidget {
    Q_OBJECT
public:
    explicit ResultPanel(QWidget* parent = nullptr);

    ResultListModel* model() const { return list; }
    QTreeView* view() const { return tree; }
    void setStatus(const QString& text);
    QString status() const;
    // Shows the stop button while something still adds to the list.
    void setRunning(bool running);
    bool running() const;

signals:
    void activated(const ResultEntry& entry);
    void stopRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate(const QModelIndex& index);
    ResultListModel* list;
    QTreeView* tree;
    QLabel* statusLine;
    QPushButton* stopButton;
    QPushButton* closeButton;
};
