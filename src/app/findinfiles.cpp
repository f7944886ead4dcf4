// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace in files: the worker thread, batches of results to the panel, replacing.
#include "app/findinfiles.h"

#include "app/mainwindow.h"
#include "base/textread.h"
#include "base/textwrite.h"
#include "editor/editorwindow.h"
#include "project/project.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QTreeView>
#include <cstring>
#include <map>

namespace {

// Depth first: the files of all subfolders come before the folder's own. Results are appended to
// out, which is not cleared, and folder must not be null because it is dereferenced at once.
void CollectProjectFiles(const TProjectFolder* folder, std::vector<std::string>& out) {
  for (const TProjectFolder* f = folder->FirstFolder(); f; f = f->NextFolder()) CollectProjectFiles(f, out);
  for (const TProjectFile* f = folder->FirstFile(); f; f = f->NextFile())
    if (!f->Missing()) out.push_back(f->FileName());
}

// Gathers a file's decoded text in one string, because ReplaceAllMatches takes the whole text and
// not pieces.
class StringSink : public base::TextSink {
 public:
  // Only sets memory aside; the text stays empty until the first append.
  void begin(uint64_t size) override { text.reserve(size); }
  void append(const char* utf8, size_t n) override { text.append(utf8, n); }
  // When the reader starts over, the pieces delivered so far must go, or the text would hold its
  // beginning twice.
  void restart() override { text.clear(); }
  std::string text;
};

}  // namespace

// Hands what the search's threads find to the main thread in batches: the first result of a
// batch posts one flush, and whatever comes until it runs goes with it.
class TFindInFiles::Listener : public base::FileSearchListener {
 public:
  explicit Listener(TFindInFiles* owner) : owner(owner) {}

  // Runs on the search's threads. The entries are built before the lock is taken, so the mutex is
  // held only while the shared lists change. A path reported twice, with 3 and then 2 matches,
  // gets one element in files and adds 5 to matchCount.
  void found(base::FileSearchResult&& result) override {
    QList<ResultEntry> entries;
    entries.reserve(qsizetype(result.matches.size()));
    for (const base::FileSearchMatch& m : result.matches) entries.append(Entry(result.path, m));
    std::lock_guard lock(owner->mutex);
    auto [at, fresh] = index.try_emplace(result.path, owner->files.size());
    if (fresh) {
      base::FileSearchResult file;
      // Only path and stamp are kept, which is what ReplaceInFiles needs; the matches themselves
      // go to the panel as entries.
      file.path = result.path;
      file.stamp = result.stamp;
      owner->files.push_back(std::move(file));
    }
    owner->matchCount += long(result.matches.size());
    owner->pending.append(entries);
    post();
  }

  // A skipped file becomes a row of its own with no line set. It raises skipCount but is not put
  // in files, so a replace does not touch it.
  void skipped(const std::string& path, base::FileSkip why, int sysError) override {
    ResultEntry e;
    e.file = QString::fromStdString(path);
    e.text = SkipText(why, sysError);
    std::lock_guard lock(owner->mutex);
    owner->skipCount++;
    owner->pending.append(e);
    post();
  }

 private:
  // The caller must hold owner->mutex, which guards flushPosted. The call has to be queued: Flush
  // takes the same mutex and changes the panel's model, so it must run later and on the owner's
  // thread.
  void post() {
    if (owner->flushPosted) return;
    owner->flushPosted = true;
    QMetaObject::invokeMethod(owner, &TFindInFiles::Flush, Qt::QueuedConnection);
  }
  TFindInFiles* owner;
  std::map<std::string, size_t> index;  // where a file is in owner->files (under owner->mutex)
};

TFindInFiles::TFindInFiles(TfrmMain* main) : QObject(main), main(main) {}

// The join must come before the members are destroyed: the worker uses search and listener, and
// destroying a std::thread that is still joinable ends the program.
TFindInFiles::~TFindInFiles() {
  if (search) search->stop();
  if (worker.joinable()) worker.join();
}

// Fills regex and returns true, or sets *error and returns false; on success *error is left
// untouched. The group check comes last because groupCount needs a compiled expression.
bool TFindInFiles::Compile(const TFindInFilesRequest& request, base::Regex& regex, QString* error) {
  if (request.text.isEmpty()) {
    *error = QStringLiteral("Zadejte hledaný text.");
    return false;
  }
  if (!regex.compile(request.text.toStdString(), request.flags)) {
    *error = QStringLiteral("Chybný regulární výraz (znak %1): %2")
                 .arg(regex.errorOffset() + 1)
                 .arg(QString::fromStdString(regex.errorMessage()));
    return false;
  }
  // A replacement that names group 3 is refused when the expression has only 2 groups, before any
  // file is searched.
  if (request.replace && regex.highestGroup(request.replacement.toStdString()) > regex.groupCount()) {
    *error = QStringLiteral("Náhrada odkazuje na skupinu, kterou výraz nemá.");
    return false;
  }
  return true;
}

