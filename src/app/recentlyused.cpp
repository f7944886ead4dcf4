// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's recently-used.xbel: read, one bookmark added or renewed, written back whole.
//
// Readers of the list expect it whole at every moment, so it is replaced by a rename (base's save
// path), and writers take turns by an flock of the file: a list another program holds locked for
// longer than a moment is skipped, as it will be written again by the next file used.
#include "app/recentlyused.h"

#include "app/userfolders.h"
#include "base/savefile.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QThread>
#include <QUrl>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const BookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
const char* const MimeNs = "http://www.freedesktop.org/standards/shared-mime-info";

// The list locked, and still the file at the path (a writer before us may have replaced it).
int LockList(const QByteArray& path, bool* locked) {
  *locked = true;
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      QThread::msleep(10);
      continue;
    }
    struct stat held, there;
    if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &there) == 0 && held.st_dev == there.st_dev &&
        held.st_ino == there.st_ino)
      return fd;
    ::close(fd);
  }
  *locked = false;
  return -1;
}

QByteArray ReadAll(int fd) {
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
  return f.readAll();
}

QDomElement Child(const QDomElement& parent, const QString& name) {
  for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name)) return e;
  return {};
}

QDomElement Ensure(QDomDocument& doc, QDomElement parent, const QString& name) {
  QDomElement e = Child(parent, name);
  if (e.isNull()) e = parent.appendChild(doc.createElement(name)).toElement();
  return e;
}

// The bookmark's metadata of freedesktop.org, made when missing.
QDomElement Metadata(QDomDocument& doc, QDomElement bookmark) {
  QDomElement info = Ensure(doc, bookmark, QStringLiteral("info"));
  for (QDomElement m = info.firstChildElement(QStringLiteral("metadata")); !m.isNull();
       m = m.nextSiblingElement(QStringLiteral("metadata")))
    if (m.attribute(QStringLiteral("owner")) == QLatin1String("http://freedesktop.org")) return m;
  QDomElement m = info.appendChild(doc.createElement(QStringLiteral("metadata"))).toElement();
  m.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
  return m;
}

}  // namespace

QString RecentlyUsedPath() { return QFileInfo(UserDataFolder()).path() + QStringLiteral("/recently-used.xbel"); }

TRecentlyUsed AddRecentlyUsed(const QString& xbel, const QStringList& files) {
  const QByteArray path = QFile::encodeName(xbel);
  QDir().mkpath(QFileInfo(xbel).path());
  bool locked = true;
  const int fd = LockList(path, &locked);
  if (fd < 0) return locked ? TRecentlyUsed::Failed : TRecentlyUsed::Locked;
  const QByteArray old = ReadAll(fd);

  // Without namespace processing the prefixed names (bookmark:, mime:) are kept as they are written.
  QDomDocument doc;
  if (old.trimmed().isEmpty()) {
    doc.setContent(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
                                  "xmlns:bookmark=\"%1\" xmlns:mime=\"%2\"/>")
                       .arg(QLatin1String(BookmarkNs), QLatin1String(MimeNs)));
  } else if (!doc.setContent(old) || doc.documentElement().tagName() != QLatin1String("xbel")) {
    ::close(fd);
    return TRecentlyUsed::Damaged;
  }
  QDomElement root = doc.documentElement();
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);

  for (const QString& file : files) {
    const QString absolute = QFileInfo(file).absoluteFilePath();
    QDomElement bookmark;
    for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
      if (QUrl(b.attribute(QStringLiteral("href"))).toLocalFile() == absolute) {
        bookmark = b;
        break;
      }
    if (bookmark.isNull()) {
      bookmark = root.appendChild(doc.createElement(QStringLiteral("bookmark"))).toElement();
      bookmark.setAttribute(QStringLiteral("href"), QString::fromUtf8(QUrl::fromLocalFile(absolute).toEncoded()));
      bookmark.setAttribute(QStringLiteral("added"), now);
    }
    bookmark.setAttribute(QStringLiteral("modified"), now);
    bookmark.setAttribute(QStringLiteral("visited"), now);

    QDomElement meta = Metadata(doc, bookmark);
    QDomElement mime = Ensure(doc, meta, QStringLiteral("mime:mime-type"));
    if (mime.attribute(QStringLiteral("type")).isEmpty())
      mime.setAttribute(QStringLiteral("type"), QMimeDatabase().mimeTypeForFile(absolute).name());
    QDomElement apps = Ensure(doc, meta, QStringLiteral("bookmark:applications"));
    QDomElement app;
    for (QDomElement a = apps.firstChildElement(QStringLiteral("bookmark:application")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("bookmark:application")))
      if (a.attribute(QStringLiteral("name")) == QLatin1String("Wox")) app = a;
    if (app.isNull()) {
      app = apps.appendChild(doc.createElement(QStringLiteral("bookmark:application"))).toElement();
      app.setAttribute(QStringLiteral("name"), QStringLiteral("Wox"));
      app.setAttribute(QStringLiteral("exec"), QStringLiteral("'wox %f'"));
    }
    app.setAttribute(QStringLiteral("modified"), now);
    app.setAttribute(QStringLiteral("count"), app.attribute(QStringLiteral("count")).toInt() + 1);
  }

  const bool saved = base::SaveText(path.toStdString(), doc.toByteArray(2).toStdString());
  ::close(fd);  // the lock goes with the old file, after the new one is in place
  return saved ? TRecentlyUsed::Added : TRecentlyUsed::Failed;
}
