// SPDX-License-Identifier: GPL-3.0-or-later
// lspconnection.cpp — the server's process, and the framing of its messages.
#include "lspconnection.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include <signal.h>
#include <unistd.h>

namespace {

// A header longer than this without its blank line is no header.
constexpr qsizetype maxHeaderBytes = 4096;
const QByteArray lengthField = QByteArrayLiteral("content-length:");

// Where "Content-Length:" starts in bytes, in any letter case; -1 when nowhere.
qsizetype findLengthField(const QByteArray& bytes, qsizetype from = 0)
{
    for (qsizetype at = from; (at = bytes.indexOf(':', at)) >= 0; ++at) {
        const qsizetype start = at - (lengthField.size() - 1);
        if (start >= from && bytes.mid(start, lengthField.size()).toLower() == lengthField)
            return start;
    }
    return -1;
}

}  // namespace

LspConnection::LspConnection(QObject* parent) : QObject(parent) {}

LspConnection::~LspConnection()
{
    m_stopping = true;
    const pid_t pid = pid_t(m_pid);
    if (pid <= 0)
        return;
    if (running() && !(m_terminated && m_process->waitForFinished(250))) {
        ::kill(-pid, SIGKILL);
        m_process->waitForFinished(1000);
    }
    ::kill(-pid, SIGKILL);  // what the server left behind in its group
}

void LspConnection::terminate()
{
    if (!running())
        return;
    m_stopping = true;
    m_terminated = true;
    if (m_pid > 0)
        ::kill(-pid_t(m_pid), SIGTERM);
}

bool LspConnection::start(const QString& program, const QStringList& arguments, const QString& folder)
{
    // Found here, not by the child: a missing server is known at once, not after a round of events.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        m_error = QStringLiteral("program '%1' not found").arg(program);
        return false;
    }
    m_process = new QProcess(this);
    m_process->setProgram(path);
    m_process->setArguments(arguments);
    m_process->setWorkingDirectory(folder);
    // A group of its own, so that what the server starts goes with it; default signal reactions.
    m_process->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &LspConnection::readOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &LspConnection::readError);
    connect(m_process, &QProcess::finished, this, [this] {
        readError();
        emit finished(!m_stopping);
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            m_error = m_process->errorString();
            emit finished(!m_stopping);
        }
    });
    m_process->start();
    m_pid = m_process->processId();
    return true;
}

void LspConnection::send(const QJsonObject& message)
{
    if (!running() || m_broken)
        return;
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    m_process->write("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

void LspConnection::pump(int ms)
{
    if (!running())
        return;
    if (m_process->state() == QProcess::Starting && !m_process->waitForStarted(ms))
        return;
    m_process->waitForReadyRead(ms);
}

void LspConnection::stop()
{
    m_stopping = true;
    const pid_t pid = pid_t(m_pid);
    if (pid <= 0)
        return;
    if (running()) {
        ::kill(-pid, SIGTERM);
        if (!m_process->waitForFinished(250)) {
            ::kill(-pid, SIGKILL);
            m_process->waitForFinished(1000);
        }
    }
    // What the server left behind in its group, also when it ended by itself: the group's
    // number stays taken while anything is in it.
    ::kill(-pid, SIGKILL);
}

void LspConnection::readError()
{
    if (!m_process)
        return;
    const QByteArray text = m_process->readAllStandardError();
    if (!text.isEmpty())
        emit standardError(text);
}

void LspConnection::readOutput()
{
    if (!m_process)
        return;
    m_in += m_process->readAllStandardOutput();
    while (!m_broken && takeMessage()) {}
    if (m_skipped > 0) {
        emit protocolError(QStringLiteral("%1 bytes that are no message skipped").arg(m_skipped), false);
        m_skipped = 0;
    }
}

// Takes one message (or one piece of garbage) off the input; false when more must come first.
bool LspConnection::takeMessage()
{
    if (m_expect < 0) {
        const qsizetype field = findLengthField(m_in);
        if (field < 0) {
            // Keep what may be the start of a field cut in two.
            const qsizetype keep = lengthField.size() - 1;
            if (m_in.size() > keep) {
                m_skipped += m_in.size() - keep;
                m_in.remove(0, m_in.size() - keep);
            }
            return false;
        }
        if (field > 0) {
            // A header may name its content type first; anything else before the length is garbage.
            const QByteArray before = m_in.left(field).toLower();
            if (!(before.startsWith("content-type:") && before.endsWith("\r\n") && before.count('\n') == 1))
                m_skipped += field;
            m_in.remove(0, field);
        }
        const qsizetype end = m_in.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_in.size() > maxHeaderBytes) {
                m_skipped += lengthField.size();
                m_in.remove(0, lengthField.size());
                return true;
            }
            return false;
        }
        const qsizetype lineEnd = m_in.indexOf("\r\n");
        bool ok = false;
        const qint64 length = m_in.mid(lengthField.size(), lineEnd - lengthField.size()).trimmed().toLongLong(&ok);
        if (!ok || length < 0) {
            m_skipped += lengthField.size();
            m_in.remove(0, lengthField.size());
            return true;
        }
        if (length > m_cap) {
            m_broken = true;
            m_in.clear();
            emit protocolError(QStringLiteral("a message of %1 bytes dropped (more than %2)").arg(length).arg(m_cap),
                               true);
            return false;
        }
        m_in.remove(0, end + 4);
        m_expect = length;
    }
    if (m_in.size() < m_expect)
        return false;
    const QByteArray body = m_in.left(m_expect);
    m_in.remove(0, m_expect);
    m_expect = -1;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        emit protocolError(QStringLiteral("an unreadable message of %1 bytes dropped").arg(body.size()), false);
        return true;
    }
    emit message(doc.object());
    return true;
}
