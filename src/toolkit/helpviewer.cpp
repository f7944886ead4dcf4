// Help window.
#include "toolkit/helpviewer.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Nápověda Wox"));
  resize(720, 560);

  browser = new QTextBrowser;
  browser->setOpenExternalLinks(true);
  browser->setSearchPaths({QStringLiteral(":/help")});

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
  show();
  raise();
  activateWindow();
}
