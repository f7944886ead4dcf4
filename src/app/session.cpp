// SPDX-License-Identifier: GPL-3.0-or-later
// The session written at exit and reopened at the next start.
#include "app/session.h"

#include "app/mainwindow.h"
#include "app/userfolders.h"
#include "base/savefile.h"
#include "editor/editorwindow.h"
#include "project/projectcommands.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

// Keeps the open files, their window places and the project in a tab-separated text file between
// runs. SaveSession collects the state through SessionOf and hands it to WriteSession;
// RestoreSession reads it back with ReadSession and reopens the files in batches through Step,
// which applies each window's settings and ends in Finish. A Restore object carries the work from
// one event loop turn to the next. The weak pointer to it lets a save in the middle of a restore
// find the files still waiting.
const char Header[] =
    "# Relace editoru Wox, zapsaná při ukončení: projekt, aktivní okno a pro každé okno\n"
    "# soubor ŘÁDEK SLOUPEC PRVNÍ-VIDITELNÝ ZVÝRAZŇOVÁNÍ X Y ŠÍŘKA VÝŠKA STAV CESTA (odděleno tabulátory).\n";

// The names editor-set-highlighter takes.
const struct {
  // These names are written to the session file and looked up again on reading, so renaming one
  // makes older files lose that highlighter.
  const char* name;
  THighlighterKind kind;
} Highlighters[] = {
    {"none", THighlighterKind::None}, {"c++", THighlighterKind::C},     {"pascal", THighlighterKind::Pascal},
    {"html", THighlighterKind::HTML}, {"lisp", THighlighterKind::LISP},
};

QString HighlighterName(THighlighterKind kind) {
  for (const auto& h : Highlighters)
    if (h.kind == kind) return QString::fromLatin1(h.name);
  return QStringLiteral("none");
}

// Leaves kind untouched when the name is unknown, so the caller may use it only after a true
// result.
bool HighlighterOf(const QString& name, THighlighterKind& kind) {
  for (const auto& h : Highlighters)
    if (name == QLatin1String(h.name)) {
      kind = h.kind;
      return true;
    }
  return false;
}

// The three words must match those ReadSession accepts; it drops a window line with any other
// state.
const char* StateName(TSessionWindow::State s) {
  switch (s) {
    case TSessionWindow::State::Maximized:
      return "max";
    case TSessionWindow::State::Minimized:
      return "min";
    case TSessionWindow::State::Normal:
      break;
  }
  return "normal";
}

// Files of the session that could not be opened again, for the one message at the end.
struct Skipped {
  QStringList gone, folders;
};

// The rest of a restore, run some files at a time.
struct Restore {
  // Goes null when the window is destroyed, and is also cleared by SaveSession; either way the
  // next Step stops.
  QPointer<TfrmMain> main;
  TSession session;
  // Index of the first window not yet tried; everything from here on is still waiting.
  int next = 0;
  QList<QPointer<TEditorForm>> opened;  // by the session's index, null where skipped
  Skipped skipped;
  std::function<void()> done;
};

// With 60 files the turns take 25, 25 and 10, and the event loop runs between them.
constexpr int FilesPerTurn = 25;

// The restore under way, if any: an exit in the middle of it keeps the files not yet reopened.
std::weak_ptr<Restore> running;

void Apply(TfrmMain& main, TEditorForm* ed, const TSessionWindow& w) {
  THighlighterKind kind;
  if (HighlighterOf(w.highlighter, kind) && kind != ed->Highlighter()) ed->SetHighlighter(kind);
  if (QMdiSubWindow* sw = ed->SubWindow()) {
    // A window saved maximised or minimised has an empty place, stored as 0 0 0 0. That reads back
    // as an invalid rectangle, so the geometry is left alone.
    if (w.place.isValid() && main.MdiArea()->viewMode() == QMdiArea::SubWindowView) sw->setGeometry(w.place);
    // Only the active child is ever maximised (the area maximises each child it activates while
    // one is): that one is maximised at the end.
    if (w.state == TSessionWindow::State::Minimized) sw->showMinimized();
  }
  ed->MoveCaret(std::max(w.column, 1), std::clamp(w.line, 1, std::max(ed->LineCount(), 1)));
  // Comes after the caret move, which can itself scroll the view.
  ed->Editor()->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, (unsigned long)std::max(w.top, 0));
}

