// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs and menus that Qt and QScintilla draw themselves speak Czech: no English word of a
// small list shows in any of them.
#include <gtest/gtest.h>

#include "toolkit/dialogservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <Qsci/qsciscintilla.h>

#include <functional>

namespace {

// What a person can read in a window or menu.
QStringList VisibleTexts(QWidget* w) {
  // Collects the window title and the texts of child widgets at any depth, whether or not they are
  // hidden at the moment. Empty strings are dropped at the end, so the callers can use the size of
  // the list to tell that there was something to read.
  QStringList out{w->windowTitle()};
  for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) out << b->text() << b->toolTip();
  for (QGroupBox* g : w->findChildren<QGroupBox*>()) out << g->title();
  for (QComboBox* c : w->findChildren<QComboBox*>())
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  for (QTabBar* t : w->findChildren<QTabBar*>())
    for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
  // A header view can exist without a model, and then it has no column titles to ask for.
  for (QHeaderView* h : w->findChildren<QHeaderView*>())
    if (h->model())
      for (int i = 0; i < h->count(); ++i) out << h->model()->headerData(i, h->orientation()).toString();
  // A menu's entries are actions and not child widgets, so the searches above do not find them.
  if (auto* menu = qobject_cast<QMenu*>(w))
    for (QAction* a : menu->actions()) out << a->text();
  out.removeAll(QString());
  return out;
}

// The English words that a Czech program must not show; accelerator marks are ignored.
QStringList EnglishIn(const QStringList& texts) {
  // Matched as whole words and with case: "Open" is found in "Open file" but not in "Opening". The
  // mark is removed first, since "&Open" or "Sa&ve" would otherwise escape the comparison or split
  // a word.
  static const char* const words[] = {"Cancel", "Open", "Save", "Look in", "Select Color", "Print", "Undo",
                                      "File name", "Files of type", "Close", "Restore", "Paste", "Options"};
  QStringList found;
  for (QString t : texts) {
    t.remove('&');
    for (const char* w : words)
      if (t.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(w))))) found << t;
  }
  return found;
}

// Runs `open`, which shows a modal dialog; `look` sees that dialog once it is up and then it closes.
void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look) {
  // The call to open blocks until the dialog is closed, so the look is scheduled first and runs
  // inside the dialog's event loop. If no dialog ever comes up, the flag stays false and the check
  // at the end fails.
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    seen = true;
    look(modal);
    // The look may have closed the dialog itself, as accepting a file does, so it is closed here
    // only while it is still the active one.
    if (QApplication::activeModalWidget() == modal) modal->close();
  });
  open();
  EXPECT_TRUE(seen);
}

QStringList ModalTexts(const std::function<void()>& open) {
  QStringList texts;
  WithModal(open, [&](QWidget* modal) { texts = VisibleTexts(modal); });
  return texts;
}

// Runs each kind of standard dialog through the same check. Requiring more than one text keeps a
// dialog whose texts could not be read from passing as free of English.
TEST(Czech, StandardDialogsShowNoEnglish) {
  QtDialogService dialogs;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FileDialogRequest file;
  file.filter = QStringLiteral("Všechny soubory (*.*)|*.*|Textové soubory (*.txt)|*.txt");
  file.fileName = dir.filePath(QStringLiteral("nový.txt"));
  QString text;
  QColor color(Qt::red);

  // The closures refer to the locals above, so those must outlive the loop. Each one blocks until
  // its dialog is closed.
  const std::pair<const char*, std::function<void()>> shown[] = {
      {"message", [&] { dialogs.Message(nullptr, QStringLiteral("x"), DlgIcon::Question, DlgButtons::YesNoCancel); }},
      {"open", [&] { dialogs.OpenFiles(nullptr, file); }},
      {"save", [&] { dialogs.SaveFile(nullptr, file); }},
      {"prompt", [&] { dialogs.GetString(nullptr, QStringLiteral("x"), text); }},
      {"colour", [&] { dialogs.ChooseColor(nullptr, color); }},
      {"printer", [&] { dialogs.PrinterSetup(nullptr); }},
  };
  for (const auto& [name, open] : shown) {
    const QStringList texts = ModalTexts(open);
    EXPECT_GT(texts.size(), 1) << name;
    EXPECT_EQ(EnglishIn(texts), QStringList()) << name << ": " << texts.join(" | ").toStdString();
  }
}

