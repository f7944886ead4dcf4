// SPDX-License-Identifier: GPL-3.0-or-later
// Help window.
#include "toolkit/helpviewer.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QIcon>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// Builds a window with four buttons above a text browser and steers that browser through help
// pages held in the program's resources. ShowContents, ShowIndex and ShowTopic pick a URL and go
// through ShowPage, which loads it, scrolls and brings the window forward. Links and the back and
// forward buttons bypass ShowPage, so the browser's sourceChanged signal leads them to
// ScrollToFragment too. LoadResources has to run before a page or the index names are read.
THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Nápověda Wox"));
  resize(720, 560);

  browser = new QTextBrowser;
  browser->setOpenExternalLinks(true);
  browser->setSearchPaths({QStringLiteral(":/help")});
  // A section link puts its heading at the top, also near the page's end.
  connect(browser, &QTextBrowser::sourceChanged, this, &THelpViewer::ScrollToFragment);

  auto tool = [this](const QString& text, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setIcon(style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
  };
  QToolButton* back = tool(QStringLiteral("Zpět"), QStyle::SP_ArrowBack);
  QToolButton* forward = tool(QStringLiteral("Vpřed"), QStyle::SP_ArrowForward);
  QToolButton* contents = tool(QStringLiteral("Obsah"), QStyle::SP_DirHomeIcon);
  QToolButton* index = tool(QStringLiteral("Rejstřík"), QStyle::SP_FileDialogDetailedView);
  // There is no history yet; from here on the browser's availability signals switch both buttons.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QToolButton::clicked, browser, &QTextBrowser::backward);
  connect(forward, &QToolButton::clicked, browser, &QTextBrowser::forward);
  connect(browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
  connect(browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
  connect(contents, &QToolButton::clicked, this, &THelpViewer::ShowContents);
  connect(index, &QToolButton::clicked, this, &THelpViewer::ShowIndex);

  auto* bar = new QHBoxLayout;
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addWidget(contents);
  bar->addWidget(index);
  bar->addStretch();
  // Installed on the window, this layout makes the parentless buttons and browser its children, so
  // the window deletes them.
  auto* all = new QVBoxLayout(this);
  all->addLayout(bar);
  all->addWidget(browser);
}

QUrl THelpViewer::ContentsUrl() { return QUrl(QStringLiteral("qrc:/help/index.html")); }
QUrl THelpViewer::IndexUrl() { return QUrl(QStringLiteral("qrc:/help/functions.html")); }

void THelpViewer::ShowContents() { ShowPage(ContentsUrl()); }
void THelpViewer::ShowIndex() { ShowPage(IndexUrl()); }

void THelpViewer::ShowPage(const QUrl& url) {
  browser->setSource(url);
  ScrollToFragment(browser->source());
  show();
  raise();
  activateWindow();
}

namespace {

// The names the index has an entry for, read once from the help itself.
const QSet<QString>& IndexNames() {
  // Filled on the first call and kept for the rest of the run: if the page cannot be opened then,
  // the set stays empty and ShowTopic always falls back to the plain index.
  static const QSet<QString> names = [] {
    QSet<QString> out;
    QFile f(QStringLiteral(":/help/functions.html"));
    if (f.open(QIODevice::ReadOnly)) {
      const QString html = QString::fromUtf8(f.readAll());
      static const QRegularExpression name(QStringLiteral("name=\"([^\"]+)\""));
      for (auto m = name.globalMatch(html); m.hasNext();) out.insert(m.next().captured(1));
    }
    return out;
  }();
  return names;
}

bool IsNameChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('?') ||
         c == QLatin1Char('*');
}

}  // namespace

QString THelpViewer::TopicAt(const QString& line, int column) {
  int at = std::clamp(column, 0, int(line.size()));
  // A caret just behind a name still means that name: in "(foo bar)" column 4 is the space, so at
  // steps back to 3 and the result is "foo". The size test comes first because line[at] is out of
  // range at the line's end.
  if ((at == line.size() || !IsNameChar(line[at])) && at > 0 && IsNameChar(line[at - 1])) --at;
  if (at >= line.size() || !IsNameChar(line[at])) return {};
  int start = at, end = at;
  while (start > 0 && IsNameChar(line[start - 1])) --start;
  while (end < line.size() && IsNameChar(line[end])) ++end;
  return line.mid(start, end - start);
}

void THelpViewer::ShowTopic(const QString& word) {
  QUrl url = IndexUrl();
  // Names are compared exactly as the page spells them, so only anchors written in lower case can
  // match.
  const QString name = word.toLower();
  if (IndexNames().contains(name)) url.setFragment(name);
  ShowPage(url);
}

THelpViewer* THelpViewer::Find() {
  // Hidden windows are listed too, so a viewer that was closed but not deleted is found again.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* viewer = qobject_cast<THelpViewer*>(w)) return viewer;
  return nullptr;
}

// QTextBrowser scrolls an anchor only as far as the page goes, so a heading near the end
// stays low: a bottom margin of one window height lets every heading reach the top.
void THelpViewer::ScrollToFragment(const QUrl& url) {
  QTextDocument* doc = browser->document();
  QTextFrameFormat root = doc->rootFrame()->frameFormat();
  const int room = browser->viewport()->height();
  // The margin only grows: after a window 500 pixels high shrinks to 400, it stays 500, which is
  // still enough.
  if (root.bottomMargin() < room) {
    root.setBottomMargin(room);
    doc->rootFrame()->setFrameFormat(root);
  }
  // Scrolling comes after the margin, which extends the range the scroll bar can reach.
  if (url.hasFragment()) browser->scrollToAnchor(url.fragment());
}

void THelpViewer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Outside any namespace, as the resource's initialiser is.
void THelpViewer::LoadResources() { Q_INIT_RESOURCE(help); }