void Finish(Restore& r) {
  TfrmMain& main = *r.main;
  if (r.session.active >= 0 && r.session.active < r.opened.size())
    if (TEditorForm* ed = r.opened[r.session.active]) {
      main.ActivateEditor(ed);
      if (r.session.windows[r.session.active].state == TSessionWindow::State::Maximized && ed->SubWindow())
        ed->SubWindow()->showMaximized();
    }
  QStringList lines;
  for (const QString& p : r.skipped.gone) lines << QStringLiteral("%1 (nenalezen)").arg(p);
  for (const QString& p : r.skipped.folders) lines << QStringLiteral("%1 (je to složka)").arg(p);
  if (lines.isEmpty()) return;
  for (const QString& line : lines) main.ConsoleAddLine(QStringLiteral("Relace: soubor nelze otevřít: ") + line);
  // One box however many: the first ones named, the console holds them all.
  constexpr int Shown = 15;
  // With 20 failures the box names 15 and adds a line for the other 5.
  QStringList shown = lines.mid(0, Shown);
  if (lines.size() > Shown) shown << QStringLiteral("… a dalších %1").arg(lines.size() - Shown);
  main.Dialogs().Message(&main,
                         QStringLiteral("Některé soubory poslední relace nelze znovu otevřít:\n") + shown.join('\n'),
                         DlgIcon::Warning, DlgButtons::Ok);
}

// The shared pointer is taken by value and copied into the timer's lambda, which keeps the Restore
// alive between turns. After the last turn no copy is left and the weak pointer expires.
void Step(std::shared_ptr<Restore> r) {
  // A restore cut short here never calls done.
  if (!r->main) return;
  TfrmMain& main = *r->main;
  for (int n = 0; n < FilesPerTurn && r->next < r->session.windows.size(); ++n) {
    // The index moves on before the file is opened, so a session saved while the opening is under
    // way does not count this file as still waiting.
    const TSessionWindow& w = r->session.windows[r->next++];
    const QFileInfo info(w.path);
    TEditorForm* ed = nullptr;
    if (!info.exists())
      r->skipped.gone << w.path;
    else if (info.isDir())
      r->skipped.folders << w.path;
    else if ((ed = main.OpenFile(w.path)) && main.EditorWindows().contains(ed) && !ed->LoadFailed())
      Apply(main, ed, w);  // the open hooks may have closed it
    // Skipped files get an entry too, so positions match the session's: if file 0 is missing,
    // active index 2 still finds the third window.
    r->opened << QPointer<TEditorForm>(ed);
  }
  if (r->next < r->session.windows.size())
    QTimer::singleShot(0, &main, [r] { Step(r); });
  else {
    Finish(*r);
    if (r->done) r->done();
  }
}

}  // namespace

QString SessionPath() { return UserDataFolder() + QStringLiteral("/session"); }

