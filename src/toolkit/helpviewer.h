// SPDX-License-Identifier: GPL-3.0-or-later
// Help window: the HTML help built into the program, with its contents and its index of functions.
#pragma once

#include <QWidget>

class QTextBrowser;
class QToolButton;

class THelpViewer : public QWidget {
  Q_OBJECT
public:
  explicit THelpViewer(QWidget* parent = nullptr);

  // The help pages compiled into the program (help/help.qrc, built into this library): call
  // once before anything reads them.
  static void LoadResources();

  static QUrl ContentsUrl();  // qrc:/help/index.html
  static QUrl IndexUrl();     // qrc:/help/functions.html

  void ShowContents();
  void ShowIndex();
  // Context help: the index entry of the function or form named `word`, else the index.
  void ShowTopic(const QString& word);
  // A page of the help, with or without a section: "index.html#nastaveni".
  void ShowPage(const QUrl& url);

  // The name a context-help request means: the run of name characters (letters, digits, "-",
  // "_", "?", "*") around a 0-based column of a line, else the one ending just before it.
  static QString TopicAt(const QString& line, int column);
  // The help window of the application, if one was made.
  static THelpViewer* Find();
  QTextBrowser* Browser() const { return browser; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void ScrollToFragment(const QUrl& url);
  QTextBrowser* browser = nullptr;
};
