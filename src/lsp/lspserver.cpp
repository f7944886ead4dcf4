// SPDX-License-Identifier: GPL-3.0-or-later
// lspserver.cpp — the handshake, requests and their deadlines, the server's own requests,
// diagnostics, and restarts after a crash.
#include "lspserver.h"

#include "lspcapabilities.h"
#include "lspconnection.h"
#include "lspdocument.h"
#include "lspplaces.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <algorithm>

namespace {

// Three crashes within a minute are each followed by a restart, after 500, 1000 and 2000 ms; the
// fourth makes onFinished() give the server up.
constexpr int restartsPerMinute = 3;
constexpr int firstRestartDelayMs = 500;
constexpr int shutdownGraceMs = 1000;

QJsonObject notification(const QString& method, const QJsonValue& params)
{
    QJsonObject m{{"jsonrpc", "2.0"}, {"method", method}};
    if (!params.isUndefined())
        m.insert("params", params);
    return m;
}

}  // namespace

LspServer::LspServer(const TLanguageServer& config, const QString& root, const TLanguageServers& limits,
                     QObject* parent)
    : QObject(parent), m_config(config), m_root(root), m_limits(limits)
{
    // Deadlines are looked at ten times a second, so a timeout may be told about 100 ms late. The
    // timer runs only while requests are pending.
    m_expiry.setInterval(100);
    connect(&m_expiry, &QTimer::timeout, this, &LspServer::expire);
    m_restart.setSingleShot(true);
    connect(&m_restart, &QTimer::timeout, this, &LspServer::launch);
}

LspServer::~LspServer()
{
    // The documents are not owned here and may outlive the server, so their pointers to it are
    // cleared.
    for (LspDocument* d : m_documents)
        d->setServer(nullptr);
    // Deleted here rather than left to QObject's destructor: ending the process may still emit
    // finished(), and onFinished() needs this object's members alive.
    delete m_connection;
}

qint64 LspServer::processId() const { return m_connection ? m_connection->processId() : 0; }

// True means that the process was begun, not that the handshake is over; messages given before
// then wait in m_waiting.
bool LspServer::start()
{
    launch();
    return m_connection && m_connection->running();
}

// Log lines name the server and its process: several of one kind may run, for several roots.
QString LspServer::logPrefix() const
{
    // Uses the kept m_pid, because processId() is 0 once the process has ended and the lines about
    // its end should still name it.
    return m_pid > 0 ? QStringLiteral("%1[%2]: ").arg(m_config.Name).arg(m_pid) : m_config.Name + QStringLiteral(": ");
}

// Serves the first start and each restart. Deleting the former connection also kills what its
// process left behind in its group.
void LspServer::launch()
{
    delete m_connection;
    m_pid = 0;
    // The message cap grows with the size limit for documents: a SizeLimit of 10 MiB allows 41
    // MiB, while one under 3.75 MiB gets the floor of 16 MiB.
    m_connection = new LspConnection(this);
    // Room for answers that carry a whole document, and no more.
    m_connection->setMessageCap(std::max<qint64>(16LL << 20, 4 * m_limits.SizeLimit + (1 << 20)));
    connect(m_connection, &LspConnection::message, this, &LspServer::onMessage);
    connect(m_connection, &LspConnection::protocolError, this, &LspServer::onProtocolError);
    connect(m_connection, &LspConnection::finished, this, &LspServer::onFinished);
    connect(m_connection, &LspConnection::standardError, this, [this](const QByteArray& text) {
        // Output comes in arbitrary pieces, so an unfinished line is kept for the next one:
        // "ab\ncd" logs "ab" and keeps "cd".
        m_stderrRest += QString::fromUtf8(text);
        qsizetype end;
        while ((end = m_stderrRest.indexOf(QLatin1Char('\n'))) >= 0) {
            emit logLine(logPrefix() + m_stderrRest.left(end));
            m_stderrRest.remove(0, end + 1);
        }
    });
    // A program that is not found is no crash: no restart is planned, and with m_connection null
    // request() answers "no server".
    if (!m_connection->start(m_config.Command, m_config.Arguments, m_root)) {
        emit logLine(logPrefix() + m_connection->errorText());
        delete m_connection;
        m_connection = nullptr;
        return;
    }
    m_pid = processId();
    emit logLine(logPrefix() + QStringLiteral("started in ") + m_root);
    initialize();
}

