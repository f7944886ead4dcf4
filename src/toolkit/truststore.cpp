// SPDX-License-Identifier: GPL-3.0-or-later
// The trust database: reading, checking and writing the file of trusted paths and digests.
#include "toolkit/truststore.h"

#include "base/privatefolder.h"
#include "base/savefile.h"
#include "toolkit/savemessages.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SHA-256 gives 32 bytes, which are 64 hex digits.
constexpr qsizetype DigestLength = 64;
// Stands in a line where the digest would be and marks a denied path. Being one character long, it
// can't be mistaken for a digest.
constexpr const char* Never = "!";
// Far more than any user trusts by hand; a bigger file is not this database.
constexpr off_t MaxSize = 16 << 20;

// Upper-case digits are refused, since Lookup compares digests byte by byte and toHex writes lower
// case.
bool IsDigest(const QByteArray& s) {
  if (s.size() != DigestLength) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Each entry takes one line, so a newline in a path must not reach the file as it is. The
// backslash is doubled so that Unescape can tell a real one from an escape: a path holding a
// backslash followed by the letter n is written with two backslashes and the n. Spaces need no
// escape, because Parse splits at the first one only.
QByteArray Escaped(const QByteArray& path) {
  QByteArray out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Reverses Escaped. A lone backslash at the end or one before any character other than a backslash
// or n makes it return false; out then holds only part of the path and must not be used.
bool Unescape(const QByteArray& text, QByteArray& out) {
  out.clear();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    if (text[i] == '\\') out += '\\';
    else if (text[i] == 'n') out += '\n';
    else return false;
  }
  return true;
}

// The path in the byte form the system calls and base's functions take.
std::string Std(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Holds an exclusive lock on the database for one read-change-write.
class StoreLock {
public:
  // The lock sits on a file of its own, so it doesn't depend on what a save does to the database
  // file. The folder must exist already, as only the file is created here.
  explicit StoreLock(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder + QStringLiteral("/trust.lock"));
    fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Waits until any other holder lets go. flock belongs to the open file, so a second StoreLock
    // on the same folder in the same thread would wait for the first forever.
    if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
      ::close(fd);
      // Keeps the destructor from closing the descriptor again and makes Held() false.
      fd = -1;
    }
    if (fd < 0) err = errno;
  }
  ~StoreLock() {
    if (fd >= 0) ::close(fd);  // closing releases the lock
  }
  // A copy would close the same descriptor a second time, and the lock would end with whichever
  // object went first.
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool Held() const { return fd >= 0; }
  int Error() const { return err; }

private:
  int fd = -1;
  int err = 0;
};

}  // namespace

QByteArray TrustDigest(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

TTrustStore::TTrustStore(const QString& folder) : folder(folder), path(folder + QStringLiteral("/trust")) {}

// Reads the database anew and returns the state it also stores. In every state but Usable entries
// is left empty, so a file that fails a check gives no trust at all.
TTrustStore::State TTrustStore::Load() {
  entries.clear();
  sysError = 0;
  damagedLine = 0;
  // Clears whatever Parse took in before it met a bad line, but leaves damagedLine alone so that
  // Problem can name that line. sys is passed by value, so the member sysError can itself be the
  // argument.
  auto set = [this](State s, int sys = 0) {
    entries.clear();
    sysError = sys;
    return state = s;
  };

  // Nothing is created to read: a folder that is not there holds no trust.
  struct stat fs;
  const std::string folderName = Std(folder);
  // lstat doesn't follow a link, so a folder that is itself a symbolic link fails the S_ISDIR test
  // below.
  if (lstat(folderName.c_str(), &fs) != 0) return errno == ENOENT ? set(State::Usable) : set(State::NoFolder, errno);
  if (!S_ISDIR(fs.st_mode)) return set(State::NoFolder, ENOTDIR);
  if (fs.st_uid != geteuid()) return set(State::NotOwned);
  // Whoever can write to the folder can replace the file in it, whatever the file's own mode. Mode
  // 0755 passes, 0775 doesn't.
  if (fs.st_mode & (S_IWGRP | S_IWOTH)) return set(State::Writable);

  const std::string name = Std(path);
  // With O_NOFOLLOW a symbolic link fails with ELOOP, which becomes State::Link. O_NONBLOCK keeps
  // the open from hanging on a pipe that has no writer.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return set(State::Usable);
    return errno == ELOOP ? set(State::Link) : set(State::Unreadable, errno);
  }
  struct stat st;
  State result = State::Usable;
  QByteArray text;
  // The checks use fstat on the open descriptor, so they concern the very file that is read below,
  // even if the name is given to another one meanwhile.
  if (fstat(fd, &st) != 0) result = State::Unreadable, sysError = errno;
  else if (!S_ISREG(st.st_mode)) result = State::NotRegular;
  else if (st.st_uid != geteuid()) result = State::NotOwned;
  else if (st.st_mode & (S_IWGRP | S_IWOTH)) result = State::Writable;
  else if (st.st_size > MaxSize) result = State::Damaged;
  else {
    char chunk[65536];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        result = State::Unreadable, sysError = errno;
        break;
      }
      text.append(chunk, n);
      // The file can grow after fstat, so the limit is checked again on what was really read.
      if (text.size() > MaxSize) {
        result = State::Damaged;
        break;
      }
    }
  }
  ::close(fd);
  if (result != State::Usable) return set(result, sysError);
  if (!Parse(text)) return set(State::Damaged);
  return state = State::Usable;
}

