// SPDX-License-Identifier: GPL-3.0-or-later
// The standard dialogs show a script's text as written: markup in it is not interpreted.
#include "editfixture.h"
#include "toolkit/dialogservice.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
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

// Several quoted names typed into the name field, one key at a time, and Enter: every one of them
// is opened, also when a name is the start of another (hello.c, hello2.c) and in a locale other
// than the desktop's, as the program runs.
TEST(Dialogs, QuotedNamesTypedAndEnterOpenThemAll)
{
    ensureApplication();
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    QTemporaryDir dir;
    for (const char *name : {"a.c", "b.c", "hello.c", "hello2.c", "prog.pas"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char *typed;
        QStringList opened;
    } cases[] = {
        {"\"a.c\" \"b.c\"", {"a.c", "b.c"}},
        {"\"hello.c\" \"prog.pas\" \"b.c\"", {"hello.c", "prog.pas", "b.c"}},
        {"\"hello2.c\" \"hello.c\"", {"hello2.c", "hello.c"}},
    };
    QtDialogService dialogs;
    FileDialogRequest req;
    req.filter = QStringLiteral("Všechny soubory (*.*)|*.*");
    req.multiSelect = true;
    for (const auto &c : cases) {
        req.fileName = dir.filePath(QStringLiteral("a.c"));  // opens in that folder
        QTimer::singleShot(0, [&c] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *name = modal ? modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name) {
                if (modal)
                    modal->close();
                return;
            }
            name->setFocus();
            name->clear();
            for (QChar ch : QString::fromUtf8(c.typed)) {
                QTest::keyClicks(name, QString(ch));
                QCoreApplication::processEvents();
            }
            QTest::keyClick(name, Qt::Key_Return);
            if (QApplication::activeModalWidget() == modal)
                modal->close();
        });
        QStringList opened;
        for (const QString &path : dialogs.OpenFiles(nullptr, req))
            opened << QFileInfo(path).fileName();
        std::sort(opened.begin(), opened.end());
        QStringList expected = c.opened;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(opened, expected) << c.typed;
    }
    QLocale::setDefault(before);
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
