// SPDX-License-Identifier: GPL-3.0-or-later
// Files changed on disk by other programs: stamps, the watcher, the reload and overwrite questions.
#include "app/diskwatch.h"

#include "app/mainwindow.h"
#include "app/openfiles.h"
#include "editor/editorwindow.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"
#include "toolkit/fileidentity.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <sys/stat.h>
#include <utility>

TDiskStamp TDiskStamp::Of(const QString& path) {
  TDiskStamp s;
  struct stat st;
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
  s.exists = true;
  s.regular = S_ISREG(st.st_mode);
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

namespace {
QString Folder(const QString& path) { return QFileInfo(path).absolutePath(); }
}  // namespace

TDiskWatch::TDiskWatch(TfrmMain* main) : QObject(main), main(main) {
  setObjectName(QStringLiteral("DiskWatch"));
  watcher = new QFileSystemWatcher(this);
  settle = new QTimer(this);
  settle->setSingleShot(true);
  connect(settle, &QTimer::timeout, this, &TDiskWatch::CheckReported);
  connect(watcher, &QFileSystemWatcher::fileChanged, this, &TDiskWatch::Reported);
  connect(watcher, &QFileSystemWatcher::directoryChanged, this, &TDiskWatch::Reported);
  // Coming back from another program is when its changes are usually found.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) QTimer::singleShot(0, this, &TDiskWatch::CheckAll);
  });
}

TDiskWatch::~TDiskWatch() = default;

TDiskWatch* TDiskWatch::Of(TfrmMain* main) {
  if (!main) return nullptr;
  if (auto* w = main->findChild<TDiskWatch*>(QStringLiteral("DiskWatch"), Qt::FindDirectChildrenOnly)) return w;
  return new TDiskWatch(main);
}

// ---------------------------------------------------------------- windows and paths

void TDiskWatch::Track(TEditorForm* editor) {
  if (editor && !editor->FileName().isEmpty()) Bind(editor, editor->FileName());
}

void TDiskWatch::Bind(TEditorForm* editor, const QString& name) {
  const bool known = entries.contains(editor);
  Entry& e = entries[editor];
  if (!e.watched.isEmpty()) Unwatch(e.watched);
  e.name = name;
  e.watched = NormalPath(name);
  e.read = e.told = TDiskStamp::Of(e.watched);
  e.pending = false;
  Watch(e.watched);
  if (known) return;
  connect(editor, &QObject::destroyed, this, [this, editor] { Forget(editor); });
  // A window brought to the front checks its file; after the event that activated it, so that no
  // question opens in the middle of switching windows.
  const QPointer<TEditorForm> p(editor);
  connect(editor, &TEditorForm::activeChanged, this, [this, p](bool active) {
    if (!active) return;
    QTimer::singleShot(0, this, [this, p] {
      if (p) Check(p, true);
    });
  });
}

void TDiskWatch::Forget(TEditorForm* editor) {
  auto it = entries.find(editor);
  if (it == entries.end()) return;
  Unwatch(it->watched);
  entries.erase(it);
}

void TDiskWatch::Watch(const QString& path) {
  for (const QString& p : {path, Folder(path)}) {
    if (watchCount[p]++ == 0 && QFileInfo::exists(p)) watcher->addPath(p);
  }
}

void TDiskWatch::Unwatch(const QString& path) {
  for (const QString& p : {path, Folder(path)}) {
    auto it = watchCount.find(p);
    if (it == watchCount.end()) continue;
    if (--*it > 0) continue;
    watchCount.erase(it);
    watcher->removePath(p);
  }
}

int TDiskWatch::WatchedPaths() const { return int(watcher->files().size() + watcher->directories().size()); }

bool TDiskWatch::Pending(TEditorForm* editor) const {
  auto it = entries.find(editor);
  return it != entries.end() && it->pending;
}

