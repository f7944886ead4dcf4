// SPDX-License-Identifier: GPL-3.0-or-later
// The trust database: the files whose code the user lets run, each pinned to its content.
//
// One file, $XDG_DATA_HOME/wox/trust (mode 0600, in a folder only its user may enter), one line per
// file: the SHA-256 of the content the user trusted, as 64 lower-case hex digits, or "!" for a
// file the user never wants run; a space; the file's canonical path, with backslash and line feed
// written as \\ and \n. A database that is damaged, a link or another user's is neither used nor
// written. Writers take turns through a lock on the file "trust.lock" beside it.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>

// SHA-256 of the bytes as 64 lower-case hex digits.
QByteArray TrustDigest(const QByteArray& bytes);

class TTrustStore {
public:
  enum class State {
    Usable,      // read (a missing file is an empty database)
    Damaged,     // a line that is not an entry
    Link,        // a symbolic link stands in its place
    NotRegular,  // a folder, pipe or device stands there
    NotOwned,    // the file or its folder belongs to another user
    Writable,    // group or others may change the file or its folder
    NoFolder,    // the folder could not be made private
    Unreadable,  // reading failed; errno kept
  };
  enum class Verdict { Unknown, Trusted, Changed, Denied };

  // folder: the user's data folder ($XDG_DATA_HOME/wox); the database is the file "trust" in it.
  explicit TTrustStore(const QString& folder);

  QString FilePath() const { return path; }
  // Reads the database again. Its entries are used only while the state is Usable.
  State Load();
  State Status() const { return state; }
  // Why the database is not used, as one Czech sentence; "" while it is usable.
  QString Problem() const;

  // What the database says of this content of the file with this canonical path.
  Verdict Lookup(const QByteArray& canonical, const QByteArray& digest) const;

  // Record that the file's code with this digest may run; that it never may; or neither (wox
  // --untrust). Each reads the database again under a lock, so that two editors recording at
  // once lose nothing, and writes it through the common save path. False with *error set (one
  // Czech sentence) when nothing could be recorded.
  bool Trust(const QByteArray& canonical, const QByteArray& digest, QString* error = nullptr);
  bool Deny(const QByteArray& canonical, QString* error = nullptr);
  // *removed tells whether the file had an entry.
  bool Forget(const QByteArray& canonical, bool* removed, QString* error = nullptr);

private:
  bool Change(const QByteArray& canonical, const QByteArray* value, bool* removed, QString* error);
  bool Parse(const QByteArray& text);
  QByteArray Text() const;

  QString folder, path;
  State state = State::Usable;
  int sysError = 0;
  int damagedLine = 0;
  std::map<QByteArray, QByteArray> entries;  // canonical path -> digest, or "!" for never
};
