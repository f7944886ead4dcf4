// SPDX-License-Identifier: GPL-3.0-or-later
// Code that comes with files: the rules, the question and the console lines.
#include "toolkit/codetrust.h"

#include "toolkit/dialogservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As the rest of the user's state: $XDG_DATA_HOME/wox, a relative value ignored.
QString UserDataFolder() {
  // qEnvironmentVariable gives an empty string for an unset variable, so unset, empty and relative
  // values all end at the folder under the home directory.
  const QString value = qEnvironmentVariable("XDG_DATA_HOME");
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return value + QStringLiteral("/wox");
  return QDir::homePath() + QStringLiteral("/.local/share/wox");
}

// How much of the code the question shows.
constexpr int ShownLines = 12;
constexpr int ShownLineLength = 160;

QString Excerpt(const QString& code) {
  QStringList lines = code.split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  // Decided after the blank lines at the end are gone: twelve lines closed by a line feed split
  // into thirteen entries, lose the empty last one and get no ellipsis, while thirteen lines with
  // text show twelve and the ellipsis.
  const bool more = lines.size() > ShownLines;
  if (more) lines = lines.mid(0, ShownLines);
  for (QString& line : lines)
    if (line.size() > ShownLineLength) line = line.left(ShownLineLength) + QStringLiteral("…");
  if (more) lines << QStringLiteral("…");
  return lines.join(QLatin1Char('\n'));
}

// "Start-up skript '…'" or "Kód projektu '…'": the subject of every line about the code.
QString Subject(const TCodeOrigin& origin) {
  const QString path = QFile::decodeName(origin.canonical);
  return origin.kind == TCodeOrigin::Project ? QStringLiteral("Kód projektu '%1'").arg(path)
                                             : QStringLiteral("Start-up skript '%1'").arg(path);
}

}  // namespace

// Fills only canonical, owner and mode; kind, name, digest and code are left as the caller set
// them. All system calls come before the first assignment, so origin is untouched when false is
// returned.
bool ReadCodeOrigin(int fd, TCodeOrigin& origin) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX + 1];
  const ssize_t n = readlink(link, target, PATH_MAX);
  if (n <= 0) return false;
  // readlink puts no terminating zero after the target, hence the explicit length.
  origin.canonical = QByteArray(target, n);
  origin.owner = st.st_uid;
  origin.mode = st.st_mode;
  return true;
}

// realpath follows symbolic links but needs the whole path to exist. The fallback works on the
// text alone: "/a/x/../b" becomes "/a/b" with no link followed.
QByteArray CanonicalPath(const QString& name) {
  const QByteArray encoded = QFile::encodeName(name);
  if (char* real = realpath(encoded.constData(), nullptr)) {
    // Copied first, because the buffer that realpath allocated has to be freed here.
    QByteArray out(real);
    std::free(real);
    return out;
  }
  return QFile::encodeName(QDir::cleanPath(QFileInfo(name).absoluteFilePath()));
}

// Root's files pass the owner test but still have to pass the mode test. Mode 0644 gives no
// reason; 0664 has the group's write bit and gives one.
QString CodeUnsafeReason(uid_t owner, mode_t mode) {
  if (owner != geteuid() && owner != 0) return QStringLiteral("soubor patří jinému uživateli");
  if (mode & (S_IWGRP | S_IWOTH)) return QStringLiteral("do souboru smějí zapisovat i jiní uživatelé");
  return {};
}

TCodeTrust& TCodeTrust::Current() {
  static TCodeTrust trust;
  return trust;
}

TCodeTrust::TCodeTrust() : store(UserDataFolder()) {}

void TCodeTrust::UseFolder(const QString& folder) {
  store = TTrustStore(folder.isEmpty() ? UserDataFolder() : folder);  // the same object: Store() stays valid
  // A problem of the new folder's database is told even when its text equals the last one told.
  reportedProblem.clear();
}

// Ends by choosing the user's data folder again, so a folder set with UseFolder before this call
// does not survive it; call UseFolder after Attach.
void TCodeTrust::Attach(QWidget* w, bool canAsk, std::function<void(const QString&)> consoleLine) {
  window = w;
  interactive = canAsk;
  recordSaves = canAsk;
  console = std::move(consoleLine);
  reportedProblem.clear();
  // The folder may have changed since the last window (tests give each run its own).
  UseFolder({});
}

void TCodeTrust::Detach(QWidget* w) {
  // A window that is no longer the attached one must not take the console and the questions away
  // from the one that replaced it.
  if (window != w) return;
  window = nullptr;
  interactive = false;
  recordSaves = true;
  console = nullptr;
}

void TCodeTrust::Tell(const QString& line) {
  if (console) {
    console(line);
    return;
  }
  const QByteArray text = line.toUtf8();
  std::fprintf(stderr, "%s\n", text.constData());
}

bool TCodeTrust::StoreUsable() {
  if (store.Load() == TTrustStore::State::Usable) return true;
  const QString problem = store.Problem();
  // Compared by text: another problem gets its own line, the same one stays quiet until Attach or
  // UseFolder clears the memory of it.
  if (problem != reportedProblem) Tell(problem + QStringLiteral(" Nepoužije se a nic se do něj nezapíše."));
  reportedProblem = problem;
  return false;
}