// A burst of reports (a build, a program writing a file a thousand times a second) becomes one
// check: the timer waits until the reports settle, but never longer than MaxDelayMs.
void TDiskWatch::Reported(const QString& path) {
  reported.insert(path);
  if (!settle->isActive()) firstReport.start();
  const qint64 waited = firstReport.elapsed();
  if (waited >= MaxDelayMs) {
    if (!settle->isActive()) settle->start(0);
    return;
  }
  settle->start(int(qMin<qint64>(SettleMs, MaxDelayMs - waited)));
}

void TDiskWatch::CheckReported() {
  const QSet<QString> paths = std::exchange(reported, {});
  TEditorForm* active = main->ActiveEditor();
  const bool appActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
  for (TEditorForm* ed : entries.keys()) {
    auto it = entries.find(ed);
    if (it == entries.end()) continue;  // closed by an earlier question's answer
    const QString watched = it->watched;
    if (!paths.contains(watched) && !paths.contains(Folder(watched))) continue;
    // A file replaced by renaming another over it is no longer watched: watch the new one.
    if (QFileInfo::exists(watched) && !watcher->files().contains(watched)) watcher->addPath(watched);
    if (QFileInfo::exists(Folder(watched)) && !watcher->directories().contains(Folder(watched)))
      watcher->addPath(Folder(watched));
    // Only the window in front asks; the others ask when they are activated.
    Check(ed, ed == active && appActive);
  }
}

void TDiskWatch::CheckAll() {
  TEditorForm* active = main->ActiveEditor();
  for (TEditorForm* ed : entries.keys())
    if (entries.contains(ed) && ed != active) Check(ed, false);
  if (active && entries.contains(active)) Check(active, true);
}

// ---------------------------------------------------------------- checks and questions

bool TDiskWatch::Ask(TEditorForm* editor, const QString& text) {
  return main->Dialogs().Message(editor, text, DlgIcon::Question, DlgButtons::YesNo) == DlgAnswer::Yes;
}

void TDiskWatch::Tell(TEditorForm* editor, const QString& text) {
  main->Dialogs().Message(editor, text, DlgIcon::Warning, DlgButtons::Ok);
}

TDiskWatch::Outcome TDiskWatch::Check(TEditorForm* editor, bool ask) {
  auto it = entries.find(editor);
  if (it == entries.end() || it->asking) return Outcome::Unchanged;
  const TDiskStamp now = TDiskStamp::Of(it->watched);
  if (now == it->read) {
    it->pending = false;
    return Outcome::Unchanged;
  }
  // Whatever the answer, the name may lead to another file now.
  TOpenFiles::Of(main)->Refresh(editor);
  if (now == it->told) return Outcome::Unchanged;  // this change was answered already
  const QString name = it->name;
  const bool batch = TfrmMain::BatchMode;

  if (!now.exists || !now.regular) {
    // The window holds the only copy of the text now: closing must ask.
    editor->SetModified(true);
    if (!ask && !batch) {
      it->pending = true;
      return Outcome::Deferred;
    }
    it->told = now;
    it->pending = false;
    const Outcome outcome = now.exists ? Outcome::NotRegular : Outcome::Gone;
    if (batch) {
      main->ConsoleAddLine(now.exists ? QStringLiteral("Soubor '%1' byl nahrazen něčím, co není soubor; text v okně zůstává").arg(name)
                                      : QStringLiteral("Soubor '%1' byl smazán nebo přejmenován; text v okně zůstává").arg(name));
      return outcome;
    }
    it->asking = true;
    const QPointer<TEditorForm> guard(editor);
    Tell(editor, now.exists ? QStringLiteral("Soubor '%1' byl nahrazen složkou nebo jiným objektem, který není "
                                             "obyčejný soubor.\nText zůstává v okně.").arg(name)
                            : QStringLiteral("Soubor '%1' byl smazán nebo přejmenován jiným programem.\nText zůstává "
                                             "v okně; uložením soubor znovu vytvoříte.").arg(name));
    if (guard && entries.contains(editor)) entries[editor].asking = false;
    return outcome;
  }

  // Changed by another program.
  if (batch) {
    it->told = now;
    it->pending = false;
    main->ConsoleAddLine(QStringLiteral("Soubor '%1' byl změněn jiným programem; text v okně zůstává").arg(name));
    return Outcome::Kept;
  }
  if (!ask) {
    it->pending = true;
    return Outcome::Deferred;
  }
  it->told = now;
  it->pending = false;
  it->asking = true;
  const QPointer<TEditorForm> guard(editor);
  bool reload;
  if (editor->Modified()) {
    // The safe answer, keeping the window's text, is the default one.
    reload = !Ask(editor, QStringLiteral("Soubor '%1' byl změněn jiným programem, ale v okně jsou neuložené "
                                         "změny.\nChcete ponechat text okna? (Ne: soubor se znovu načte a změny "
                                         "v okně se ztratí.)").arg(name));
  } else {
    reload = Ask(editor, QStringLiteral("Soubor '%1' byl změněn jiným programem.\nChcete ho znovu načíst?").arg(name));
  }
  if (!guard || !entries.contains(editor)) return Outcome::Kept;
  entries[editor].asking = false;
  if (reload && Reload(editor)) return Outcome::Reloaded;
  return Outcome::Kept;
}