// A line is a value, one space and an escaped absolute path. The first bad line ends the reading
// with its 1-based number in damagedLine, since a file damaged in one place isn't believed in the
// others. Empty lines are skipped, which covers the piece after the last newline and a file with
// nothing in it.
bool TTrustStore::Parse(const QByteArray& text) {
  int number = 0;
  for (const QByteArray& line : text.split('\n')) {
    ++number;
    if (line.isEmpty()) continue;
    const qsizetype space = line.indexOf(' ');
    const QByteArray value = line.left(space);
    QByteArray canonical;
    if (space < 0 || (value != Never && !IsDigest(value)) || !Unescape(line.mid(space + 1), canonical) ||
        !canonical.startsWith('/')) {
      damagedLine = number;
      return false;
    }
    // If a path occurs twice, the later line wins.
    entries[canonical] = value;
  }
  return true;
}

// Writes what Parse reads, with a newline after every entry; no entries give an empty text, which
// is a valid database.
QByteArray TTrustStore::Text() const {
  QByteArray out;
  for (const auto& [canonical, value] : entries) out += value + ' ' + Escaped(canonical) + '\n';
  return out;
}

QString TTrustStore::Problem() const {
  const QString& file = path;
  switch (state) {
    case State::Usable: return {};
    case State::Damaged:
      // damagedLine is 0 when the file was refused for its size, before any line was parsed.
      if (!damagedLine) return QStringLiteral("Seznam důvěryhodných souborů '%1' je poškozený.").arg(file);
      return QStringLiteral("Seznam důvěryhodných souborů '%1' je poškozený (řádek %2).").arg(file).arg(damagedLine);
    case State::Link: return QStringLiteral("Seznam důvěryhodných souborů '%1' je symbolický odkaz.").arg(file);
    case State::NotRegular:
      return QStringLiteral("Na místě seznamu důvěryhodných souborů '%1' není obyčejný soubor.").arg(file);
    case State::NotOwned:
      return QStringLiteral("Seznam důvěryhodných souborů '%1' nebo jeho složka patří jinému uživateli.").arg(file);
    case State::Writable:
      return QStringLiteral("Seznam důvěryhodných souborů '%1' nebo jeho složku smějí měnit i jiní uživatelé.")
          .arg(file);
    case State::NoFolder:
      return QStringLiteral("Složku '%1' pro seznam důvěryhodných souborů nelze použít: %2.")
          .arg(folder, QString::fromLocal8Bit(std::strerror(sysError ? sysError : EINVAL)));
    case State::Unreadable:
      return QStringLiteral("Seznam důvěryhodných souborů '%1' nelze přečíst: %2.")
          .arg(file, QString::fromLocal8Bit(std::strerror(sysError)));
  }
  return {};
}

