// SPDX-License-Identifier: GPL-3.0-or-later
// Help routes: context help from the editor, the options dialog's help, Esc, section links.
#include "apptest.h"

#include "options/options.h"
#include "options/optionsform.h"
#include "toolkit/editcomponent.h"
#include "toolkit/helpviewer.h"

#include <QAbstractTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

using HelpTest = AppTest;

TEST(HelpTopic, NameAroundTheColumn) {
  const struct {
    const char* line;
    int column;
    const char* topic;
  } cases[] = {
      {"(editor-get-name)", 3, "editor-get-name"}, {"(editor-get-name)", 16, "editor-get-name"},
      {"(setq x 1)", 1, "setq"},                    {"(null? x)", 4, "null?"},
      {"(a  b)", 3, ""},                            {"", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(THelpViewer::TopicAt(QString::fromUtf8(c.line), c.column), QString::fromUtf8(c.topic))
        << c.line << " @" << c.column;
}

// Ctrl+F1 in an editor opens the index at the function under the caret (command 490 still
// reaches the command hook); an unknown word opens the index itself.
TEST_F(HelpTest, CtrlF1OpensTheHelpOfTheNameAtTheCaret) {
  Start();
  TEditorForm* ed = EditorWith("h.lsp", "(editor-get-name)\n(frobnicate)\n");
  ed->MoveCaret(5, 1);
  QApplication::setActiveWindow(w);
  ed->Editor()->setFocus();
  QTest::keyClick(ed->Editor(), Qt::Key_F1, Qt::ControlModifier);
  ASSERT_TRUE(w->HelpViewer->isVisible());
  EXPECT_EQ(w->HelpViewer->Browser()->source().fragment(), "editor-get-name");
  EXPECT_EQ(w->HelpViewer->Browser()->source().adjusted(QUrl::RemoveFragment), THelpViewer::IndexUrl());

  ed->MoveCaret(3, 2);
  ed->Editor()->CommandProcessor(ecContextHelp);
  EXPECT_EQ(w->HelpViewer->Browser()->source(), THelpViewer::IndexUrl());

  // Esc closes the help window.
  QTest::keyClick(w->HelpViewer->Browser(), Qt::Key_Escape);
  EXPECT_FALSE(w->HelpViewer->isVisible());
}

// The options dialog's help button opens the options' section, its heading at the top of the
// window, also for the last section of the page.
TEST_F(HelpTest, OptionsHelpButtonOpensItsSectionAtTheTop) {
  Start();
  TOptionsFrm& dlg = w->Options->OptionsDialog();
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
  dlg.btnHelp->click();
  ASSERT_TRUE(w->HelpViewer->isVisible());
  QTextBrowser* b = w->HelpViewer->Browser();
  EXPECT_EQ(b->source().fragment(), "nastaveni");

  for (const char* section : {"nastaveni", "davka"}) {
    SCOPED_TRACE(section);
    w->HelpViewer->ShowPage(QUrl(QStringLiteral("qrc:/help/index.html#%1").arg(QLatin1String(section))));
    QApplication::processEvents();
    const QString heading = section == QLatin1String("davka") ? "Dávkový režim" : "Nastavení a výchozí hodnoty";
    QTextBlock block = b->document()->begin();
    while (block.isValid() && !(block.text() == heading && block.blockFormat().headingLevel() == 2)) block = block.next();
    ASSERT_TRUE(block.isValid());
    const int top = int(b->document()->documentLayout()->blockBoundingRect(block).top());
    EXPECT_NEAR(b->verticalScrollBar()->value(), top, 4);
  }
}

}  // namespace
