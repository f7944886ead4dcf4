// SPDX-License-Identifier: GPL-3.0-or-later
// Recently opened files and projects: kept between runs, listed numbered in a menu.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;

// The last ten paths, most recent first, kept in a file of the user's state folder.
class TRecentList {
public:
  static constexpr int Max = 10;
  // `name` is the file in the state folder ("recent-files"); nothing is read until Load.
  explicit TRecentList(QString name);
  // Writes what is still waiting.
  ~TRecentList();

  const QStringList& Items() const { return items; }
  void Load();
  // Puts the path (made absolute) first; the list is saved unless this is a batch run, at the
  // next turn of the event loop, once for all the changes of the same turn (500 files named on the
  // command line make one write, not 500).
  void Add(const QString& path);
  void Remove(const QString& path);
  QString FilePath() const;
  // Writes a change that waits for the event loop now.
  void SaveNow();

 private:
  void Changed();
  void Save() const;
  QString name;
  QStringList items;
  QObject saver;  // the context of the waiting write: it goes with the list
  bool waiting = false;
};

// Shows a recent list at the end of a menu (before `before`, when given) each time the menu opens:
// "&1 path" … "1&0 path". Choosing an item whose file is gone says so and drops it from the list;
// any other is handed to `open`.
class TRecentMenu : public QObject {
public:
  TRecentMenu(TRecentList& list, QMenu* menu, QAction* before, std::function<void(const QString&)> open,
              QObject* parent);
  // Rebuilds the items (the menu does it itself when it opens).
  void Refresh();
  // The items now in the menu.
  QList<QAction*> Actions() const;

private:
  void Choose(const QString& path);
  TRecentList& list;
  QPointer<QMenu> menu;
  QPointer<QAction> before;
  std::function<void(const QString&)> open;
  QList<QPointer<QAction>> actions;  // the items and the separators around them
};
