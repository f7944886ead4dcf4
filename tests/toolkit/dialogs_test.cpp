// SPDX-License-Identifier: GPL-3.0-or-later
// The standard dialogs show a script's text as written: markup in it is not interpreted.
#include "editfixture.h"
#include "toolkit/dialogservice.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

namespace {

// Looks at the labels of the modal dialog once it is up, then closes it.
QStringList ShownLabels(const std::function<void()>& open)
{
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        for (QLabel* label : modal->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                shown << QStringLiteral("%1|%2").arg(label->text()).arg(int(label->textFormat()));
        modal->close();
    });
    open();
    return shown;
}

TEST(Dialogs, ScriptTextIsShownAsPlainText)
{
    ensureApplication();
    QtDialogService dialogs;
    const QString text = QStringLiteral("<b>x</b> & y");
    const QString plain = QStringLiteral("%1|%2").arg(text).arg(int(Qt::PlainText));
    EXPECT_TRUE(ShownLabels([&] { dialogs.Message(nullptr, text, DlgIcon::Information, DlgButtons::Ok); })
                    .contains(plain));
    QString value = QStringLiteral("v");
    EXPECT_TRUE(ShownLabels([&] { dialogs.GetString(nullptr, text, value); }).contains(plain));
    EXPECT_EQ(value, QStringLiteral("v"));  // closed, not accepted: the text stays
}

// The buttons stand in the order given; the one pressed gives its index, closing the box the
// escape index. The scripted service answers from its queue, then as nobody could.
TEST(Dialogs, ChoiceAnswersTheIndexOfTheButton)
{
    ensureApplication();
    const QStringList labels{QStringLiteral("Jedna"), QStringLiteral("Dvě"), QStringLiteral("Tři")};
    QtDialogService dialogs;
    for (int press : {0, 2, -1}) {
        QStringList order;
        QTimer::singleShot(0, [&order, press] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QList<QAbstractButton *> buttons = box->findChildren<QAbstractButton *>();
            std::sort(buttons.begin(), buttons.end(),
                      [](QAbstractButton *a, QAbstractButton *b) { return a->x() < b->x(); });
            for (QAbstractButton *b : buttons)
                order << b->text();
            if (press < 0)
                box->reject();  // Esc
            else
                buttons[press]->click();
        });
        const int answer = dialogs.Choice(nullptr, QStringLiteral("?"), DlgIcon::Question, labels, 0, 1);
        EXPECT_EQ(answer, press < 0 ? 1 : press);
        EXPECT_EQ(order, labels);
    }

    ScriptedDialogService scripted;
    scripted.choiceAnswers = {2};
    EXPECT_EQ(scripted.Choice(nullptr, QStringLiteral("a"), DlgIcon::Warning, labels, 0, 1), 2);
    EXPECT_EQ(scripted.Choice(nullptr, QStringLiteral("b"), DlgIcon::Warning, labels, 0, 1), 1);
    ASSERT_EQ(scripted.requests.size(), 2u);
    EXPECT_EQ(scripted.requests[0].kind, ScriptedDialogService::Request::Choice);
    EXPECT_EQ(scripted.requests[0].labels, labels);
    EXPECT_EQ(scripted.unanswered, 1);
    EXPECT_EQ(BatchDialogService().Choice(nullptr, QStringLiteral("dávka"), DlgIcon::Warning, labels, 0, 1), 1);
}

TEST(Dialogs, FiltersTakeQtsForm)
{
    const struct {
        const char *filter, *qt;
    } cases[] = {
        {"C/C++ (*.c; *.cpp; *.h; *.hpp)|*.c;*.cpp;*.h;*.hpp", "C/C++ (*.c; *.cpp; *.h; *.hpp) (*.c *.cpp *.h *.hpp)"},
        // Every file, also one without a dot in its name.
        {"Všechny soubory (*.*)|*.*|HTML (*.htm; *.html)|*.htm;*.html",
         "Všechny soubory (*.*) (*);;HTML (*.htm; *.html) (*.htm *.html)"},
        {"Texty|*.txt", "Texty (*.txt)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DialogService::QtFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt)) << c.filter;
}

}  // namespace