std::vector<std::string> TFindInFiles::ProjectFiles(TfrmMain* main) {
  std::vector<std::string> files;
  if (main && main->Project && main->Project->Root()) CollectProjectFiles(main->Project->Root(), files);
  return files;
}

// Runs on the main thread before the worker starts, so the texts are snapshots: what is typed
// during the search is not seen by it.
void TFindInFiles::AddOpenTexts(TfrmMain* main, base::FileSearchOptions& options) {
  if (!main) return;
  for (TEditorForm* ed : main->EditorWindows()) {
    base::FileStamp stamp;
    // A window is passed over when it has no file name, has no unsaved changes, or its file cannot
    // be stamped, since without a stamp there is no key to store its text under.
    if (ed->FileName().isEmpty() || !ed->Modified() || !base::FileStamp::Of(ed->FileName().toStdString(), &stamp))
      continue;
    // The key is device and inode rather than the path, so the window's text is also used when the
    // search reaches the file by another path or a link.
    options.texts[{stamp.dev, stamp.ino}] = ed->Editor()->documentBytes().toStdString();
  }
}

// A sysError of 0 means there is no system message, and the reason stays empty. Only the
// unreadable case shows it.
QString TFindInFiles::SkipText(base::FileSkip why, int sysError) {
  const QString reason = sysError ? QString::fromLocal8Bit(strerror(sysError)) : QString();
  switch (why) {
    case base::FileSkip::Unreadable:
      return QStringLiteral("Přeskočeno, nelze číst: %1").arg(reason);
    case base::FileSkip::NotRegular:
      return QStringLiteral("Přeskočeno, není to obyčejný soubor");
    case base::FileSkip::BrokenLink:
      return QStringLiteral("Přeskočeno, odkaz nikam nevede");
    case base::FileSkip::MatchLimit:
      return QStringLiteral("Přeskočeno, výraz je na tento soubor příliš složitý");
  }
  return {};
}

ResultEntry TFindInFiles::Entry(const std::string& path, const base::FileSearchMatch& m) {
  ResultEntry e;
  e.file = QString::fromStdString(path);
  e.line = m.line;
  e.column = m.column;
  e.length = m.length;
  e.text = QString::fromStdString(m.text);
  e.markAt = m.markAt;
  return e;
}

// Made on first use. The pointer is a QPointer, so if the panel has been destroyed meanwhile, the
// next call makes and connects a new one.
ResultPanel* TFindInFiles::Panel() {
  if (!panel) {
    panel = new ResultPanel(main->Window());
    connect(panel, &ResultPanel::activated, this, &TFindInFiles::OpenAt);
    connect(panel, &ResultPanel::stopRequested, this, &TFindInFiles::Stop);
    main->AddBottomPanel(panel);
  }
  return panel;
}

// The old search is ended before the request is checked, so a refused request still stops it. Its
// results stay in the panel then, because the model and the counts are cleared only after every
// check has passed.
bool TFindInFiles::Start(const TFindInFilesRequest& r) {
  Stop();
  // Waits on the main thread until the old worker is done. Assigning to a std::thread that is
  // still joinable would end the program, and the worker still uses the search and listener
  // replaced below. Its queued calls do not wait for this thread, so the join cannot deadlock on
  // them.
  if (worker.joinable()) worker.join();
  auto compiled = std::make_unique<base::Regex>();
  QString error;
  if (!Compile(r, *compiled, &error)) {
    main->Dialogs().Error(main->Window(), error);
    return false;
  }
  std::vector<std::string> list;
  const std::string folder = QDir::cleanPath(r.folder).toStdString();
  if (r.folder.isEmpty()) {
    list = ProjectFiles(main);
    if (list.empty()) {
      main->Dialogs().Error(main->Window(), QStringLiteral("Projekt nemá žádné soubory."));
      return false;
    }
  } else if (!QFileInfo(r.folder).isDir()) {
    main->Dialogs().Error(main->Window(), QStringLiteral("Složka %1 neexistuje.").arg(r.folder));
    return false;
  }
  request = r;
  // Kept as a member because AskAndReplace needs the same expression after the search has ended.
  regex = std::move(compiled);
  {
    std::lock_guard lock(mutex);
    pending.clear();
    files.clear();
    flushPosted = false;
    matchCount = 0;
    skipCount = 0;
  }
  ResultPanel* p = Panel();
  p->model()->clear();
  p->model()->setBaseFolder(r.folder);
  p->setRunning(true);
  main->ShowBottomPanel(p);
  firstResultMs = -1;
  clock.start();
  base::FileSearchOptions options;
  options.filters = base::SplitFileFilter(r.filter.toStdString());
  AddOpenTexts(main, options);
  search = std::make_unique<base::FileSearch>(*regex, options);
  // A new listener starts with an empty index, matching the files list cleared above. An index
  // kept from the last run would treat its paths as already listed and leave them out of files.
  listener = std::make_unique<Listener>(this);
  if (!progress) {
    progress = new QTimer(this);
    progress->setInterval(100);
    connect(progress, &QTimer::timeout, this, &TFindInFiles::UpdateStatus);
  }
  progress->start();
  UpdateStatus();
  // The worker carries its own run number. If run 1 has queued its end when run 2 starts, the call
  // finds generation at 2 and does nothing; otherwise it would finish run 2 early.
  const unsigned run = ++generation;
  worker = std::thread([this, folder, list, run] {
    // An empty list can only mean a folder search here, since a project without files was refused
    // above.
    if (list.empty())
      search->searchFolder(folder, *listener);
    else
      search->searchFiles(list, *listener);
    // A search started meanwhile has joined this one already: its end is not this one's.
    QMetaObject::invokeMethod(
        this,
        [this, run] {
          if (run == generation) Finish();
        },
        Qt::QueuedConnection);
  });
  return true;
}

