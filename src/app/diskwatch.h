// SPDX-License-Identifier: GPL-3.0-or-later
// Files changed on disk by other programs: what each editor window read, the watcher, and the
// questions asked when a file changed, went away or is about to be overwritten.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QElapsedTimer>
#include <sys/types.h>

class QFileSystemWatcher;
class QTimer;
class TEditorForm;
class TfrmMain;

// What a file looked like when it was read or written: enough to tell that another program
// changed, replaced or removed it since.
struct TDiskStamp {
  bool exists = false;
  bool regular = false;
  dev_t dev = 0;
  ino_t ino = 0;
  qint64 size = 0;
  qint64 mtimeNs = 0;

  static TDiskStamp Of(const QString& path);
  bool operator==(const TDiskStamp&) const = default;
};

class TDiskWatch : public QObject {
  Q_OBJECT
public:
  explicit TDiskWatch(TfrmMain* main);
  ~TDiskWatch() override;
  // The watch of this main window, made on first use.
  static TDiskWatch* Of(TfrmMain* main);

  // Starts watching an editor window's file after it was loaded: what is on disk now is what the
  // window read.
  void Track(TEditorForm* editor);
  // Called first by every save of editor to path. False when the file changed on disk since it was
  // read or last saved and the user will not overwrite it (batch runs never overwrite such a file).
  bool BeforeSave(TEditorForm* editor, const QString& path);
  // Called after a successful save: what is on disk now is the window's text.
  void Saved(TEditorForm* editor, const QString& path);

  enum class Outcome { Unchanged, Reloaded, Kept, Gone, NotRegular, Deferred };
  // Compares the window's file with what it read. ask: put the question now (else a change is
  // only noted, and asked when the window is next activated; a file that went away still marks
  // the window modified at once). One question per change: an answered change is not asked again.
  Outcome Check(TEditorForm* editor, bool ask = true);
  // Every window: the active one asked, the others noted (the main window was activated).
  void CheckAll();
  // Handles the files the watcher reported since the last call (normally run by a short timer).
  void CheckReported();
  // True when a change was noted for the window but not yet asked.
  bool Pending(TEditorForm* editor) const;
  // Number of paths the file-system watcher holds (files and their folders).
  int WatchedPaths() const;
  // Reads the file again into the window, keeping the caret's line and the scroll position as far
  // as the new text allows. False (window text untouched) when the file cannot be read.
  bool Reload(TEditorForm* editor);

  // How long the watcher's reports are collected before the files are checked, and the longest
  // a stream of reports about one file can put a check off.
  static constexpr int SettleMs = 250;
  static constexpr int MaxDelayMs = 2000;

private:
  struct Entry {
    QString name;      // the window's file name, as shown in messages
    QString watched;   // the normalised path that is watched
    TDiskStamp read;   // what the window read or wrote last
    TDiskStamp told;   // the last change the user was asked or told about
    bool pending = false;
    bool asking = false;
  };
  void Bind(TEditorForm* editor, const QString& name);
  void Watch(const QString& path);
  void Unwatch(const QString& path);
  void Forget(TEditorForm* editor);
  void Reported(const QString& path);
  bool Ask(TEditorForm* editor, const QString& text);
  void Tell(TEditorForm* editor, const QString& text);

  TfrmMain* main;
  QFileSystemWatcher* watcher;
  QTimer* settle;
  QElapsedTimer firstReport;
  QHash<TEditorForm*, Entry> entries;
  QHash<QString, int> watchCount;  // path -> number of windows that need it
  QSet<QString> reported;
};
