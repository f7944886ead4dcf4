// SPDX-License-Identifier: GPL-3.0-or-later
// lspclient.cpp — servers by language and root, documents attached to them, waiting for them.
#include "lspclient.h"

#include "lspplaces.h"
#include "toolkit/editcomponent.h"

#include <QElapsedTimer>

namespace {

constexpr qsizetype logLimitBytes = 1 << 20;  // the oldest lines go first

}  // namespace

LspClient::LspClient(QObject* parent) : QObject(parent) {}

// Servers have to end while the maps and the log still exist; the child objects left to ~QObject
// are deleted only after the members are gone.
LspClient::~LspClient() { stopAll(); }

// Running servers are not restarted: the new list is used by later attach calls, and serverFor
// still returns a running server with the same name and root.
void LspClient::setServers(const TLanguageServers& servers) { m_servers = servers; }

void LspClient::addLog(const QString& line)
{
    m_log << line;
    // Each line counts its QChars plus one, here and on removal, so the sum stays true. A line of
    // 1048576 characters counts one over the limit and is itself removed, leaving the log empty.
    m_logBytes += line.size() + 1;
    while (m_logBytes > logLimitBytes && !m_log.isEmpty()) {
        m_logBytes -= m_log.first().size() + 1;
        m_log.removeFirst();
    }
    emit logChanged();
}

// Gives the running server for this configuration and root or starts one; null when it is quiet or
// cannot be started.
LspServer* LspClient::serverFor(const TLanguageServer& config, const QString& root)
{
    const auto key = std::make_pair(config.Name, root);
    if (auto it = m_running.find(key); it != m_running.end())
        return it->second->quiet() ? nullptr : it->second;
    auto* server = new LspServer(config, root, m_servers, this);
    // Connected before start() so that whatever the server reports while starting is heard.
    connect(server, &LspServer::logLine, this, &LspClient::addLog);
    connect(server, &LspServer::notice, this, &LspClient::consoleLine);
    connect(server, &LspServer::diagnostics, this, [this](LspDocument* d) {
        if (d->component())
            emit diagnosticsChanged(d->component());
    });
    if (!server->start()) {
        // The user is told once per configured name, though each later attach tries the start
        // again.
        if (!m_missingTold.contains(config.Name)) {
            m_missingTold.insert(config.Name);
            emit consoleLine(QStringLiteral("Jazykový server '%1' nebyl nalezen, jazyk %2 zůstane bez serveru.")
                                 .arg(config.Command, config.Languages.join(QStringLiteral(", "))));
        }
        // Not yet in m_running, which therefore receives only servers whose start succeeded.
        delete server;
        return nullptr;
    }
    m_running[key] = server;
    return server;
}

// Attaching the same path again changes nothing. Another path releases the old document first, so
// a file renamed to an unknown language ends up without a server.
void LspClient::attach(EditComponent* component, const QString& path)
{
    if (!component)
        return;
    if (LspDocument* d = m_documents.value(component)) {
        if (d->path() == path)
            return;
        release(d);
    }
    const QString language = LspLanguageOf(path);
    if (language.isEmpty())
        return;
    const TLanguageServer* config = nullptr;
    // The first enabled server that lists the language wins, so the order of the settings decides.
    for (const TLanguageServer& s : m_servers.Servers)
        if (s.Enabled && s.Languages.contains(language)) {
            config = &s;
            break;
        }
    if (!config)
        return;
    // Tested before serverFor, so a file that is too large never starts a server. A limit of
    // 2097152 bytes is shown as 2 MB.
    const long long size = component->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (size > m_servers.SizeLimit) {
        emit statusNote(QStringLiteral("Soubor '%1' je větší než %2 MB, jazykovému serveru se neposílá.")
                            .arg(path)
                            .arg(double(m_servers.SizeLimit) / (1024 * 1024), 0, 'g', 3));
        return;
    }
    LspServer* server = serverFor(*config, LspRootOf(path, m_projectFolder ? m_projectFolder() : QString()));
    if (!server)
        return;
    // A server knows a file once: a second component on the same file stays without one.
    const QString uri = LspUriOf(path);
    for (LspDocument* d : server->documents())
        if (d->uri() == uri)
            return;
    auto* document = new LspDocument(component, path, language);
    document->setParent(this);
    m_documents.insert(component, document);
    // The document is the context of this connection, so the lambda cannot run after the document
    // is deleted.
    connect(component, &QObject::destroyed, document, [this, document] { release(document); });
    server->openDocument(document);
}