// Only asks the search to stop and returns at once. The end arrives through Finish as usual, or
// Start and the destructor join the worker themselves.
void TFindInFiles::Stop() {
  if (search) search->stop();
}

void TFindInFiles::Flush() {
  QList<ResultEntry> batch;
  {
    std::lock_guard lock(mutex);
    // The swap and the reset of flushPosted share one lock. A result that comes later therefore
    // posts a new flush and is not left waiting in pending. The model is filled after the lock is
    // released, so the search's threads are not held up by the panel.
    batch.swap(pending);
    flushPosted = false;
  }
  // An empty batch is normal: an earlier flush, or the one made by Finish, may already have taken
  // everything.
  if (batch.isEmpty() || !panel) return;
  panel->model()->append(batch);
  if (firstResultMs < 0) firstResultMs = clock.elapsed();
}

// Called by the progress timer while the search's threads are still adding, so the counts are
// copied under the lock and the text is put together outside it.
void TFindInFiles::UpdateStatus() {
  if (!panel || !search) return;
  long found;
  size_t fileCount;
  {
    std::lock_guard lock(mutex);
    found = matchCount;
    fileCount = files.size();
  }
  panel->setStatus(QStringLiteral("Hledám „%1“ … prohledáno souborů: %2, nalezeno: %3 v %4 souborech")
                       .arg(request.text)
                       .arg(search->filesSearched())
                       .arg(found)
                       .arg(fileCount));
}

void TFindInFiles::Finish() {
  // After the join no search thread is left, so the counts and files are read below without the
  // mutex. The thread may already have been joined by a Start that then refused its request, hence
  // the test.
  if (worker.joinable()) worker.join();
  if (progress) progress->stop();
  // The last results must be in the model before AskAndReplace, which counts the matches of each
  // file from the panel's rows.
  Flush();
  const bool stopped = search->wasStopped();
  if (panel) {
    panel->setRunning(false);
    // Counts after their nouns, so that every number reads right in Czech.
    QString text = QStringLiteral("%1 „%2“: výskytů %3, souborů s výskytem %4, prohledáno souborů: %5")
                       .arg(stopped ? QStringLiteral("Zastaveno, hledáno") : QStringLiteral("Hledáno"))
                       .arg(request.text)
                       .arg(matchCount)
                       .arg(files.size())
                       .arg(search->filesSearched());
    if (skipCount) text += QStringLiteral(", přeskočeno: %1").arg(skipCount);
    panel->setStatus(text);
  }
  // A stopped search has seen only part of the files, so it never leads to a replace. The finished
  // signal comes after the question and the replacing.
  if (request.replace && !stopped && !files.empty()) AskAndReplace();
  emit finished();
}

