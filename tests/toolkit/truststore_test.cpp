// SPDX-License-Identifier: GPL-3.0-or-later
// The trust database: what it records and reads back, and the files it refuses to use or write.
#include "toolkit/truststore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises the trust store on real files below a temporary home directory that each test gets
// anew. Tests either record entries through the store or plant a database file with chosen bytes
// and mode, then load it, look paths up and try to write. The raw bytes on disk are compared as
// well, so a refused write that still altered the file would show. Stores opened on the same
// folder share nothing but that file, which is how reading back and concurrent writing are
// checked.
class TrustStoreTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(home.isValid()); }
  QString Folder() const { return home.filePath(QStringLiteral("wox")); }
  QString File() const { return Folder() + QStringLiteral("/trust"); }
  // The marker keeps an absent file apart from an empty one, which gives an empty array.
  QByteArray Bytes() const {
    QFile f(File());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // The mode is set after writing because a newly created file gets its mode through the umask,
  // which could drop the group or other write bit a case needs. A failed assertion here returns
  // from this helper alone; the calling test goes on.
  void Put(const QByteArray& bytes, QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner) {
    QDir().mkpath(Folder());
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ASSERT_TRUE(QFile::setPermissions(File(), mode));
  }

  // Deletes the directory and its contents when the fixture is destroyed.
  QTemporaryDir home;
};

const QByteArray A = "/home/a/project/autoload.lsp";
// The line feed would split a one-line record, and the backslash must survive the escaping that
// prevents this.
const QByteArray Odd = "/tmp/name with\nline feed and \\ backslash";

TEST_F(TrustStoreTest, RecordsReadBackPinnedToTheContent) {
  const QByteArray d1 = TrustDigest("(print 1)"), d2 = TrustDigest("(print 2)");
  // A known answer fixes both the algorithm and the lowercase hex form; changing either would make
  // digests already recorded stop matching.
  EXPECT_EQ(TrustDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");  // FIPS 180-2
  {
    TTrustStore store(Folder());
    EXPECT_EQ(store.Load(), TTrustStore::State::Usable);  // no folder yet: nothing trusted, nothing made
    EXPECT_FALSE(QFileInfo::exists(Folder()));
    ASSERT_TRUE(store.Trust(A, d1));
    ASSERT_TRUE(store.Trust(Odd, d2));
    ASSERT_TRUE(store.Deny("/srv/never.wox"));
  }
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(File()).constData(), &st), 0);
  // The mask drops the file type but keeps the set-id and sticky bits, so those must be clear too.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(stat(QFile::encodeName(Folder()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  TTrustStore again(Folder());
  ASSERT_EQ(again.Load(), TTrustStore::State::Usable);
  // The same path with d1 is Trusted and with d2 Changed, while the denied path stays Denied
  // although a digest is supplied.
  const struct {
    QByteArray path, digest;
    TTrustStore::Verdict verdict;
  } cases[] = {
      {A, d1, TTrustStore::Verdict::Trusted},       {A, d2, TTrustStore::Verdict::Changed},
      {Odd, d2, TTrustStore::Verdict::Trusted},     {"/srv/never.wox", d1, TTrustStore::Verdict::Denied},
      {"/elsewhere", d1, TTrustStore::Verdict::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(again.Lookup(c.path, c.digest), c.verdict) << c.path.toStdString();

  // Trust replaces a refusal; forgetting leaves no entry at all.
  bool removed = false;
  ASSERT_TRUE(again.Trust("/srv/never.wox", d1));
  EXPECT_EQ(again.Lookup("/srv/never.wox", d1), TTrustStore::Verdict::Trusted);
  ASSERT_TRUE(again.Forget(A, &removed));
  EXPECT_TRUE(removed);
  // Forgetting an absent path still succeeds; the flag, true from the first call, must be reset to
  // false.
  ASSERT_TRUE(again.Forget(A, &removed));
  EXPECT_FALSE(removed);
  EXPECT_EQ(again.Lookup(A, d1), TTrustStore::Verdict::Unknown);
  // Three paths were recorded and one forgotten, leaving two; an unescaped line feed would make
  // the count 3.
  EXPECT_EQ(Bytes().count('\n'), 2);  // one line per file, the odd name's line feed escaped
}

// Not used, not written: each says why, and the file stays exactly as it was.
TEST_F(TrustStoreTest, DamagedLinkedOrOpenDatabaseIsNeitherUsedNorWritten) {
  const QByteArray good = TrustDigest("x") + " " + A + "\n";
  const QFile::Permissions mine = QFile::ReadOwner | QFile::WriteOwner;
  const struct {
    const char* name;
    QByteArray bytes;
    QFile::Permissions mode;
    TTrustStore::State state;
    const char* says;
  } cases[] = {
      {"not a digest", "abc " + A + "\n", mine, TTrustStore::State::Damaged, "(řádek 1)"},
      {"no path", good + TrustDigest("y") + "\n", mine, TTrustStore::State::Damaged, "(řádek 2)"},
      {"relative path", "! a/b\n", mine, TTrustStore::State::Damaged, "poškozený"},
      {"bad escape", "! /a\\tb\n", mine, TTrustStore::State::Damaged, "poškozený"},
      {"group may write", good, mine | QFile::WriteGroup, TTrustStore::State::Writable, "smějí měnit i jiní"},
      {"others may write", good, mine | QFile::WriteOther, TTrustStore::State::Writable, "smějí měnit i jiní"},
  };
  for (const auto& c : cases) {
    Put(c.bytes, c.mode);
    TTrustStore store(Folder());
    EXPECT_EQ(store.Load(), c.state) << c.name;
    EXPECT_TRUE(store.Problem().contains(QString::fromUtf8(c.says))) << c.name << ": " << store.Problem().toStdString();
    // In the rows whose bytes include a valid record for this path, it must not be honoured
    // either: one bad line or a loose mode rejects the whole database.
    EXPECT_EQ(store.Lookup(A, TrustDigest("x")), TTrustStore::Verdict::Unknown) << c.name;
    QString error;
    EXPECT_FALSE(store.Trust("/new", TrustDigest("n"), &error)) << c.name;
    EXPECT_EQ(error, store.Problem()) << c.name;
    EXPECT_EQ(Bytes(), c.bytes) << c.name;
    // Clears the name for the next case and, after the last, for the link below, which cannot be
    // created over an existing file.
    QFile::remove(File());
  }

  // A link in its place, even to a good database of the user's: what it points at stays as it was.
  QDir().mkpath(Folder());
  const QString target = home.filePath(QStringLiteral("elsewhere"));
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(good);
  }
  ASSERT_TRUE(QFile::link(target, File()));
  TTrustStore linked(Folder());
  EXPECT_EQ(linked.Load(), TTrustStore::State::Link);
  EXPECT_EQ(linked.Lookup(A, TrustDigest("x")), TTrustStore::Verdict::Unknown);
  EXPECT_FALSE(linked.Trust("/new", TrustDigest("n")));
  // Opened by its own name, since the database path would show other bytes if the link had been
  // replaced.
  QFile t(target);
  ASSERT_TRUE(t.open(QIODevice::ReadOnly));
  EXPECT_EQ(t.readAll(), good);
}

