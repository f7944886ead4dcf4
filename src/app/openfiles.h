// SPDX-License-Identifier: GPL-3.0-or-later
// The files of the open editor windows, by identity: finding the window of a file without asking
// the disk about every other window's file.
#pragma once

#include "toolkit/fileidentity.h"

#include <QHash>
#include <QObject>
#include <QString>

class TEditorForm;
class TfrmMain;

class TOpenFiles : public QObject {
 public:
  explicit TOpenFiles(TfrmMain* main);
  // The index of this main window, made on first use.
  static TOpenFiles* Of(TfrmMain* main);

  // A window joins when it is put into the document area and leaves when it is destroyed.
  void Add(TEditorForm* editor);
  // The window's file was written, or changed on disk: what its name leads to is taken again.
  void Refresh(TEditorForm* editor);
  // The window showing the file `name` leads to, or null. One stat of `name` and, when no window
  // has its inode, its normalised path: a file another program replaced under a window (a new
  // inode the watcher has not reported yet) is still found by its place. A window whose name
  // changed since it was last seen is looked at again, and a window found by inode is checked on
  // disk, so a hard link that a save broke does not stand for the other name.
  TEditorForm* Find(const QString& name);

 private:
  struct Known {
    QString name;  // the file name the identity was taken for
    TFileIdentity id;
    QString normal;  // NormalPath(name)
  };
  Known& Current(TEditorForm* editor, Known& known);
  QHash<TEditorForm*, Known> known;
};
