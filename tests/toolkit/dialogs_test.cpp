// The standard dialogs show a script's text as written: markup in it is not interpreted.
#include "editfixture.h"
#include "toolkit/dialogservice.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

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
