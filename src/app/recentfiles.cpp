// SPDX-License-Identifier: GPL-3.0-or-later
// Recently opened files and projects.
#include "app/recentfiles.h"

#include "app/mainwindow.h"
#include "app/userfolders.h"
#include "base/savefile.h"
#include "toolkit/dialogservice.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

// Keeps a list of paths, newest first, in a file of the user's data folder and shows it as
// numbered items in a menu. A change to the list only marks it as waiting; the file is written
// once when the event loop next runs, or at the latest by the destructor. The menu part holds on
// to the list it is given, so the list has to outlive it, and rebuilds its items each time the
// menu opens. Choosing an item opens the path, or drops it from the list if the file is gone.
TRecentList::TRecentList(QString name) : name(std::move(name)) {}

// Writes a change whose timer has not fired yet.
TRecentList::~TRecentList() { SaveNow(); }

// Several changes in one go cost one write: the first starts the timer, the others find `waiting`
// set. Batch mode leaves the user's list alone.
void TRecentList::Changed() {
  if (TfrmMain::BatchMode || waiting) return;
  waiting = true;
  QTimer::singleShot(0, &saver, [this] { SaveNow(); });
}

void TRecentList::SaveNow() {
  if (!waiting) return;
  waiting = false;
  Save();
}

QString TRecentList::FilePath() const { return UserDataFolder() + QLatin1Char('/') + name; }

// One path a line, UTF-8; a path holding a line break is not kept.
void TRecentList::Load() {
  // A file that cannot be opened leaves the list empty. Blank lines, such as the piece after the
  // last line break, and repeated paths are skipped, and the first Max paths are kept.
  items.clear();
  QFile f(FilePath());
  if (!f.open(QIODevice::ReadOnly)) return;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QString path = QString::fromUtf8(line);
    if (!path.isEmpty() && !items.contains(path) && items.size() < Max) items << path;
  }
}

void TRecentList::Save() const {
  if (TfrmMain::BatchMode || !MakePrivateUserFolder(UserDataFolder())) return;
  QByteArray text;
  for (const QString& path : items) text += path.toUtf8() + '\n';
  // A list that cannot be kept is no reason to bother the user.
  base::SaveText(QFile::encodeName(FilePath()).toStdString(), text.toStdString());
}

void TRecentList::Add(const QString& path) {
  // Made absolute, so the entry still holds when the working folder changes.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (absolute.contains(QLatin1Char('\n'))) return;
  // Removing before prepending moves a known path to the front instead of listing it twice.
  items.removeAll(absolute);
  items.prepend(absolute);
  while (items.size() > Max) items.removeLast();
  Changed();
}

void TRecentList::Remove(const QString& path) {
  if (items.removeAll(path)) Changed();
}

TRecentMenu::TRecentMenu(TRecentList& list, QMenu* menu, QAction* before, std::function<void(const QString&)> open,
                         QObject* parent)
    : QObject(parent), list(list), menu(menu), before(before), open(std::move(open)) {
  connect(menu, &QMenu::aboutToShow, this, &TRecentMenu::Refresh);
}

void TRecentMenu::Refresh() {
  if (!menu) return;
  // The user may have chosen nothing or the menu may have deleted an item itself; the pointer is
  // null then, and deleting null does nothing.
  for (const QPointer<QAction>& a : actions) delete a.data();  // a deleted action leaves the menu by itself
  actions.clear();
  if (list.Items().isEmpty()) return;
  // With a null position insertAction appends, so the items go to the end of the menu if `before`
  // is gone.
  QAction* at = before && menu->actions().contains(before) ? before.data() : nullptr;
  auto* separator = new QAction(menu);
  separator->setSeparator(true);
  menu->insertAction(at, separator);
  actions << separator;
  int n = 0;
  for (const QString& path : list.Items()) {
    ++n;
    // &1 … &9, then 1&0: each item has its own accelerator.
    const QString number = n < 10 ? QStringLiteral("&%1").arg(n) : QStringLiteral("1&0");
    QString shown = path;
    // A single & would mark an accelerator: "R&D.txt" has to become "R&&D.txt" to be shown as it
    // is.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* a = new QAction(number + QLatin1Char(' ') + shown, menu);
    a->setStatusTip(path);
    connect(a, &QAction::triggered, this, [this, path] { Choose(path); });
    menu->insertAction(at, a);
    actions << a;
  }
  if (at) {  // keep the items apart from what follows them
    auto* after = new QAction(menu);
    after->setSeparator(true);
    menu->insertAction(at, after);
    actions << after;
  }
}

// Only the paths' items, without the separators around them.
QList<QAction*> TRecentMenu::Actions() const {
  QList<QAction*> out;
  for (const QPointer<QAction>& a : actions)
    if (a && !a->isSeparator()) out << a;
  return out;
}

void TRecentMenu::Choose(const QString& path) {
  // Checked on choosing, since the file may have gone after the menu was built. A folder does not
  // count as a file.
  if (!QFileInfo(path).isFile()) {
    list.Remove(path);
    DialogService::Current().Error(qobject_cast<QWidget*>(parent()),
                                   QStringLiteral("Soubor '%1' už neexistuje, byl odebrán ze seznamu.").arg(path));
    Refresh();
    return;
  }
  open(path);
}
