// SPDX-License-Identifier: GPL-3.0-or-later
// The result list: files shown below their base folder, notes that open nothing, batches of rows,
// activation by click and Enter, and Esc or the button asking a running search to stop.
#include "editfixture.h"
#include "toolkit/resultlist.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {

ResultEntry Entry(const QString& file, int line, const QString& text = QStringLiteral("x"))
{
    ResultEntry e;
    e.file = file;
    e.line = line;
    e.column = 1;
    e.length = 1;
    e.text = text;
    return e;
}

}  // namespace

TEST(ResultList, ModelShowsFilesBelowTheBaseAndTakesBatches)
{
    ensureApplication();
    ResultListModel model;
    model.setBaseFolder(QStringLiteral("/home/u/src/"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append({Entry(QStringLiteral("/home/u/src/a/b.c"), 3, QStringLiteral("a\tb")),
                  Entry(QStringLiteral("/etc/x"), 0, QStringLiteral("Přeskočeno"))});
    model.append({});
    // Two rows in one batch give one signal, and the empty batch gives none.
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    auto text = [&](int row, int column) { return model.data(model.index(row, column), Qt::DisplayRole).toString(); };
    EXPECT_EQ(text(0, ResultListModel::FileColumn), QStringLiteral("a/b.c"));
    EXPECT_EQ(text(0, ResultListModel::LineColumn), QStringLiteral("3"));
    EXPECT_EQ(text(0, ResultListModel::TextColumn), QStringLiteral("a b"));  // a tab takes one cell
    // A path outside the base folder is shown whole.
    EXPECT_EQ(text(1, ResultListModel::FileColumn), QStringLiteral("/etc/x"));
    EXPECT_EQ(text(1, ResultListModel::LineColumn), QString());
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ResultList, PanelActivatesPlacesAndAsksToStop)
{
    ensureApplication();
    ResultPanel panel;
    panel.resize(600, 300);
    panel.show();
    panel.model()->append({Entry(QStringLiteral("/a"), 0), Entry(QStringLiteral("/b"), 7)});
    QSignalSpy activated(&panel, &ResultPanel::activated);
    QSignalSpy stop(&panel, &ResultPanel::stopRequested);
    QTreeView* view = panel.view();
    auto click = [&](int row) {
        // Item views take mouse events on their viewport, and visualRect answers in viewport
        // coordinates.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(panel.model()->index(row, ResultListModel::TextColumn)).center());
    };
    click(0);  // a note opens nothing
    EXPECT_EQ(activated.count(), 0);
    click(1);
    ASSERT_GE(activated.count(), 1);
    EXPECT_EQ(activated.last().at(0).value<ResultEntry>().line, 7);
    // The number of signals a click sends is left open, so Enter is measured against the count
    // reached so far.
    const int before = int(activated.count());
    view->setFocus();
    // Enter acts on the current row, so it is set here and doesn't depend on the clicks above.
    view->setCurrentIndex(panel.model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(activated.count(), before + 1);

    QTest::keyClick(view, Qt::Key_Escape);  // nothing runs: Esc is not taken
    EXPECT_EQ(stop.count(), 0);
    panel.setRunning(true);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(stop.count(), 1);
    // The buttons are found by object name, and findChild returns null if one is renamed. Running
    // stays set from here to the close, so each way of stopping adds one request: Esc makes 1,
    // this button 2, closing 3.
    panel.findChild<QPushButton*>(QStringLiteral("btnResultStop"))->click();
    EXPECT_EQ(stop.count(), 2);
    panel.findChild<QPushButton*>(QStringLiteral("btnResultClose"))->click();  // closing stops first
    EXPECT_EQ(stop.count(), 3);
    EXPECT_FALSE(panel.isVisible());
    panel.setRunning(false);
    EXPECT_FALSE(panel.running());
}
