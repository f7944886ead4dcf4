// SPDX-License-Identifier: GPL-3.0-or-later
// Script functions of find and replace in files: app-find-in-files and app-replace-in-files.
#include "app/appfunctions_args.h"

#include "app/findinfiles.h"
#include "app/mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace appapi {
namespace {

TfrmMain* Main(void* context) { return static_cast<TfrmMain*>(context); }

// The options list: the symbols case, word and regex, and a string, the file-name filter.
// False after the message when it holds anything else.
bool ParseOptions(const char* function, const LISP_Ref& options, TFindInFilesRequest& request) {
  request.flags = {false, true, false};
  if (options.get() != LISP_NIL && options->type != LISP_CONS) {
    LISP_Error(QStringLiteral("%1 musi mit jako posledni parametr seznam voleb!").arg(function).toUtf8().constData());
    return false;
  }
  for (LISP_Object* o = options.get(); o != LISP_NIL && o->type == LISP_CONS; o = o->link.cdr) {
    LISP_Object* item = o->data.car;
    const QString name = item->type == LISP_SYMBOL ? QString::fromUtf8(item->data.text) : QString();
    if (item->type == LISP_STRING)
      request.filter = QString::fromUtf8(item->data.text);
    else if (name == QLatin1String("case"))
      request.flags.caseless = false;
    else if (name == QLatin1String("word"))
      request.flags.word = true;
    else if (name == QLatin1String("regex"))
      request.flags.regex = true;
    else {
      LISP_Error(QStringLiteral("%1 nezna volbu %2!")
                     .arg(QLatin1String(function), QString::fromStdString(LISP_ToString(item)))
                     .toUtf8()
                     .constData());
      return false;
    }
  }
  return true;
}

// Collects every match; skipped files become console lines.
class Collector : public base::FileSearchListener {
 public:
  void found(base::FileSearchResult&& r) override {
    std::lock_guard lock(mutex);
    results.push_back(std::move(r));
  }
  void skipped(const std::string& path, base::FileSkip why, int sysError) override {
    std::lock_guard lock(mutex);
    skips << QStringLiteral("%1: %2").arg(QString::fromStdString(path), TFindInFiles::SkipText(why, sysError));
  }
  std::mutex mutex;
  std::vector<base::FileSearchResult> results;
  QStringList skips;
};

// Checks TEXT, FOLDER and OPTIONS (the values at text, text + 1, text + 2 of values), searches
// and leaves what it found, sorted by file, in `found`. False when the call gives no value.
bool Search(const char* function, TfrmMain* main, LISP_Ref* values, TFindInFilesRequest& request, base::Regex& regex,
            std::vector<base::FileSearchResult>& found) {
  if (!IsString(values[0])) {
    LISP_Error(QStringLiteral("%1 musi mit jako prvni parametr retezec!").arg(function).toUtf8().constData());
    return false;
  }
  request.text = Text(values[0]);
  if (values[1].get() != LISP_NIL && !IsString(values[1])) {
    LISP_Error(QStringLiteral("%1 musi mit jako slozku retezec nebo nil!").arg(function).toUtf8().constData());
    return false;
  }
  request.folder = values[1].get() == LISP_NIL ? QString() : Text(values[1]);
  if (!ParseOptions(function, values[2], request)) return false;
  QString error;
  if (!TFindInFiles::Compile(request, regex, &error)) {
    LISP_Error(QStringLiteral("%1: %2").arg(function, error).toUtf8().constData());
    return false;
  }
  if (!request.folder.isEmpty() && !QFileInfo(request.folder).isDir()) {
    LISP_Error(QStringLiteral("%1: slozka %2 neexistuje!").arg(function, request.folder).toUtf8().constData());
    return false;
  }
  const std::vector<std::string> files =
      request.folder.isEmpty() ? TFindInFiles::ProjectFiles(main) : std::vector<std::string>{};
  if (request.folder.isEmpty() && files.empty()) return true;  // an empty project: nothing found

  base::FileSearchOptions options;
  options.filters = base::SplitFileFilter(request.filter.toStdString());
  TFindInFiles::AddOpenTexts(main, options);
  base::FileSearch search(regex, options);
  Collector collector;
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool done = false;
  const std::string folder = QDir::cleanPath(request.folder).toStdString();
  // The search runs beside the script, which waits for it and lets the window repaint meanwhile;
  // a stop of the script stops the search.
  std::thread worker([&] {
    if (files.empty())
      search.searchFolder(folder, collector);
    else
      search.searchFiles(files, collector);
    std::lock_guard lock(doneMutex);
    done = true;
    doneSignal.notify_all();
  });
  bool interrupted = false;
  for (;;) {
    std::unique_lock lock(doneMutex);
    if (doneSignal.wait_for(lock, std::chrono::milliseconds(30), [&] { return done; })) break;
    lock.unlock();
    if (!interrupted && LISP_CheckInterruptNow()) {
      interrupted = true;
      search.stop();
    }
  }
  worker.join();
  if (interrupted) return false;
  collector.skips.sort();
  if (main && !collector.skips.isEmpty()) {
    main->BeginConsoleBatch();
    for (const QString& s : collector.skips) main->ConsoleAddLine(s);
    main->EndConsoleBatch();
  }
  found = std::move(collector.results);
  // A large file may come in several parts, in order; files in the order of their names.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return true;
}

// (app-find-in-files TEXT FOLDER OPTIONS): (("file" line column "line text") ...)
LISP_Object* AppFindInFiles(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref values[3];
  if (!EvalArgs(interp, args, 3, "App-find-in-files musi mit tri parametry!", values)) return nullptr;
  TFindInFilesRequest request;
  base::Regex regex;
  std::vector<base::FileSearchResult> found;
  if (!Search("App-find-in-files", Main(context), values, request, regex, found)) return nullptr;
  if (!Main(context)) return LISP_NIL;
  LISP_Object* list = LISP_NIL;
  for (auto file = found.rbegin(); file != found.rend(); ++file) {
    for (auto m = file->matches.rbegin(); m != file->matches.rend(); ++m) {
      LISP_Object* entry = LISP_ConsTake(
          LISP_MakeString(file->path.c_str()),
          LISP_ConsTake(
              LISP_MakeNumber(m->line),
              LISP_ConsTake(LISP_MakeNumber(m->column), LISP_ConsTake(LISP_MakeString(m->text.c_str()), LISP_NIL))));
      list = LISP_ConsTake(entry, list);  // releases what was built when anything failed
      if (!list) return nullptr;
    }
  }
  return list;
}

// (app-replace-in-files TEXT REPLACEMENT FOLDER OPTIONS): the number of replacements.
LISP_Object* AppReplaceInFiles(LISP_Interpreter* interp, LISP_Object* args, void* context) {
  LISP_Ref values[4];
  if (!EvalArgs(interp, args, 4, "App-replace-in-files musi mit ctyri parametry!", values)) return nullptr;
  if (IsString(values[0]) && !IsString(values[1])) {
    LISP_Error("App-replace-in-files musi mit jako druhy parametr retezec!");
    return nullptr;
  }
  TFindInFilesRequest request;
  request.replace = true;
  request.replacement = Text(values[1]);
  LISP_Ref search[3] = {values[0], values[2], values[3]};
  base::Regex regex;
  std::vector<base::FileSearchResult> found;
  if (!Search("App-replace-in-files", Main(context), search, request, regex, found)) return nullptr;
  if (!Main(context)) return LISP_NIL;
  const TReplaceReport report = TFindInFiles::ReplaceInFiles(Main(context), regex, request.replacement, found);
  for (const QString& f : report.failures) Main(context)->ConsoleAddLine(f);
  return LISP_MakeNumber(int32_t(std::min<long>(report.replaced, INT32_MAX)));
}

}  // namespace

void AddFindInFilesFunctions(BuiltinList& list, TfrmMain* main) {
  AddBuiltins(list, main, {{"app-find-in-files", AppFindInFiles}, {"app-replace-in-files", AppReplaceInFiles}});
}

}  // namespace appapi