void LspClient::release(LspDocument* document)
{
    // Searched by value because the caller has only the document, and its component may already be
    // in destruction.
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it)
        if (it.value() == document) {
            m_documents.erase(it);
            break;
        }
    if (LspServer* server = document->server()) {
        server->closeDocument(document);
        // The server leaves m_running before it shuts down, so the next attach starts a new one
        // instead of finding one that is ending.
        if (server->documents().empty()) {
            std::erase_if(m_running, [server](const auto& entry) { return entry.second == server; });
            server->shutdown();
        }
    }
    document->disconnect(this);
    // Deletion is deferred because release can be running inside a connection whose context is
    // this document.
    document->deleteLater();
    // Null stands for a change without a component to name, so receivers must accept it.
    emit diagnosticsChanged(nullptr);
}

void LspClient::detach(EditComponent* component)
{
    if (LspDocument* d = m_documents.value(component))
        release(d);
}

void LspClient::saved(EditComponent* component)
{
    if (LspDocument* d = m_documents.value(component); d && d->server())
        d->server()->saveDocument(d);
}

LspDocument* LspClient::document(EditComponent* component) const { return m_documents.value(component); }

std::vector<LspDocument*> LspClient::documents() const { return {m_documents.begin(), m_documents.end()}; }

LspServer* LspClient::serverOf(EditComponent* component) const
{
    LspDocument* d = m_documents.value(component);
    return d ? d->server() : nullptr;
}

int LspClient::request(EditComponent* component, const QString& method, const QJsonValue& params, LspCallback callback,
                       Stale stale)
{
    LspDocument* d = m_documents.value(component);
    // On 0 nothing was sent and the callback is never called, so the caller must not wait for it.
    if (!d || !d->server() || d->server()->quiet())
        return 0;
    // The order matters: the server must have the document open before its changes, and the
    // changes before the request.
    d->server()->sendPendingOpens();
    d->flush();  // the request is about the text as it is now
    const int id = d->server()->request(method, params, std::move(callback));
    // Stale::Drop ties the id to the document, so a later edit drops the request.
    if (stale == Stale::Drop)
        d->dropWhenChanged(id);
    return id;
}

void LspClient::cancel(EditComponent* component, int id)
{
    if (LspServer* s = serverOf(component))
        s->cancel(id);
}

// True only when done() holds. Each round asks done, then stop, then looks at the time, so an ms
// of 0 still sends what is pending and tests once.
bool LspClient::wait(const std::function<bool()>& done, int ms, const std::function<bool()>& stop)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Repeated each round, since edits and opens may have gathered during the last pump and
        // the awaited answer can depend on them.
        for (const auto& entry : m_running)
            entry.second->sendPendingOpens();
        for (LspDocument* d : m_documents)
            d->flush();
        if (done())
            return true;
        if (stop && stop())
            return false;
        const qint64 left = ms - clock.elapsed();
        // With no server left no answer can come, so the wait ends early instead of using up its
        // time.
        if (left <= 0 || m_running.empty())
            return done();
        // One server waits a little for its output; with several, each gets a short turn.
        const int turn = int(std::min<qint64>(left, m_running.size() == 1 ? 20 : 5));
        const auto running = m_running;  // a pump may end a server
        for (const auto& entry : running)
            entry.second->pump(turn);
    }
}

void LspClient::stopAll()
{
    // Documents let go of their servers before those are deleted, but stay in m_documents; attach
    // with an unchanged path returns early for them.
    for (LspDocument* d : m_documents)
        d->setServer(nullptr);
    // All are asked to end first, then each is waited for a moment (and killed if it has not gone).
    auto running = std::exchange(m_running, {});
    for (auto& entry : running)
        entry.second->terminate();
    for (auto& entry : running)
        delete entry.second;
}