void LspServer::initialize()
{
    // What the previous process negotiated does not hold for a new one. While m_ready is false,
    // notify() and request() queue their messages instead of sending them.
    m_ready = false;
    m_utf8 = false;
    const QJsonObject params{
        {"processId", int(QCoreApplication::applicationPid())},
        {"clientInfo", QJsonObject{{"name", "Wox"}}},
        {"rootUri", LspUriOf(m_root)},
        {"rootPath", m_root},
        {"capabilities", LspClientCapabilities()},
    };
    const int id = m_nextId++;
    m_initializeId = id;
    // Entered in m_pending by hand: request() would hold the message back until m_ready is set,
    // and only the answer to this message sets it.
    m_pending[id] = {[this](const QJsonValue& result, const QString& error) {
                         if (!error.isEmpty()) {
                             emit logLine(logPrefix() + QStringLiteral("initialize: ") + error);
                             return;
                         }
                         const QJsonObject r = result.toObject();
                         m_capabilities = r.value("capabilities").toObject();
                         // The standard place for the encoding is the capabilities; offsetEncoding
                         // beside them is clangd's older extension. With neither, positions are
                         // counted in UTF-16 units.
                         const QString encoding = m_capabilities.contains("positionEncoding")
                                                      ? m_capabilities.value("positionEncoding").toString()
                                                      : r.value("offsetEncoding").toString();
                         m_utf8 = encoding == QLatin1String("utf-8");
                         const QJsonValue sync = m_capabilities.value("textDocumentSync");
                         // The server may give a bare number or an object with "change" in it: 0
                         // for no changes, 1 for whole texts, 2 for incremental ones. When it says
                         // nothing, 0 is taken and LspDocument::flush() discards changes unsent.
                         m_syncKind = sync.isObject() ? sync.toObject().value("change").toInt(0) : sync.toInt(0);
                         send(notification("initialized", QJsonObject{}));
                         m_ready = true;
                         // The loop below opens every document, so the list of single opens is
                         // emptied first, or those would be opened twice. The waiting messages go
                         // last, because they may speak of documents the server must already have
                         // open.
                         m_toOpen.clear();
                         for (LspDocument* d : m_documents)
                             sendOpen(d);
                         for (const QJsonObject& m : std::exchange(m_waiting, {}))
                             send(m);
                     },
                     {},
                     m_limits.TimeoutMs,
                     QStringLiteral("initialize")};
    m_pending[id].clock.start();
    m_expiry.start();
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", "initialize"}, {"params", params}});
}

void LspServer::send(const QJsonObject& message)
{
    if (m_connection)
        m_connection->send(message);
}

// Dropped without a word when the server was given up or has no connection; kept in order until
// the handshake is done otherwise.
void LspServer::notify(const QString& method, const QJsonValue& params)
{
    if (m_quiet || !m_connection)
        return;
    if (!m_ready) {
        m_waiting.push_back(notification(method, params));
        return;
    }
    send(notification(method, params));
}

int LspServer::request(const QString& method, const QJsonValue& params, LspCallback callback, int timeoutMs)
{
    const int id = m_nextId++;
    // Such a request never enters m_pending, so cancel() and withdraw() do not reach it and its
    // callback still comes. It comes after this method has returned, when the caller already has
    // the id.
    if (m_quiet || !m_connection) {
        // Answered from the event loop, as every answer is.
        QMetaObject::invokeMethod(
            this, [callback] { callback(QJsonValue(), QStringLiteral("no server")); }, Qt::QueuedConnection);
        return id;
    }
    // The clock starts now even if the message must wait for the handshake, so a slow start uses
    // up the request's time. A timeoutMs of 0 or less takes the configured limit.
    Pending& p = m_pending[id];
    p.callback = std::move(callback);
    p.timeoutMs = timeoutMs > 0 ? timeoutMs : m_limits.TimeoutMs;
    p.method = method;
    p.clock.start();
    m_expiry.start();
    QJsonObject m{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    if (!params.isUndefined())
        m.insert("params", params);
    if (m_ready)
        send(m);
    else
        m_waiting.push_back(m);
    return id;
}

void LspServer::cancel(int id)
{
    // An id no longer pending was answered, timed out or withdrawn, and the server hears nothing.
    // Otherwise the callback is discarded without being called; withdraw() is the variant that
    // calls it.
    if (!m_pending.erase(id))
        return;
    notify(QStringLiteral("$/cancelRequest"), QJsonObject{{"id", id}});
}

void LspServer::withdraw(int id, const QString& why)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    // Taken out before cancel() erases the entry it lives in, and called last, when the request is
    // fully gone.
    const LspCallback callback = std::move(it->second.callback);
    cancel(id);
    callback(QJsonValue(), why);
}

