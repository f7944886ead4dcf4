// SPDX-License-Identifier: GPL-3.0-or-later
// lspconnection.h — one language server process and the JSON-RPC messages on its standard streams.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QStringList>

// Starts the server in a process group of its own, frames what is sent ("Content-Length" headers)
// and takes apart what comes back. A message larger than the cap, or a stream that cannot be made
// sense of, is a fault: reported once, and the connection is then of no more use (the owner
// restarts it). Bytes that are no header before one are skipped and reported.
class LspConnection : public QObject {
    Q_OBJECT
public:
    explicit LspConnection(QObject* parent = nullptr);
    ~LspConnection() override;  // ends the process group: after terminate(), a moment for it first

    void setMessageCap(qint64 bytes) { m_cap = bytes; }
    // Starts the program; false (with the reason in errorText()) when it cannot be found.
    bool start(const QString& program, const QStringList& arguments, const QString& folder);
    bool running() const { return m_process && m_process->state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process ? m_process->processId() : 0; }  // 0 once it has ended
    QString errorText() const { return m_error; }

    void send(const QJsonObject& message);
    // Waits up to ms for output (without the event loop's socket notifiers, which a running
    // script's repaints leave out) and handles it; writes what waits to be written on the way.
    void pump(int ms);
    // Ends the process group: SIGTERM, then SIGKILL if it has not gone after a short while.
    void stop();
    // Sends the group SIGTERM and returns: several servers can end at once (at exit).
    void terminate();

signals:
    void message(const QJsonObject& message);
    void standardError(const QByteArray& text);
    // The stream broke the protocol (garbage, a wrong length, a message too large).
    void protocolError(const QString& what, bool fatal);
    void finished(bool crashed);

private:
    void readOutput();
    void readError();
    bool takeMessage();

    QProcess* m_process = nullptr;
    QByteArray m_in;
    qint64 m_cap = 64 * 1024 * 1024;
    qint64 m_expect = -1;  // body length of the message being read, -1 while in its header
    qint64 m_skipped = 0;  // garbage bytes not reported yet
    bool m_broken = false;
    bool m_stopping = false;
    bool m_terminated = false;
    qint64 m_pid = 0;  // of the server, its process group's number too; kept after it ended
    QString m_error;
};
