// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's recently-used.xbel: files opened and saved join it, read back as the format has
// them; what other programs wrote stays; a damaged or locked list is left as it is.
#include "apptest.h"

#include "app/recentlyused.h"

#include <QDomDocument>
#include <QUrl>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Another program's bookmark, with an element of its own that must survive.
const char* const Gedit =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
    "  <bookmark href=\"file:///srv/notes%20%C5%BE.txt\" added=\"2026-01-02T10:00:00.000000Z\" "
    "modified=\"2026-01-02T10:00:00.000000Z\" visited=\"2026-01-02T10:00:00.000000Z\">\n"
    "    <info>\n"
    "      <metadata owner=\"http://freedesktop.org\">\n"
    "        <mime:mime-type type=\"text/plain\"/>\n"
    "        <bookmark:groups><bookmark:group>gedit</bookmark:group></bookmark:groups>\n"
    "        <bookmark:applications>\n"
    "          <bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
    "modified=\"2026-01-02T10:00:00Z\" count=\"3\"/>\n"
    "        </bookmark:applications>\n"
    "      </metadata>\n"
    "    </info>\n"
    "  </bookmark>\n"
    "</xbel>\n";

struct Entry {
  QString mime, apps;  // apps: "name:count" of each application, in order
  bool timed = false;  // added, modified and visited all set
};

// The bookmarks of the list as a reader of the format sees them, by local path.
QMap<QString, Entry> ReadBack(const QString& xbel) {
  QDomDocument doc;
  QMap<QString, Entry> out;
  if (!doc.setContent(ReadFile(xbel), true)) return out;
  const QString ns = "http://www.freedesktop.org/standards/desktop-bookmarks";
  for (QDomElement b = doc.documentElement().firstChildElement("bookmark"); !b.isNull();
       b = b.nextSiblingElement("bookmark")) {
    Entry e;
    e.timed =
        !b.attribute("added").isEmpty() && !b.attribute("modified").isEmpty() && !b.attribute("visited").isEmpty();
    const QDomElement meta = b.firstChildElement("info").firstChildElement("metadata");
    e.mime = meta.elementsByTagNameNS("http://www.freedesktop.org/standards/shared-mime-info", "mime-type")
                 .item(0)
                 .toElement()
                 .attribute("type");
    const QDomNodeList apps = meta.elementsByTagNameNS(ns, "application");
    for (int i = 0; i < apps.size(); ++i)
      e.apps += (i ? " " : "") + apps.item(i).toElement().attribute("name") + ":" +
                apps.item(i).toElement().attribute("count");
    out[QUrl(b.attribute("href")).toLocalFile()] = e;
  }
  return out;
}

class RecentlyUsedTest : public AppTest {};
}  // namespace

// Added to another program's list: its bookmark and its own elements stay, ours read back with
// MIME type, times and Wox's count, which grows with each use.
TEST_F(RecentlyUsedTest, WrittenAndReadBack) {
  const QString xbel = Write("recently-used.xbel", Gedit);
  const QString a = Write("a.txt", "a\n"), c = Write("c.c", "int x;\n");
  ASSERT_EQ(AddRecentlyUsed(xbel, {a, c}), TRecentlyUsed::Added);
  ASSERT_EQ(AddRecentlyUsed(xbel, {a, "/srv/notes ž.txt"}), TRecentlyUsed::Added);
  const QMap<QString, Entry> list = ReadBack(xbel);
  ASSERT_EQ(list.size(), 3) << ReadFile(xbel).toStdString();
  EXPECT_EQ(list[a].apps, "Wox:2");
  EXPECT_EQ(list[a].mime, "text/plain");
  EXPECT_TRUE(list[a].timed);
  EXPECT_EQ(list[c].apps, "Wox:1");
  EXPECT_EQ(list[c].mime, "text/x-csrc");
  EXPECT_EQ(list["/srv/notes ž.txt"].apps, "gedit:3 Wox:1");
  EXPECT_TRUE(ReadFile(xbel).contains("<bookmark:group>gedit</bookmark:group>"));
  EXPECT_TRUE(ReadFile(xbel).contains("added=\"2026-01-02T10:00:00.000000Z\""));
}

// A list that does not read as XBEL, or one another program holds locked, is left byte for byte.
TEST_F(RecentlyUsedTest, DamagedOrLockedListIsLeftAlone) {
  const QString a = Write("a.txt", "a\n");
  const QByteArray damaged = QByteArray(Gedit).left(400);
  const QString xbel = Write("recently-used.xbel", damaged);
  EXPECT_EQ(AddRecentlyUsed(xbel, {a}), TRecentlyUsed::Damaged);
  EXPECT_EQ(ReadFile(xbel), damaged);
  Write("recently-used.xbel", "<html/>");
  EXPECT_EQ(AddRecentlyUsed(xbel, {a}), TRecentlyUsed::Damaged);

  Write("recently-used.xbel", Gedit);
  const int holder = ::open(QFile::encodeName(xbel).constData(), O_RDWR);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_EQ(AddRecentlyUsed(xbel, {a}), TRecentlyUsed::Locked);
  EXPECT_EQ(ReadFile(xbel), Gedit);
  ::close(holder);
  EXPECT_EQ(AddRecentlyUsed(xbel, {a}), TRecentlyUsed::Added);
}

// The editor adds the files it opens and saves, at the next idle moment.
TEST_F(RecentlyUsedTest, EditorAddsOpenedAndSavedFiles) {
  QFile::remove(RecentlyUsedPath());
  const QString a = Write("a.txt", "a\n");
  Start({a});
  TEditorForm* ed = w->ActiveEditor();
  ASSERT_NE(ed, nullptr);
  ASSERT_TRUE(ed->SaveTo(Path("b.txt")));
  Flush();
  const QMap<QString, Entry> list = ReadBack(RecentlyUsedPath());
  EXPECT_EQ(list.keys(), (QStringList{a, Path("b.txt")})) << ReadFile(RecentlyUsedPath()).toStdString();
  EXPECT_EQ(list[a].apps, "Wox:1");
  QFile::remove(RecentlyUsedPath());
}
