// SPDX-License-Identifier: GPL-3.0-or-later
// One editor per user and display: the socket, the hand-over and the running editor's side.
//
// The request is a 32-bit big-endian length, then a QDataStream of a magic number, the moment the
// sender gives up waiting (ms since the epoch) and the files. The editor answers "ok" and opens
// them; a request that arrives after its sender gave up is dropped, as the sender has reported it
// as failed and the user may have gone on another way.
#include "app/singleinstance.h"

#include "app/mainwindow.h"
#include "app/scriptrun.h"
#include "app/standardinput.h"
#include "base/privatefolder.h"

#include <QDataStream>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr quint32 Magic = 0x574f5831;  // "WOX1"
constexpr quint32 MaxRequest = 16 << 20;

QString DisplayName() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty()) display = QStringLiteral("none");
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
  return display.replace(unsafe, QStringLiteral("_"));
}

// The folder for the socket, made and checked private; "" when there is none.
QString SocketFolder(QString* problem) {
  QStringList candidates;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (QDir::isAbsolutePath(runtime)) candidates << runtime + QStringLiteral("/wox");
  candidates << QDir::tempPath() + QStringLiteral("/wox-%1").arg(::geteuid());
  for (const QString& folder : candidates)
    if (base::MakePrivateFolder(QFile::encodeName(folder).toStdString()) == base::FolderError::None) return folder;
  *problem = QStringLiteral("no private folder for the socket (%1)").arg(candidates.join(QStringLiteral(", ")));
  return {};
}

QByteArray Request(const QList<TFileArgument>& files, qint64 deadline) {
  QByteArray payload;
  QDataStream out(&payload, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << Magic << deadline << qint32(files.size());
  for (const TFileArgument& f : files)
    out << (f.standardInput ? f.name : QFileInfo(f.name).absoluteFilePath()) << f.standardInput << qint32(f.line)
        << qint32(f.column);
  QByteArray framed;
  QDataStream frame(&framed, QIODevice::WriteOnly);
  frame << quint32(payload.size());
  return framed + payload;
}

bool ParseRequest(const QByteArray& payload, QList<TFileArgument>* files, qint64* deadline) {
  QDataStream in(payload);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0;
  qint32 count = 0;
  in >> magic >> *deadline >> count;
  if (in.status() != QDataStream::Ok || magic != Magic || count < 0) return false;
  for (qint32 i = 0; i < count; ++i) {
    TFileArgument f;
    qint32 line = 0, column = 0;
    in >> f.name >> f.standardInput >> line >> column;
    if (in.status() != QDataStream::Ok) return false;
    f.line = std::max(line, 0);
    f.column = std::max(column, 0);
    // Only a copy of standard input is removed after reading: nothing else on a request's word.
    if (f.standardInput && !IsStandardInputCopy(f.name)) continue;
    *files << f;
  }
  return true;
}

}  // namespace

QString InstanceSocketPath(QString* problem) {
  const QString folder = SocketFolder(problem);
  if (folder.isEmpty()) return {};
  const QString path = folder + QStringLiteral("/instance-") + DisplayName();
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())) {
    *problem = S_ISSOCK(st.st_mode) ? QStringLiteral("'%1' is another user's socket").arg(path)
                                    : QStringLiteral("'%1' is no socket").arg(path);
    return {};
  }
  return path;
}

THandOver HandOverFiles(const QString& socketPath, const QList<TFileArgument>& files, int waitMs) {
  const QByteArray name = QFile::encodeName(socketPath);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (size_t(name.size()) >= sizeof addr.sun_path) return THandOver::NoInstance;
  std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return THandOver::NoInstance;
  // No socket, or one nobody listens at (its editor crashed): this process is the editor.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return THandOver::NoInstance;
  }
  const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + waitMs;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  const QByteArray request = Request(files, deadline);
  QByteArray answer;
  qsizetype sent = 0;
  while (answer.size() < 2) {
    const qint64 left = deadline - QDateTime::currentMSecsSinceEpoch();
    if (left <= 0) break;
    pollfd p{fd, short(POLLIN | (sent < request.size() ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, int(left)) < 0 && errno != EINTR) break;
    if ((p.revents & POLLOUT) && sent < request.size()) {
      const ssize_t n = ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EINTR) break;
      if (n > 0) sent += n;
    }
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[16];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
      if (n > 0) answer.append(buf, n);
    }
  }
  ::close(fd);
  return answer.startsWith("ok") ? THandOver::Done : THandOver::NoAnswer;
}

TInstanceServer* TInstanceServer::Listen(TfrmMain* main, const QString& socketPath) {
  auto* server = new QLocalServer(main);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(socketPath)) {
    // A socket nobody answers at was left by an editor that crashed: it is replaced. (The path was
    // checked to be this user's socket; one that answers belongs to an editor started meanwhile.)
    if (server->serverError() == QAbstractSocket::AddressInUseError &&
        HandOverFiles(socketPath, {}, 0) == THandOver::NoInstance && QLocalServer::removeServer(socketPath))
      server->listen(socketPath);
  }
  if (!server->isListening()) {
    std::fprintf(stderr, "wox: cannot listen at '%s' (%s): later wox commands start editors of their own\n",
                 QFile::encodeName(socketPath).constData(), server->errorString().toLocal8Bit().constData());
    delete server;
    return nullptr;
  }
  return new TInstanceServer(main, server);
}

TInstanceServer::TInstanceServer(TfrmMain* main, QLocalServer* server) : QObject(main), main(main), server(server) {
  connect(server, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

void TInstanceServer::Accept() {
  while (QLocalSocket* socket = server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
  }
}

void TInstanceServer::Read(QLocalSocket* socket) {
  // The event loop may hand a socket on in the middle of a script run: the request waits for the
  // run's end (timers do), where an editor still busy then lets its sender give up.
  if (TScriptRunMonitor::Running()) {
    QTimer::singleShot(50, socket, [this, socket] { Read(socket); });
    return;
  }
  if (socket->bytesAvailable() < 4) return;
  QByteArray head = socket->peek(4);
  QDataStream in(head);
  quint32 size = 0;
  in >> size;
  if (size > MaxRequest) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < 4 + qint64(size)) return;
  socket->read(4);
  QList<TFileArgument> files;
  qint64 deadline = 0;
  const bool ok = ParseRequest(socket->read(size), &files, &deadline);
  if (!ok || QDateTime::currentMSecsSinceEpoch() > deadline) {
    socket->disconnectFromServer();
    return;
  }
  socket->write("ok\n");
  socket->flush();
  socket->disconnectFromServer();
  // After this event: the opening runs hooks, which may open dialogs of their own.
  QTimer::singleShot(0, this, [this, files] { Open(files); });
}

void TInstanceServer::Open(const QList<TFileArgument>& files) {
  if (main->isMinimized()) main->showNormal();
  main->show();
  main->raise();
  main->activateWindow();
  for (const TFileArgument& file : files) main->OpenCommandLineFile(file);
}