// The order matters: owner and mode are judged before the database is consulted, so a trusted
// digest cannot outweigh them, and the question comes last, when the database has neither allowed
// nor denied the code.
bool TCodeTrust::MayRun(const TCodeOrigin& origin) {
  const QString subject = Subject(origin);
  const QString unsafe = CodeUnsafeReason(origin.owner, origin.mode);
  if (!unsafe.isEmpty()) {
    Tell(QStringLiteral("%1 se nespustí: %2.").arg(subject, unsafe));
    return false;
  }
  // An unusable database does not end the decision. The result is kept to skip the writes below;
  // the look-up and the question still take place.
  const bool usable = StoreUsable();
  const TTrustStore::Verdict verdict = store.Lookup(origin.canonical, origin.digest);
  if (verdict == TTrustStore::Verdict::Trusted) return true;
  if (verdict == TTrustStore::Verdict::Denied) {
    Tell(QStringLiteral("%1 se nespouští: je mezi soubory, které se spouštět nemají (vyjme jej odtud wox --untrust).")
             .arg(subject));
    return false;
  }
  const bool changed = verdict == TTrustStore::Verdict::Changed;
  if (!interactive) {
    const QString why = changed ? QStringLiteral("od chvíle, kdy jste mu důvěřovali, se změnil (důvěru zapíše wox --trust)")
                                : QStringLiteral("není mezi důvěryhodnými (zapíše jej mezi ně wox --trust)");
    Tell(QStringLiteral("%1 se nespustil: %2.").arg(subject, why));
    return false;
  }
  const int answer = Ask(origin, changed);
  QString error;
  if (answer == RunAndTrust) {
    // A failed write is only told. The answer holds for this run, and true is returned either way.
    if (usable && !store.Trust(origin.canonical, origin.digest, &error))
      Tell(QStringLiteral("Důvěru nelze zapsat: %1").arg(error));
    return true;
  }
  if (answer == Never) {
    // Stays false also when the database is unusable. StoreUsable has dealt with reporting that,
    // so only a failed write gets the error line, and the closing line promises a lasting refusal
    // just when one was written.
    const bool recorded = usable && store.Deny(origin.canonical, &error);
    if (usable && !recorded) Tell(QStringLiteral("Volbu nelze zapsat: %1").arg(error));
    Tell(recorded ? QStringLiteral("%1 se nespustil a spouštět se nebude.").arg(subject)
                  : QStringLiteral("%1 se nespustil.").arg(subject));
    return false;
  }
  // Nothing is written for this answer, so the next MayRun decides afresh.
  Tell(QStringLiteral("%1 se nespustil.").arg(subject));
  return false;
}

int TCodeTrust::Ask(const TCodeOrigin& origin, bool changed) {
  const QString path = QFile::decodeName(origin.canonical);
  QString text = origin.kind == TCodeOrigin::Project
                     ? QStringLiteral("Projekt '%1' obsahuje kód, který se spouští po otevření a po uložení projektu.")
                     : QStringLiteral("Aktuální složka má start-up skript '%1'.");
  // The path goes in before the excerpt is appended; a "%1" inside the shown code would otherwise
  // be replaced too.
  text = text.arg(path);
  text += changed ? QStringLiteral(" Od chvíle, kdy jste mu důvěřovali, se změnil.")
                  : QStringLiteral(" Zatím není mezi důvěryhodnými.");
  text += QStringLiteral("\n\n") + Excerpt(origin.code) +
          QStringLiteral("\n\nSpouštějte jen kód, o kterém víte, odkud pochází a co dělá.");
  // The position of a label is the answer's number, so this order has to match enum Answer: 0
  // runs, 1 skips, 2 denies.
  const QStringList labels{QStringLiteral("&Spustit a důvěřovat"), QStringLiteral("&Tentokrát nespouštět"),
                           QStringLiteral("&Nikdy nespouštět")};
  // Asked while the main window is being built (the start-up script): the box stands on its own.
  QWidget* parent = qobject_cast<QWidget*>(window.data());
  if (parent && !parent->isVisible()) parent = nullptr;
  const int answer = DialogService::Current().Choice(parent, text, DlgIcon::Warning, labels, NotThisTime, NotThisTime);
  // A result outside 0 to 2, such as -1, counts as NotThisTime and so never runs the code.
  return answer >= RunAndTrust && answer <= Never ? answer : NotThisTime;
}

void TCodeTrust::RecordWritten(const QByteArray& canonical, const QByteArray& digest) {
  // With recordSaves off the database is not even loaded.
  if (!recordSaves || !StoreUsable()) return;
  if (store.Lookup(canonical, digest) == TTrustStore::Verdict::Trusted) return;
  QString error;
  if (!store.Trust(canonical, digest, &error)) Tell(QStringLiteral("Důvěru nelze zapsat: %1").arg(error));
}

QByteArray ReadCodeContent(FILE* file) {
  QByteArray bytes;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, qsizetype(n));
  // Besides going back to the start, rewind clears the end-of-file mark left by the loop.
  std::rewind(file);
  return bytes;
}