void TFindInFiles::AskAndReplace() {
  // The matches are in the panel; the question names the files and how many in each.
  std::map<QString, int> counts;
  // Rows without a line number, such as those of skipped files, are not counted as matches.
  for (int i = 0; i < panel->model()->count(); ++i)
    if (panel->model()->entry(i).line > 0) counts[panel->model()->entry(i).file]++;
  QString text = QStringLiteral("Nahradit výskyty „%2“ textem „%3“ (výskytů %1, souborů %4)?\n")
                     .arg(matchCount)
                     .arg(request.text, request.replacement)
                     .arg(files.size());
  int shown = 0;
  for (const auto& [file, n] : counts) {
    // Names at most 15 files: with 15 there is no closing line, with 20 the sixteenth turn adds it
    // and ends the loop.
    if (++shown > 15) {
      text += QStringLiteral("\n… a další");
      break;
    }
    text += QStringLiteral("\n%1: %2").arg(panel->model()->shownFile(file)).arg(n);
  }
  const int answer = main->Dialogs().Choice(main->Window(), text, DlgIcon::Question,
                                            {QStringLiteral("Nahradit"), QStringLiteral("Storno")}, 0, 1);
  if (answer != 0) return;
  const TReplaceReport report = ReplaceInFiles(main, *regex, request.replacement, files);
  QString done = QStringLiteral("Nahrazeno výskytů: %1, souborů: %2.").arg(report.replaced).arg(report.files);
  if (!report.failures.isEmpty())
    done += QStringLiteral("\n\nNezměněné soubory:\n") + report.failures.join(QLatin1Char('\n'));
  // The status takes only the first line, the totals; the failures go one by one to the console
  // and together into the dialog.
  panel->setStatus(done.section(QLatin1Char('\n'), 0, 0));
  for (const QString& f : report.failures) main->ConsoleAddLine(f);
  if (report.failures.isEmpty())
    main->Dialogs().Info(main->Window(), done);
  else
    main->Dialogs().Error(main->Window(), done);
}

void TFindInFiles::OpenAt(const ResultEntry& e) {
  if (e.line <= 0) return;
  bool loaded = false;
  TEditorForm* ed = main->FindEditor(e.file);
  if (ed)
    main->ActivateEditor(ed);
  else
    ed = main->OpenFile(e.file, &loaded);
  if (!ed || ed->LoadFailed()) return;
  // The caret goes to the start of the match first, and the selection is then extended from there:
  // column 5 and length 3 select from column 5 to column 8.
  ed->MoveCaret(e.column, e.line);
  EditCommandData to;
  to.point = QPoint(e.column + e.length, e.line);
  ed->Editor()->CommandProcessor(ecSelGotoXY, 0, to);
  ed->Editor()->setFocus();
}

// Matches are looked for again in the current text; the positions found by the search are not
// used. In an open window the number replaced can therefore differ from the number in the
// question. A failure is noted and the loop goes on with the next file.
TReplaceReport TFindInFiles::ReplaceInFiles(TfrmMain* main, const base::Regex& regex, const QString& replacement,
                                            const std::vector<base::FileSearchResult>& found) {
  TReplaceReport report;
  const std::string by = replacement.toStdString();
  for (const base::FileSearchResult& file : found) {
    const QString name = QString::fromStdString(file.path);
    auto fail = [&](const QString& why) { report.failures << QStringLiteral("%1: %2").arg(name, why); };
    std::string out;
    if (TEditorForm* ed = main ? main->FindEditor(name) : nullptr) {
      // An open file changes in its window, as one undo step, and is saved by the user.
      const QByteArray text = ed->Editor()->documentBytes();
      // A negative count means the expression was too complex for this text, and 0 that nothing
      // matches any more; in both cases the window is left alone.
      const long n = base::ReplaceAllMatches(regex, text.toStdString(), by, out);
      if (n < 0) {
        fail(QStringLiteral("výraz je příliš složitý"));
      } else if (n > 0) {
        EditGroup group(ed->Editor());
        ed->Editor()->replaceText(QByteArray::fromStdString(out));
        report.files++;
        report.replaced += n;
      }
      continue;
    }
    base::FileStamp now;
    // Tested before reading too, so a file already known to have changed is neither read nor
    // matched.
    if (!base::FileStamp::Of(file.path, &now) || !(now == file.stamp)) {
      fail(QStringLiteral("soubor se od hledání změnil"));
      continue;
    }
    StringSink sink;
    const base::ReadResult read = base::ReadTextFile(file.path, sink);
    if (read.error != base::ReadError::None) {
      fail(QStringLiteral("nelze přečíst"));
      continue;
    }
    const long n = base::ReplaceAllMatches(regex, sink.text, by, out);
    if (n < 0) {
      fail(QStringLiteral("výraz je příliš složitý"));
      continue;
    }
    if (n == 0) continue;
    // Read again just before the write: a change meanwhile leaves the file as it is.
    if (!base::FileStamp::Of(file.path, &now) || !(now == file.stamp)) {
      fail(QStringLiteral("soubor se od hledání změnil"));
      continue;
    }
    // The format found by the read is handed to the write, which keeps the file's encoding; text
    // that does not fit it is reported as unfit.
    const base::WriteResult written = base::WriteTextFile(file.path, out.data(), out.size(), read.format);
    if (written.unfit) {
      fail(QStringLiteral("nový text se do kódování souboru nevejde"));
    } else if (!written.ok) {
      fail(QStringLiteral("nelze zapsat: %1")
               .arg(written.sysError ? QString::fromLocal8Bit(strerror(written.sysError)) : QString()));
    } else {
      report.files++;
      report.replaced += n;
    }
  }
  return report;
}