// Another user's database or folder (root can make one): not used, not written.
TEST_F(TrustStoreTest, AnotherUsersDatabaseIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  const QByteArray good = TrustDigest("x") + " " + A + "\n";
  Put(good);
  // The mode stays owner-only and root can still open the file, so the refusal has to come from
  // checking the owner.
  ASSERT_EQ(chown(QFile::encodeName(File()).constData(), 65534, 65534), 0);
  TTrustStore store(Folder());
  EXPECT_EQ(store.Load(), TTrustStore::State::NotOwned);
  EXPECT_EQ(store.Lookup(A, TrustDigest("x")), TTrustStore::Verdict::Unknown);
  EXPECT_FALSE(store.Trust("/new", TrustDigest("n")));
  EXPECT_EQ(Bytes(), good);

  // With the file given back, the folder's owner is the one thing left wrong.
  ASSERT_EQ(chown(QFile::encodeName(File()).constData(), 0, 0), 0);
  ASSERT_EQ(chown(QFile::encodeName(Folder()).constData(), 65534, 65534), 0);
  EXPECT_EQ(store.Load(), TTrustStore::State::NotOwned);
  EXPECT_FALSE(store.Trust("/new", TrustDigest("n")));
  EXPECT_EQ(Bytes(), good);
}

// Two editors recording at once: each reads the database again under the lock, so neither loses
// what the other wrote.
TEST_F(TrustStoreTest, TwoWritersAtOnceLoseNothing) {
  constexpr int each = 40;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // Separate prefixes keep the 80 paths distinct, so a missing one means a lost write.
  const char* who = child == 0 ? "/child/" : "/parent/";
  bool ok = true;
  TTrustStore store(Folder());
  // Trust stands before the && so that it runs even after an earlier failure.
  for (int i = 0; i < each; ++i) ok = store.Trust(QByteArray(who) + QByteArray::number(i), TrustDigest("c")) && ok;
  // Leaving by _exit skips destructors, so the child does not delete the directory the parent
  // still uses; the status carries its result.
  if (child == 0) _exit(ok ? 0 : 1);
  int status = 0;
  // The child is awaited before the parent's own result is asserted, so an early return cannot
  // remove the directory under a running writer.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  TTrustStore all(Folder());
  ASSERT_EQ(all.Load(), TTrustStore::State::Usable);
  for (int i = 0; i < each; ++i)
    for (const char* w : {"/child/", "/parent/"})
      EXPECT_EQ(all.Lookup(QByteArray(w) + QByteArray::number(i), TrustDigest("c")), TTrustStore::Verdict::Trusted)
          << w << i;
}

}  // namespace