TSession SessionOf(TfrmMain& main) {
  TSession s;
  if (TProjectCommands* project = TProjectCommands::Of(&main); project && project->Project())
    s.project = QFile::decodeName(project->Project()->FileName().c_str());
  QList<QMdiSubWindow*> order = main.MdiArea()->subWindowList(QMdiArea::CreationOrder);
  QMdiSubWindow* active = main.MdiArea()->currentSubWindow();
  for (QMdiSubWindow* sw : order) {
    auto* ed = qobject_cast<TEditorForm*>(sw->widget());
    if (!ed || ed->FileName().isEmpty() || ed->LoadFailed()) continue;
    TSessionWindow w;
    // Absolute, so that the next start finds the file from any working directory.
    w.path = QFileInfo(ed->FileName()).absoluteFilePath();
    w.line = ed->CaretY();
    w.column = ed->CaretX();
    w.top = int(ed->Editor()->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    w.highlighter = HighlighterName(ed->Highlighter());
    w.state = sw->isMinimized()   ? TSessionWindow::State::Minimized
              : sw->isMaximized() ? TSessionWindow::State::Maximized
                                  : TSessionWindow::State::Normal;
    // The area keeps a maximised or minimised child's normal place to itself: no place then.
    if (w.state == TSessionWindow::State::Normal) w.place = sw->geometry();
    // Taken before the append, so the size is the index this window is about to get. When the
    // active window was skipped above, no index is set.
    if (sw == active) s.active = int(s.windows.size());
    s.windows << w;
  }
  return s;
}

bool WriteSession(const TSession& session, const QString& path) {
  QByteArray text = Header;
  if (!session.project.isEmpty() && !session.project.contains('\n'))
    text += "projekt\t" + session.project.toUtf8() + '\n';
  // Windows left out shift the later ones, so the active index is counted anew: with three
  // windows, the second unwritable and the third active, 1 is written instead of 2.
  int active = -1, index = 0;
  QByteArray files;
  for (int i = 0; i < session.windows.size(); ++i) {
    const TSessionWindow& w = session.windows[i];
    if (w.path.isEmpty() || w.path.contains('\n')) continue;  // a name no line can hold
    if (i == session.active) active = index;
    ++index;
    const QRect& p = w.place;
    files += QStringLiteral("soubor\t%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t")
                 .arg(w.line)
                 .arg(w.column)
                 .arg(w.top)
                 .arg(w.highlighter)
                 .arg(p.x())
                 .arg(p.y())
                 .arg(p.width())
                 .arg(p.height())
                 .arg(QLatin1String(StateName(w.state)))
                 .toUtf8() +
             w.path.toUtf8() + '\n';
  }
  if (active >= 0) text += "aktivni\t" + QByteArray::number(active) + '\n';
  text += files;
  return base::SaveText(QFile::encodeName(path).toStdString(), text.toStdString());
}

TSession ReadSession(const QString& path) {
  TSession s;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return s;
  int active = -1;
  // Header lines and the empty piece after the last line break match none of the prefixes and fall
  // through.
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw);
    if (line.startsWith(QLatin1String("projekt\t"))) s.project = line.mid(8);
    if (line.startsWith(QLatin1String("aktivni\t"))) active = line.mid(8).toInt();
    if (!line.startsWith(QLatin1String("soubor\t"))) continue;
    // The path last: it may hold tabs itself.
    const QStringList f = line.split('\t');
    // The keyword, nine fields and at least one piece of path make 11.
    if (f.size() < 11) continue;
    bool ok = true;
    int n[7];
    // Positions of the numeric fields; 4 is the highlighter and 9 the state.
    const int at[7] = {1, 2, 3, 5, 6, 7, 8};
    for (int i = 0; i < 7 && ok; ++i) n[i] = f[at[i]].toInt(&ok);
    const QString state = f[9];
    // When a number fails to parse, the rest of n is unset, so the line must be dropped before n
    // is read.
    if (!ok || (state != "normal" && state != "max" && state != "min")) continue;
    TSessionWindow w;
    w.line = n[0];
    w.column = n[1];
    w.top = n[2];
    w.highlighter = f[4];
    w.place = QRect(n[3], n[4], n[5], n[6]);
    w.state = state == "max"   ? TSessionWindow::State::Maximized
              : state == "min" ? TSessionWindow::State::Minimized
                               : TSessionWindow::State::Normal;
    // A tab in the path split it into further pieces; joining them from index 10 on restores it.
    w.path = f.mid(10).join('\t');
    if (w.path.isEmpty()) continue;
    s.windows << w;
  }
  // Checked only now, because the active line precedes the window lines and the count is not known
  // until all are read.
  if (active >= 0 && active < s.windows.size()) s.active = active;
  return s;
}

void SaveSession(TfrmMain& main) {
  if (TfrmMain::BatchMode || !MakePrivateUserFolder(UserDataFolder())) return;
  TSession session = SessionOf(main);
  if (std::shared_ptr<Restore> r = running.lock(); r && r->main == &main) {
    // After one turn of a 60-file restore, the 35 files not yet tried are added. They go at the
    // end, so the active index from SessionOf stays right.
    session.windows += r->session.windows.mid(r->next);
    r->main = nullptr;  // the window is closing: nothing more opens in it
  }
  WriteSession(session, SessionPath());
}

void RestoreSession(TfrmMain& main, std::function<void()> done) {
  if (TfrmMain::BatchMode) {
    if (done) done();
    return;
  }
  auto r = std::make_shared<Restore>();
  r->main = &main;
  r->done = std::move(done);
  running = r;
  r->session = ReadSession(SessionPath());
  if (!r->session.project.isEmpty()) {
    const QFileInfo info(r->session.project);
    if (!info.exists())
      r->skipped.gone << r->session.project;
    else if (info.isDir())
      r->skipped.folders << r->session.project;
    else if (TProjectCommands* project = TProjectCommands::Of(&main))
      project->OpenProject(r->session.project);
  }
  // The first batch runs directly, so with 25 files or fewer done is called before this function
  // returns. An empty session goes straight to Finish.
  Step(r);
}
