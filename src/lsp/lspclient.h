// SPDX-License-Identifier: GPL-3.0-or-later
// lspclient.h — the editor's language servers: which serves a document, their lifetimes, the log.
#pragma once

#include "lspdocument.h"
#include "lspserver.h"
#include "options/languageservers.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <map>

class EditComponent;

// One server process per configured server and project root, started by the first document
// that needs it and stopped when its last document goes. Documents are editor components with
// a file name; a component that is destroyed closes its document by itself. Nothing here waits
// for a server, except wait(), which a script calls and which can be stopped.
class LspClient : public QObject {
    Q_OBJECT
public:
    explicit LspClient(QObject* parent = nullptr);
    ~LspClient() override;  // ends every server's process group

    void setServers(const TLanguageServers& servers);
    const TLanguageServers& servers() const { return m_servers; }
    // Where the open project's folder is asked for (empty: none), the first choice of a root.
    void setProjectFolder(std::function<QString()> folder) { m_projectFolder = std::move(folder); }

    // Gives the document of a component to its language's server (nothing for a language no
    // server serves). Called again with another path (save as), it moves the document.
    void attach(EditComponent* component, const QString& path);
    void detach(EditComponent* component);
    void saved(EditComponent* component);
    LspDocument* document(EditComponent* component) const;
    std::vector<LspDocument*> documents() const;

    // A request to the server of a component's document; 0 (and the callback not called) when
    // no server serves it. One about positions in the text (Stale::Drop) is withdrawn when the
    // text changes before its answer: the server is told, the callback hears "stale".
    enum class Stale { Keep, Drop };
    int request(EditComponent* component, const QString& method, const QJsonValue& params, LspCallback callback,
                Stale stale = Stale::Keep);
    void cancel(EditComponent* component, int id);

    // Handles what servers send until done() is true, ms have passed, or stop() says so; sends
    // waiting changes first. True when done() became true. Runs without the event loop's
    // socket notifiers, so a running script can call it.
    bool wait(const std::function<bool()>& done, int ms, const std::function<bool()>& stop = {});

    // Ends every server, at once (at exit).
    void stopAll();

    QString log() const { return m_log.join(QLatin1Char('\n')); }
    LspServer* serverOf(EditComponent* component) const;

signals:
    void diagnosticsChanged(EditComponent* component);
    // A line for the console (a missing server, a server that gave up).
    void consoleLine(const QString& text);
    // A note for the status bar (a file too large to send).
    void statusNote(const QString& text);
    void logChanged();

private:
    void addLog(const QString& line);
    LspServer* serverFor(const TLanguageServer& config, const QString& root);
    void release(LspDocument* document);

    TLanguageServers m_servers;
    std::function<QString()> m_projectFolder;
    std::map<std::pair<QString, QString>, LspServer*> m_running;  // (server name, root)
    QHash<EditComponent*, LspDocument*> m_documents;
    QSet<QString> m_missingTold;  // servers whose absence was said
    QStringList m_log;
    qsizetype m_logBytes = 0;
};
