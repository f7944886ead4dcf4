// Help window: the HTML help built into the program, with its contents and its index of functions.
#pragma once

#include <QWidget>

class QTextBrowser;
class QToolButton;

class THelpViewer : public QWidget {
  Q_OBJECT
public:
  explicit THelpViewer(QWidget* parent = nullptr);

  static QUrl ContentsUrl();  // qrc:/help/index.html
  static QUrl IndexUrl();     // qrc:/help/functions.html

  void ShowContents();
  void ShowIndex();
  QTextBrowser* Browser() const { return browser; }

private:
  void ShowPage(const QUrl& url);
  QTextBrowser* browser = nullptr;
};
