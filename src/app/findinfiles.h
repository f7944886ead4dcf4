// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace in files: the search on worker threads, its results streaming into the result
// panel, opening a result at its match, and replacing in the files found.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/filesearch.h"
#include "base/regex.h"
#include "toolkit/resultlist.h"

class QTimer;
class TfrmMain;

// What to search for, where, and what to put in its place.
struct TFindInFilesRequest {
  QString text;
  QString folder;                              // empty: the project's files
  QString filter;                              // "*.c;*.h"; empty for every file
  base::RegexFlags flags{false, true, false};  // plain text, any case, not only whole words
  bool replace = false;
  QString replacement;
};

// What a replace in files did.
struct TReplaceReport {
  int files = 0;         // files changed (written, or changed in their windows)
  long replaced = 0;     // matches replaced in them
  QStringList failures;  // "file: why", one for each file left as it was
};

class TFindInFiles : public QObject {
  Q_OBJECT
 public:
  explicit TFindInFiles(TfrmMain* main);
  ~TFindInFiles() override;  // stops a search under way and waits for its threads

  // The regex of a request; false with the message for the user (Czech) when it does not compile.
  static bool Compile(const TFindInFilesRequest& request, base::Regex& regex, QString* error);
  // The files of the main window's project, missing ones left out.
  static std::vector<std::string> ProjectFiles(TfrmMain* main);
  // The texts of the windows whose files were changed and not saved, which the search takes in
  // place of what is on disk, so that it finds what the windows show (and a replace changes).
  static void AddOpenTexts(TfrmMain* main, base::FileSearchOptions& options);
  // The text of a skip for the user.
  static QString SkipText(base::FileSkip why, int sysError);
  // A match as the result list holds it.
  static ResultEntry Entry(const std::string& path, const base::FileSearchMatch& match);

  // Starts a search whose results stream into the panel, which is shown; a search under way is
  // stopped first. False (after telling the user) when the request cannot be searched. With
  // request.replace, the user is asked once the search has ended and the files are then replaced.
  bool Start(const TFindInFilesRequest& request);
  void Stop();
  bool Running() const { return worker.joinable(); }
  ResultPanel* Panel();
  // Milliseconds from Start to the first result shown in the panel (-1 before it).
  qint64 FirstResultMs() const { return firstResultMs; }

  // Opens the entry's file (or shows its window) with the match selected.
  void OpenAt(const ResultEntry& entry);

  // Replaces every match of the regex in the files: open ones in their windows (one undo step each,
  // left modified), the others through the save path, in their own encoding and line ends. A file
  // whose stamp differs from the one given (changed since the search) is left as it is.
  static TReplaceReport ReplaceInFiles(TfrmMain* main, const base::Regex& regex, const QString& replacement,
                                       const std::vector<base::FileSearchResult>& files);

 signals:
  void finished();  // a search started by Start has ended (or was stopped) and its results are shown

 private:
  class Listener;
  void Flush();
  void Finish();
  void UpdateStatus();
  void AskAndReplace();

  TfrmMain* main;
  QPointer<ResultPanel> panel;
  QTimer* progress = nullptr;
  TFindInFilesRequest request;
  std::unique_ptr<base::Regex> regex;
  std::unique_ptr<base::FileSearch> search;
  std::unique_ptr<Listener> listener;
  std::thread worker;
  QElapsedTimer clock;
  qint64 firstResultMs = -1;
  unsigned generation = 0;  // of the last search started

  // Filled by the search's threads, emptied by Flush on the main thread.
  std::mutex mutex;
  QList<ResultEntry> pending;
  bool flushPosted = false;
  std::vector<base::FileSearchResult> files;  // each file with matches, its stamp and its matches' count
  long matchCount = 0;
  int skipCount = 0;
};