void LspServer::expire()
{
    // Overdue requests are moved out of the map before any callback runs, as a callback may call
    // request() or cancel() and change the map under the loop.
    std::vector<std::pair<int, Pending>> overdue;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.clock.elapsed() >= it->second.timeoutMs) {
            overdue.emplace_back(it->first, std::move(it->second));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // Stopped before the callbacks, so that a request made by one of them can start the timer
    // again.
    if (m_pending.empty())
        m_expiry.stop();
    for (auto& [id, p] : overdue) {
        emit logLine(logPrefix() + QStringLiteral("%1 unanswered after %2 ms").arg(p.method).arg(p.timeoutMs));
        // The initialize request gets no cancel notice: without its answer m_ready is false and
        // the notice would merely be queued. A late answer to any overdue request finds no entry
        // in onMessage() and is ignored.
        if (id != m_initializeId)
            notify(QStringLiteral("$/cancelRequest"), QJsonObject{{"id", id}});
        p.callback(QJsonValue(), QStringLiteral("timeout"));
    }
}

void LspServer::failAll(const QString& error)
{
    // The map is emptied first, so a request made by a callback goes into the new one and is not
    // failed in the same round. Requests still in m_waiting have their entries in the map too and
    // fail with the rest.
    auto pending = std::exchange(m_pending, {});
    m_waiting.clear();
    m_expiry.stop();
    for (auto& [id, p] : pending)
        p.callback(QJsonValue(), error);
}

void LspServer::pump(int ms)
{
    // A running script's wait sees no timers: a restart that is due happens here.
    if (m_restart.isActive()) {
        // Sleeps no longer than the caller allows: with 800 ms left and ms at 50 it returns after
        // 50, and the caller comes back.
        const int left = m_restart.remainingTime();
        if (left > 0) {
            QThread::msleep(std::min(left, ms));
            return;
        }
        // Without the stop the timer would launch the server a second time once the event loop
        // runs again.
        m_restart.stop();
        launch();
    }
    if (m_connection)
        m_connection->pump(ms);
    else
        QThread::msleep(std::max(0, ms));  // nothing to read: a waiting caller does not spin
    // The expiry timer does not fire during such a wait either, so deadlines are checked by hand.
    expire();
}

void LspServer::onMessage(const QJsonObject& message)
{
    // JSON-RPC tells the kinds apart by their fields: a method with an id is a request from the
    // server, a method alone is a notification, and anything else is taken as an answer to one of
    // ours.
    if (message.contains("method")) {
        if (message.contains("id")) {
            onServerRequest(message);
            return;
        }
        const QString method = message.value("method").toString();
        const QJsonObject params = message.value("params").toObject();
        if (method == QLatin1String("textDocument/publishDiagnostics"))
            onPublish(params);
        else if (method == QLatin1String("window/logMessage") || method == QLatin1String("window/showMessage"))
            emit logLine(logPrefix() + params.value("message").toString());
        return;
    }
    const auto it = m_pending.find(message.value("id").toInt(-1));
    if (it == m_pending.end())
        return;  // cancelled, timed out, or not ours
    // The entry is gone before the callback runs, since the callback may add or remove requests
    // itself.
    const LspCallback callback = std::move(it->second.callback);
    m_pending.erase(it);
    if (message.contains("error")) {
        const QJsonObject e = message.value("error").toObject();
        // An empty error string means success to callbacks, so an error without a message still
        // gets a text, such as "error -32603".
        callback(QJsonValue(), e.value("message").toString(QStringLiteral("error %1").arg(e.value("code").toInt())));
    } else {
        callback(message.value("result"), QString());
    }
}

