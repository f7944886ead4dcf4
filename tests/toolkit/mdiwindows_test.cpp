// SPDX-License-Identifier: GPL-3.0-or-later
// The document area repaints, when a child is activated, the frames whose look changes and no
// others, and every child goes on repainting afterwards; the focus entering a child activates it.
#include "editfixture.h"
#include "toolkit/mdiwindows.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QMap>

namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    QMap<QObject *, int> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

TEST(MdiWindows, ActivationRepaintsOnlyTheFramesThatChange)
{
    ensureApplication();
    QWidget top;
    top.resize(900, 400);
    auto *area = new TMdiArea(&top);
    area->setGeometry(top.rect());
    QList<QMdiSubWindow *> children;
    for (int i = 0; i < 4; ++i) {
        QMdiSubWindow *child = area->AddChild(new QLabel(QStringLiteral("text %1").arg(i)));
        child->setWindowTitle(QStringLiteral("window %1").arg(i));
        child->setGeometry(i * 220, 0, 200, 200);  // side by side: each frame paints on its own
        child->show();
        children << child;
    }
    top.show();
    area->setActiveSubWindow(children[0]);
    QApplication::processEvents();

    PaintCounter counter;
    for (QMdiSubWindow *child : children)
        child->installEventFilter(&counter);
    area->setActiveSubWindow(children[2]);
    QApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow(), children[2]);
    EXPECT_GT(counter.paints.value(children[0]), 0);  // loses the active title bar
    EXPECT_GT(counter.paints.value(children[2]), 0);  // gains it
    EXPECT_EQ(counter.paints.value(children[1]), 0);
    EXPECT_EQ(counter.paints.value(children[3]), 0);

    // The frames left out of that repaint still repaint when asked to.
    counter.paints.clear();
    for (QMdiSubWindow *child : children) {
        EXPECT_TRUE(child->updatesEnabled());
        child->update();
    }
    QApplication::processEvents();
    for (QMdiSubWindow *child : children)
        EXPECT_GT(counter.paints.value(child), 0) << child->windowTitle().toStdString();

    // The focus entering a child's widget activates that child.
    QApplication::setActiveWindow(&top);
    for (int i : {1, 3, 0}) {
        children[i]->widget()->setFocus();
        EXPECT_EQ(area->activeSubWindow(), children[i]) << i;
    }
}

}  // namespace
