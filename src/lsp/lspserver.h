// SPDX-License-Identifier: GPL-3.0-or-later
// lspserver.h — one running language server: its handshake, requests, documents and restarts.
#pragma once

#include "options/languageservers.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

class LspConnection;
class LspDocument;
struct LspDiagnostic;

// An answer: the result, or the error's text (a timeout, a server's error, a server that went).
using LspCallback = std::function<void(const QJsonValue& result, const QString& error)>;

// The server of one language (or several) for one root folder. Everything goes asynchronously:
// requests and notifications made before the handshake wait for it; each request has a deadline
// after which it is answered with an error and cancelled at the server. A server that ends by
// itself is started again after a growing pause, at most three times a minute; after that it
// stays quiet and says so once.
class LspServer : public QObject {
    Q_OBJECT
public:
    LspServer(const TLanguageServer& config, const QString& root, const TLanguageServers& limits,
              QObject* parent = nullptr);
    ~LspServer() override;  // ends the process group at once

    const TLanguageServer& config() const { return m_config; }
    QString root() const { return m_root; }
    QString name() const { return m_config.Name; }
    bool start();  // false when the program is not found
    bool ready() const { return m_ready; }
    bool quiet() const { return m_quiet; }  // gave up after crashes
    bool utf8() const { return m_utf8; }
    // How the server wants changes: 0 not at all, 1 the whole text, 2 incremental.
    int syncKind() const { return m_syncKind; }
    const QJsonObject& capabilities() const { return m_capabilities; }
    qint64 processId() const;

    void notify(const QString& method, const QJsonValue& params);
    // Sends a request; its id. The callback is called exactly once, from the event loop or pump().
    int request(const QString& method, const QJsonValue& params, LspCallback callback, int timeoutMs = -1);
    // Withdraws a request: its callback is never called and the server is told to stop.
    void cancel(int id);
    // The same, the callback told why (once, now) when it is still waiting.
    void withdraw(int id, const QString& why);
    bool pending(int id) const { return m_pending.count(id) > 0; }

    // Documents served. The server opens them (didOpen) as soon as it is ready, and again after
    // a restart; closing the last one is the owner's cue to stop it. The didOpen of a document
    // given to a ready server goes out from the event loop, off the path of opening its window,
    // or at once by sendPendingOpens().
    void openDocument(LspDocument* document);
    void sendPendingOpens();
    void closeDocument(LspDocument* document);
    void saveDocument(LspDocument* document);
    const std::vector<LspDocument*>& documents() const { return m_documents; }

    // Handles what the server has sent, waiting up to ms; also gives up overdue requests.
    void pump(int ms);
    // The polite end (shutdown, exit), then the process group once a moment has passed.
    void shutdown();
    // SIGTERM to the process group, at once; deleting the server then waits a moment for it.
    void terminate();

signals:
    void diagnostics(LspDocument* document);
    void logLine(const QString& line);
    // Something the user must hear of (the server gave up), once.
    void notice(const QString& text);

private:
    void launch();
    void initialize();
    void onMessage(const QJsonObject& message);
    void onServerRequest(const QJsonObject& message);
    void onPublish(const QJsonObject& params);
    void onFinished(bool crashed);
    void onProtocolError(const QString& what, bool fatal);
    void failAll(const QString& error);
    void expire();
    void send(const QJsonObject& message);
    void sendOpen(LspDocument* document);
    QString logPrefix() const;

    struct Pending {
        LspCallback callback;
        QElapsedTimer clock;
        int timeoutMs;
        QString method;
    };

    TLanguageServer m_config;
    QString m_root;
    TLanguageServers m_limits;
    LspConnection* m_connection = nullptr;
    bool m_ready = false;
    bool m_quiet = false;
    bool m_stopping = false;
    bool m_utf8 = false;
    int m_syncKind = 2;
    int m_nextId = 1;
    int m_initializeId = 0;
    QJsonObject m_capabilities;
    std::map<int, Pending> m_pending;
    std::vector<QJsonObject> m_waiting;  // notifications until the handshake is done
    std::vector<LspDocument*> m_documents;
    std::vector<LspDocument*> m_toOpen;  // given while ready, didOpen not sent yet
    std::vector<qint64> m_crashes;       // when, ms since the epoch
    QTimer m_expiry;
    QTimer m_restart;
    QString m_stderrRest;
    qint64 m_pid = 0;  // of the process last started
};