bool TDiskWatch::Reload(TEditorForm* editor) {
  auto it = entries.find(editor);
  if (it == entries.end()) return false;
  const QString name = it->name;
  const TDiskStamp before = TDiskStamp::Of(it->watched);
  EditComponent* c = editor->Editor();
  if (!before.regular) return false;  // a folder or a pipe is never read into the window
  const long line = c->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                     c->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
  const long top = c->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
  // A failed read empties the component: keep the text to put it back.
  const long length = c->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const QByteArray old(reinterpret_cast<const char*>(c->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER)),
                       length);
  const bool wasModified = editor->Modified();
  if (!c->loadFile(name).ok) {
    c->SendScintilla(QsciScintillaBase::SCI_SETTEXT, old.constData());
    editor->SetModified(wasModified);
    main->Dialogs().Error(editor, QStringLiteral("Soubor '%1' se nepodařilo znovu načíst; text v okně zůstává.").arg(name));
    return false;
  }
  const long lines = c->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  c->SendScintilla(QsciScintillaBase::SCI_GOTOLINE, qMin(line, lines - 1));
  c->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, top);
  editor->UpdateCaretPanel();
  it = entries.find(editor);
  if (it != entries.end()) it->read = it->told = before;
  main->ConsoleAddLine(QStringLiteral("Znovu načten soubor '%1'").arg(name));
  return true;
}

// ---------------------------------------------------------------- saving

bool TDiskWatch::BeforeSave(TEditorForm* editor, const QString& path) {
  auto it = entries.find(editor);
  if (it == entries.end() || !SameFile(path, it->name)) return true;  // a new file, or another one
  const TDiskStamp now = TDiskStamp::Of(it->watched);
  // Gone (written anew) or no regular file (refused by the save itself): nothing to lose here.
  if (now == it->read || !now.exists || !now.regular) return true;
  const QString name = it->name;
  if (TfrmMain::BatchMode) {
    main->ConsoleAddLine(QStringLiteral("Soubor '%1' byl mezitím změněn jiným programem; neuložen").arg(name));
    return false;
  }
  it->told = now;
  it->asking = true;
  const QPointer<TEditorForm> guard(editor);
  const bool overwrite = Ask(editor, QStringLiteral("Soubor '%1' byl od načtení nebo posledního uložení změněn jiným "
                                                    "programem.\nChcete ho přesto přepsat?").arg(name));
  if (guard && entries.contains(editor)) entries[editor].asking = false;
  if (!overwrite) main->ConsoleAddLine(QStringLiteral("Soubor '%1' nebyl uložen").arg(name));
  return overwrite;
}

// Under a new name too (an untitled window saved for the first time, or Save As).
void TDiskWatch::Saved(TEditorForm* editor, const QString& path) {
  if (editor && !path.isEmpty()) Bind(editor, path);
}