// The path must be spelled just as it was when stored, for the search compares bytes. A denial is
// tested before the digest, so it holds whatever the file now contains; a stored digest that
// differs gives Changed, not Unknown.
TTrustStore::Verdict TTrustStore::Lookup(const QByteArray& canonical, const QByteArray& digest) const {
  if (state != State::Usable) return Verdict::Unknown;
  const auto it = entries.find(canonical);
  if (it == entries.end()) return Verdict::Unknown;
  if (it->second == Never) return Verdict::Denied;
  return it->second == digest ? Verdict::Trusted : Verdict::Changed;
}

// The path must be absolute and the digest in the form TrustDigest gives: Parse accepts nothing
// else, and one other line would make the whole database Damaged at the next Load.
bool TTrustStore::Trust(const QByteArray& canonical, const QByteArray& digest, QString* error) {
  return Change(canonical, &digest, nullptr, error);
}

bool TTrustStore::Deny(const QByteArray& canonical, QString* error) {
  const QByteArray never(Never);
  return Change(canonical, &never, nullptr, error);
}

bool TTrustStore::Forget(const QByteArray& canonical, bool* removed, QString* error) {
  return Change(canonical, nullptr, removed, error);
}

// The one way all changes go: a value sets the entry, nullptr removes it. The order is fixed: the
// folder first, as the lock file lies in it, then the lock, then a fresh Load, then the save, with
// the lock held until return.
bool TTrustStore::Change(const QByteArray& canonical, const QByteArray* value, bool* removed, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (removed) *removed = false;
  int sys = 0;
  switch (base::MakePrivateFolder(Std(folder), &sys)) {
    case base::FolderError::None: break;
    case base::FolderError::NotOwned:
      return fail(QStringLiteral("Složka '%1' patří jinému uživateli.").arg(folder));
    case base::FolderError::NotFolder:
      return fail(QStringLiteral("Na místě složky '%1' je něco jiného než složka.").arg(folder));
    case base::FolderError::Open:
      return fail(QStringLiteral("Složku '%1' nelze uzavřít jiným uživatelům: %2.")
                      .arg(folder, QString::fromLocal8Bit(std::strerror(sys))));
    case base::FolderError::Io:
      return fail(QStringLiteral("Složku '%1' nelze vytvořit: %2.")
                      .arg(folder, QString::fromLocal8Bit(std::strerror(sys))));
  }
  StoreLock lock(folder);
  if (!lock.Held())
    return fail(QStringLiteral("Seznam důvěryhodných souborů '%1' nelze zamknout: %2.")
                    .arg(path, QString::fromLocal8Bit(std::strerror(lock.Error()))));
  // Reading again under the lock keeps entries another process has added since the last Load. A
  // database that isn't Usable is never written over, as entries is empty then and the save would
  // wipe it.
  if (Load() != State::Usable) return fail(Problem());

  if (value) {
    entries[canonical] = *value;
  } else {
    const bool had = entries.erase(canonical) > 0;
    if (removed) *removed = had;
    // Nothing to forget counts as success, and the file isn't written.
    if (!had) return true;
  }
  // A new database is made private first; the save path keeps the mode of the file it replaces.
  const std::string name = Std(path);
  // O_EXCL makes this fail when the file exists, which is the usual case and no error. If the
  // program ends before the save, the empty file left behind still loads as Usable.
  const int made = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (made >= 0) ::close(made);
  base::SaveError saveError = base::SaveError::None;
  const QByteArray text = Text();
  if (!base::SaveText(name, text.toStdString(), &saveError, &sys)) {
    // entries already holds the change that wasn't saved, so it is read back from the disk. name,
    // text and saveError are locals, so the message below still tells of the failed save.
    Load();  // what is on disk
    return fail(QStringLiteral("Seznam důvěryhodných souborů '%1' nelze uložit: %2")
                    .arg(path, QString::fromStdString(SaveErrorText(saveError, sys))));
  }
  return true;
}