// The few requests servers make of their client: answered so that they go on.
void LspServer::onServerRequest(const QJsonObject& message)
{
    const QString method = message.value("method").toString();
    QJsonObject answer{{"jsonrpc", "2.0"}, {"id", message.value("id")}};
    if (method == QLatin1String("workspace/configuration")) {
        // The protocol wants one value for each item asked for, so two items are answered with
        // [null, null]: no settings of ours, the server uses its own.
        QJsonArray none;
        for (qsizetype i = 0; i < message.value("params").toObject().value("items").toArray().size(); ++i)
            none.append(QJsonValue::Null);
        answer.insert("result", none);
    } else if (method == QLatin1String("client/registerCapability") ||
               method == QLatin1String("client/unregisterCapability") ||
               method == QLatin1String("window/workDoneProgress/create") ||
               method == QLatin1String("window/showMessageRequest")) {
        answer.insert("result", QJsonValue::Null);
    } else {
        answer.insert("error", QJsonObject{{"code", -32601}, {"message", "method not found"}});
    }
    // Sent directly and not through the queue, because a server may ask before the handshake is
    // finished and wait for the answer.
    send(answer);
}

void LspServer::onPublish(const QJsonObject& params)
{
    const QString uri = params.value("uri").toString();
    // Servers may escape the same path differently, as c++.h or c%2B%2B.h, so the decoded paths
    // are compared when the addresses differ.
    const auto it = std::find_if(m_documents.begin(), m_documents.end(), [&](LspDocument* d) {
        return d->uri() == uri || LspPathOf(d->uri()) == LspPathOf(uri);
    });
    if (it == m_documents.end())
        return;
    std::vector<LspDiagnostic> list;
    for (const QJsonValue& v : params.value("diagnostics").toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonObject range = o.value("range").toObject();
        const QJsonObject start = range.value("start").toObject(), end = range.value("end").toObject();
        LspDiagnostic d;
        d.line = start.value("line").toInt();
        d.character = start.value("character").toInt();
        // A missing end falls back to the start, which gives an empty range. A missing severity
        // counts as an error, and one outside 1 to 4 is moved to the nearer end.
        d.endLine = end.value("line").toInt(d.line);
        d.endCharacter = end.value("character").toInt(d.character);
        d.severity = std::clamp(o.value("severity").toInt(1), 1, 4);
        d.message = o.value("message").toString();
        d.source = o.value("source").toString();
        list.push_back(d);
    }
    // The version is optional in the protocol; -1 lets the document judge by its own waiting
    // changes. Diagnostics it refuses as outdated are not announced.
    const int version = params.value("version").isDouble() ? params.value("version").toInt() : -1;
    if ((*it)->takeDiagnostics(std::move(list), version))
        emit diagnostics(*it);
}

void LspServer::onProtocolError(const QString& what, bool fatal)
{
    emit logLine(logPrefix() + what);
    if (!fatal)
        return;
    // The stream cannot be trusted any more: the server is started afresh, as after a crash.
    LspConnection* broken = std::exchange(m_connection, nullptr);
    // Disconnected before stop(), which waits for the process and would otherwise bring finished()
    // here as well. deleteLater() is needed because this runs inside a signal of that same
    // connection. As stop() marks the end as wanted, the crash is reported by the direct call of
    // onFinished().
    disconnect(broken, nullptr, this, nullptr);
    broken->stop();
    broken->deleteLater();
    onFinished(true);
}