TEST(Czech, OverwriteQuestionIsCzech) {
  QtDialogService dialogs;
  QTemporaryDir dir;
  // The file has to exist before the dialog is accepted, because the overwrite question comes up
  // only for a name already taken.
  QFile existing(dir.filePath(QStringLiteral("old.txt")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  FileDialogRequest file;
  file.filter = QStringLiteral("Všechny soubory (*.*)|*.*");
  file.fileName = existing.fileName();
  QStringList question;
  WithModal([&] { dialogs.SaveFile(nullptr, file); },
            [&](QWidget* save) {
              // Accepting an existing name asks first; that question is a modal box of its own.
              QTimer::singleShot(0, [&] {
                QWidget* box = QApplication::activeModalWidget();
                // The question must be a different window from the save dialog. Without this
                // comparison the texts of the save dialog itself could be taken for the question.
                if (box && box != save) {
                  question = VisibleTexts(box);
                  box->close();
                }
              });
              // accept is protected in QFileDialog, so it is called by name through the meta
              // object. It blocks while the question is open, which is why the timer that reads
              // and closes the question is set before it.
              QMetaObject::invokeMethod(save, "accept");
            });
  EXPECT_TRUE(question.join(' ').contains(QStringLiteral("old.txt"))) << question.join(" | ").toStdString();
  EXPECT_EQ(EnglishIn(question), QStringList()) << question.join(" | ").toStdString();
}

// The filter string alternates a label and its patterns, separated by bars. The labels must appear
// unchanged, while the pattern "*.*" must reach the model as "*", since taken literally it would
// hide names without a dot.
TEST(Czech, FilterReadsAsWrittenAndMatchesEveryFile) {
  QtDialogService dialogs;
  FileDialogRequest file;
  file.filter = QStringLiteral("Všechny soubory (*.*)|*.*|HTML (*.htm; *.html)|*.htm;*.html");
  WithModal([&] { dialogs.OpenFiles(nullptr, file); },
            [&](QWidget* modal) {
              // Finds the list of file types by the object name it has in Qt's own dialog; the
              // null checks stop the look if that dialog is built differently.
              auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
              ASSERT_NE(types, nullptr);
              EXPECT_EQ(types->itemText(0), QStringLiteral("Všechny soubory (*.*)"));
              EXPECT_EQ(types->itemText(1), QStringLiteral("HTML (*.htm; *.html)"));
              auto* model = modal->findChild<QFileSystemModel*>();
              ASSERT_NE(model, nullptr);
              EXPECT_EQ(model->nameFilters(), QStringList{QStringLiteral("*")});  // "Makefile" too
            });
}

// What a view draws in a cell: the text its delegate puts into the style option.
struct DrawnText : QStyledItemDelegate {
  // The text drawn can differ from the model's, because a delegate may format sizes and dates
  // itself. A delegate of another kind cannot be asked this way, so the model's text is used for
  // it.
  static QString Of(QAbstractItemView* view, const QModelIndex& index) {
    auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index));
    if (!delegate) return index.data().toString();
    QStyleOptionViewItem option;
    // The function is declared in QStyledItemDelegate, so the pointer has that class's type even
    // though it is named through DrawnText. It can be called on any such delegate, and being
    // virtual it reaches the override of the delegate actually in use.
    const auto init = &DrawnText::initStyleOption;  // protected, reached through a derived class
    (delegate->*init)(&option, index);
    return option.text;
  }
};

// Reads the row of the only file in a new directory as the view draws it. The content is 13 bytes
// long: 12 visible characters and spaces plus the line break.
TEST(Czech, FileSizesAndDatesInCzech) {
  QtDialogService dialogs;
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("a.c")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("int main(){}\n");
  file.close();
  FileDialogRequest req;
  req.filter = QStringLiteral("Všechny soubory (*.*)|*.*");
  req.fileName = file.fileName();
  QStringList row;
  WithModal([&] { dialogs.OpenFiles(nullptr, req); },
            [&](QWidget* modal) {
              auto* view = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
              ASSERT_NE(view, nullptr);
              QAbstractItemModel* model = view->model();
              // The file system model reads directories in the background, so the row may not be
              // there when the dialog appears. Events are processed for up to ten seconds until it
              // is.
              ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 10000));
              const QModelIndex name = model->index(0, 0, view->rootIndex());
              for (int column = 0; column < 4; ++column) row << DrawnText::Of(view, name.siblingAtColumn(column));
            });
  ASSERT_EQ(row.size(), 4);
  EXPECT_EQ(row[0], QStringLiteral("a.c"));
  // The expected text comes from the default locale, so this shows that the dialog formats as the
  // locale does. The next check makes sure that the result is not English.
  EXPECT_EQ(row[1], QLocale().formattedDataSize(13)) << row.join(" | ").toStdString();
  EXPECT_FALSE(row[1].contains(QStringLiteral("byte"))) << row[1].toStdString();
  EXPECT_EQ(row[3], QLocale().toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
}

// Covers menus that Qt and QScintilla build themselves. They are read without being shown, since
// their actions exist as soon as the menu is created.
TEST(Czech, SystemAndContextMenusShowNoEnglish) {
  QMdiArea area;
  QMdiSubWindow* child = area.addSubWindow(new QWidget);
  QPlainTextEdit console;
  QLineEdit field;
  QsciScintilla editor;
  const std::pair<const char*, QMenu*> menus[] = {
      {"system", child->systemMenu()},
      {"console", console.createStandardContextMenu()},
      {"field", field.createStandardContextMenu()},
      {"editor", editor.createStandardContextMenu()},
  };
  for (const auto& [name, menu] : menus) {
    ASSERT_NE(menu, nullptr) << name;
    const QStringList texts = VisibleTexts(menu);
    EXPECT_GT(texts.size(), 2) << name;
    EXPECT_EQ(EnglishIn(texts), QStringList()) << name << ": " << texts.join(" | ").toStdString();
    // The system menu belongs to its subwindow, which deletes it. The context menus are created
    // for the caller, who has to delete them.
    if (menu != child->systemMenu()) delete menu;
  }
}

}  // namespace
