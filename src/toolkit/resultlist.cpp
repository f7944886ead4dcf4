// SPDX-License-Identifier: GPL-3.0-or-later
// resultlist.cpp - the result list model, the delegate that marks the match and the panel.
#include "toolkit/resultlist.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The text column: the line as it is, its match on the highlight colour.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Lets the style draw the cell without its text, then draws the text in three pieces: before
    // the match, the match over a filled box, and after it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cast needs the view to hold a ResultListModel directly; a proxy model in between
        // would break it.
        const auto* model = static_cast<const ResultListModel*>(index.model());
        const ResultEntry& e = model->entry(index.row());
        // Entries without a line number or a match have nothing to mark and take the standard
        // painting, which also applies the grey from data().
        if (e.line == 0 || e.length == 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // With the text gone the style still paints background, selection and focus; left in, the
        // line would be drawn twice.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        // markAt and length count characters; the string counts UTF-16 units.
        const QString& text = index.data(Qt::DisplayRole).toString();
        const int lead = int(text.size() - e.text.size());  // tabs shown as spaces change nothing here
        // Counts a surrogate pair as one character: for an "a", an emoji and a "b", unitOf(2) is 1
        // + 2 = 3. A count past the end stops at the end of the text.
        auto unitOf = [&](int chars) {
            int i = 0;
            for (int c = 0; c < chars && i < e.text.size(); c++)
                i += e.text.at(i).isHighSurrogate() ? 2 : 1;
            return i + lead;
        };
        const int b = unitOf(e.markAt), end = unitOf(e.markAt + e.length);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(2, 0, -2, 0);
        const QFontMetrics fm(opt.font);
        // Both edges are measured from the start of the line over the same prefixes that are
        // drawn, so the box and the pieces line up.
        const int x0 = r.left() + fm.horizontalAdvance(text.left(b));
        const int x1 = r.left() + fm.horizontalAdvance(text.left(end));
        painter->save();
        painter->setClipRect(r);
        // On a selected row the two highlight colours are swapped for the match, so it still
        // stands out from the selection.
        const bool selected = opt.state & QStyle::State_Selected;
        // At least one pixel wide, so a match whose characters take no width still shows.
        painter->fillRect(QRect(x0, r.top() + 1, std::max(x1 - x0, 1), r.height() - 2),
                          selected ? opt.palette.color(QPalette::HighlightedText) : QColor(255, 230, 120));
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text.left(b));
        painter->setPen(selected ? opt.palette.color(QPalette::Highlight) : QColor(Qt::black));
        painter->drawText(QRect(x0, r.top(), r.right() - x0, r.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                          text.mid(b, end - b));
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(x1, r.top(), r.right() - x1, r.height()), Qt::AlignVCenter | Qt::TextSingleLine,
                          text.mid(end));
        // The painter goes on to other cells, which must not inherit this clip and pen.
        painter->restore();
    }
};

}  // namespace

void ResultListModel::setBaseFolder(const QString& folder)
{
    beginResetModel();
    // cleanPath drops a trailing slash, so the one added here ends the prefix at a folder name:
    // "/src/app/" does not match "/src/application/a.cpp".
    base = folder.isEmpty() ? QString() : QDir::cleanPath(folder) + QLatin1Char('/');
    endResetModel();
}

void ResultListModel::append(const QList<ResultEntry>& entries)
{
    if (entries.isEmpty())
        return;
    // The last row is inclusive: 3 entries added to 10 rows announce 10 to 12. An empty list would
    // give a last row before the first, hence the return above.
    beginInsertRows({}, int(rows.size()), int(rows.size() + entries.size() - 1));
    rows.append(entries);
    endInsertRows();
}

// Only the rows go; the base folder stays for the next results.
void ResultListModel::clear()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

QString ResultListModel::shownFile(const QString& file) const
{
    return !base.isEmpty() && file.startsWith(base) ? file.mid(base.size()) : file;
}

// A valid parent is a row, and rows have no children: this keeps the tree view a flat list.
int ResultListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int ResultListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const ResultEntry& e = rows.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case FileColumn: return shownFile(e.file);
        case LineColumn: return e.line ? QString::number(e.line) : QString();
        case TextColumn: {
            // Works on a copy: the entry keeps its tabs, and the same length lets the delegate
            // apply the entry's offsets to the shown text.
            QString t = e.text;
            t.replace(QLatin1Char('\t'), QLatin1Char(' '));  // one cell each, so the mark stays in place
            return t;
        }
        }
    } else if (role == Qt::ToolTipRole && index.column() == FileColumn) {
        // The whole path, since the cell may show it shortened by the base folder.
        return e.file;
    } else if (role == Qt::ForegroundRole && e.line == 0) {
        return QColor(Qt::darkGray);
    } else if (role == Qt::TextAlignmentRole && index.column() == LineColumn) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FileColumn: return QStringLiteral("Soubor");
    case LineColumn: return QStringLiteral("Řádek");
    case TextColumn: return QStringLiteral("Text");
    }
    return {};
}

ResultPanel::ResultPanel(QWidget* parent) : QWidget(parent), list(new ResultListModel(this))
{
    setObjectName(QStringLiteral("ResultPanel"));
    tree = new QTreeView;
    tree->setObjectName(QStringLiteral("tvwResults"));
    tree->setModel(list);
    tree->setRootIsDecorated(false);
    // Lets the view take one row's height for all instead of measuring each, which matters with
    // many results.
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setItemDelegateForColumn(ResultListModel::TextColumn, new MarkDelegate(tree));
    tree->header()->setStretchLastSection(true);
    tree->setColumnWidth(ResultListModel::FileColumn, 260);
    tree->setColumnWidth(ResultListModel::LineColumn, 60);
    // Keys go to the tree while it has the focus, so Esc has to be caught here as well as on the
    // panel.
    tree->installEventFilter(this);
    statusLine = new QLabel;
    statusLine->setObjectName(QStringLiteral("lblResultStatus"));
    // Keeps a text that looks like markup from being rendered as rich text.
    statusLine->setTextFormat(Qt::PlainText);
    stopButton = new QPushButton(QStringLiteral("Zastavit"));
    stopButton->setObjectName(QStringLiteral("btnResultStop"));
    stopButton->setVisible(false);
    closeButton = new QPushButton(QStringLiteral("Zavřít"));
    closeButton->setObjectName(QStringLiteral("btnResultClose"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(statusLine, 1);
    top->addWidget(stopButton);
    top->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(tree, 1);
    connect(stopButton, &QPushButton::clicked, this, &ResultPanel::stopRequested);
    // Closing only hides the panel, so a search still running is asked to stop first; the rows are
    // kept.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (running())
            emit stopRequested();
        hide();
    });
    connect(tree, &QTreeView::activated, this, &ResultPanel::activate);
    connect(tree, &QTreeView::clicked, this, &ResultPanel::activate);
    installEventFilter(this);
}

void ResultPanel::setStatus(const QString& text) { statusLine->setText(text); }

QString ResultPanel::status() const { return statusLine->text(); }

void ResultPanel::setRunning(bool running) { stopButton->setVisible(running); }

// The stop button's visibility is the running state itself. Asking relative to the panel keeps the
// answer right while the panel is hidden, when isVisible() would be false.
bool ResultPanel::running() const { return stopButton->isVisibleTo(this); }

void ResultPanel::activate(const QModelIndex& index)
{
    if (index.isValid() && list->entry(index.row()).line > 0)
        emit activated(list->entry(index.row()));
}

bool ResultPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Esc is swallowed only while running; otherwise it passes on and keeps its usual meaning for
    // the widgets and the window.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && running()) {
        emit stopRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