void LspServer::onFinished(bool crashed)
{
    // Cleared before failAll(): while the connection object is still there, a request made by a
    // failing callback is then queued for the next process instead of being written to the ended
    // one.
    m_ready = false;
    m_toOpen.clear();  // opened anew after the restart
    failAll(QStringLiteral("server ended"));
    // Any end that was not asked for arrives as a crash, even with exit code 0.
    if (!crashed || m_stopping || m_quiet)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_crashes.push_back(now);
    // Only crashes of the last 60 seconds count, so a server that falls now and then is restarted
    // each time.
    std::erase_if(m_crashes, [now](qint64 t) { return now - t > 60000; });
    if (int(m_crashes.size()) > restartsPerMinute) {
        m_quiet = true;
        delete std::exchange(m_connection, nullptr);
        emit logLine(logPrefix() + QStringLiteral("ended again, not started any more"));
        emit notice(QStringLiteral("Jazykový server '%1' opakovaně spadl, jazyk %2 zůstane bez serveru.")
                        .arg(m_config.Name, m_config.Languages.join(QStringLiteral(", "))));
        return;
    }
    // The crash just added is in the list and at most three are, so the shift is 0 to 2.
    const int delay = firstRestartDelayMs << (m_crashes.size() - 1);
    emit logLine(logPrefix() + QStringLiteral("ended, started again in %1 ms").arg(delay));
    m_restart.start(delay);
}

void LspServer::sendOpen(LspDocument* document)
{
    // openParams() carries the whole text, raises the version and clears the collected changes, so
    // nothing from before is sent again as didChange.
    send(notification(QStringLiteral("textDocument/didOpen"), document->openParams()));
}

void LspServer::openDocument(LspDocument* document)
{
    m_documents.push_back(document);
    document->setServer(this);
    // Before the handshake is done, being in m_documents is enough: the answer to initialize opens
    // all of them.
    if (!m_ready)
        return;
    m_toOpen.push_back(document);
    // Only the first document queues the call; others added before the event loop comes round go
    // out with it. If saveDocument() was quicker, the queued call finds an empty list.
    if (m_toOpen.size() == 1)
        QMetaObject::invokeMethod(this, &LspServer::sendPendingOpens, Qt::QueuedConnection);
}

void LspServer::sendPendingOpens()
{
    for (LspDocument* d : std::exchange(m_toOpen, {}))
        if (m_ready)
            sendOpen(d);
}

void LspServer::closeDocument(LspDocument* document)
{
    std::erase(m_documents, document);
    // A document still waiting to be opened is unknown to the server, so it gets no didClose.
    const bool neverOpened = std::erase(m_toOpen, document) > 0;
    if (m_ready && !neverOpened)
        notify(QStringLiteral("textDocument/didClose"),
               QJsonObject{{"textDocument", QJsonObject{{"uri", document->uri()}}}});
    document->setServer(nullptr);
}

void LspServer::saveDocument(LspDocument* document)
{
    // The server must see didOpen, then the last changes, then didSave, so both kinds of delayed
    // message are sent now.
    sendPendingOpens();
    document->flush();
    if (m_ready)
        notify(QStringLiteral("textDocument/didSave"),
               QJsonObject{{"textDocument", QJsonObject{{"uri", document->uri()}}}});
}

void LspServer::terminate()
{
    // Set first, so that the coming end of the process is not taken for a crash and restarted.
    // Returns at once; the wait is left to the connection's destructor.
    m_stopping = true;
    m_restart.stop();
    if (m_connection)
        m_connection->terminate();
}

void LspServer::shutdown()
{
    m_stopping = true;
    m_restart.stop();
    // Without a finished handshake there is nobody to ask politely, so the process is ended with
    // its connection.
    if (!m_ready || !m_connection) {
        failAll(QStringLiteral("server stopped"));
        delete std::exchange(m_connection, nullptr);
        deleteLater();
        return;
    }
    // The callback runs on an answer, an error, a timeout or the server's end alike, so this
    // object is always let go: after up to about a second for the answer and another for the exit.
    request(
        QStringLiteral("shutdown"), QJsonValue(),
        [this](const QJsonValue&, const QString&) {
            send(notification(QStringLiteral("exit"), QJsonValue()));
            // A server that does not go by itself goes with its group.
            QTimer::singleShot(shutdownGraceMs, this, [this] {
                if (m_connection)
                    m_connection->stop();
                deleteLater();
            });
        },
        shutdownGraceMs);
}
