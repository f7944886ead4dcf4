// SPDX-License-Identifier: GPL-3.0-or-later
// lspdocument.h — one editor document as its language server sees it: versions and changes.
#pragma once

#include "toolkit/editcomponent.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <vector>

class LspServer;

// A diagnostic as the server sent it: range in the server's units (0-based lines, characters in
// UTF-8 bytes or UTF-16 units as negotiated), severity 1 error .. 4 hint.
struct LspDiagnostic {
    int line = 0, character = 0, endLine = 0, endCharacter = 0;
    int severity = 1;
    QString message;
    QString source;
};

// Follows the component's changes from Scintilla's notices before each insertion and deletion:
// each becomes one incremental change, measured while the text around it is still as the server
// last saw it, so a keystroke costs a line's worth of counting and no copy of the document. The
// changes go out together a moment later, as one didChange with the next version. A document
// shown with display breaks (very long lines) is sent whole instead, as are large rewrites.
class LspDocument : public QObject {
    Q_OBJECT
public:
    LspDocument(EditComponent* component, const QString& path, const QString& language);
    ~LspDocument() override;

    EditComponent* component() const { return m_component; }
    QString path() const { return m_path; }
    QString uri() const { return m_uri; }
    QString language() const { return m_language; }
    LspServer* server() const { return m_server; }
    void setServer(LspServer* server) { m_server = server; }
    int version() const { return m_version; }  // the version the server has last been sent
    bool changesWaiting() const { return m_fullText || !m_changes.empty() || m_insertAt >= 0; }

    // The didOpen parameters with the whole text; starts following changes.
    QJsonObject openParams();
    // Sends what changed since, as one didChange (nothing when nothing did); requests about the
    // text before it are withdrawn.
    void flush();
    void dropWhenChanged(int requestId) { m_dropWhenChanged.push_back(requestId); }

    // Positions: Scintilla's byte position of a server position (clamped to the text), and back.
    long positionOf(int line, int character) const;
    struct Position {
        int line, character;
    };
    Position lspPosition(long position) const;
    // The caret's line and column (both 1-based, the column counting characters) of a position.
    std::pair<int, int> caretPlace(long position) const;

    // Diagnostics last taken for this document, and the version they were sent for.
    const std::vector<LspDiagnostic>& diagnostics() const { return m_diagnostics; }
    int diagnosticsVersion() const { return m_diagnosticsVersion; }
    // Takes diagnostics the server sent for a version (-1: it did not say which); false when
    // they are for an older text than the one now in the editor and so are dropped.
    bool takeDiagnostics(std::vector<LspDiagnostic> diagnostics, int version);
    // True once diagnostics for the current text have come.
    bool diagnosticsCurrent() const { return !changesWaiting() && m_diagnosticsVersion == m_version; }

    bool utf8() const;  // positions counted in bytes

private:
    void noticeChange(int position, int type, const char* text, int length);
    void takeInsertion();
    void addChange(Position start, Position end, const char* text, qsizetype length);

    QPointer<EditComponent> m_component;
    LspServer* m_server = nullptr;
    QString m_path, m_uri, m_language;
    int m_version = 0;
    bool m_following = false;
    bool m_fullText = false;
    // Changes in the order made, turned into JSON only when they go out.
    struct Change {
        Position start, end;
        QByteArray text;
    };
    std::vector<Change> m_changes;
    qsizetype m_changedBytes = 0;
    long m_insertAt = -1;  // an insertion whose text Scintilla did not give, read once it is in
    long m_insertLength = 0;
    Position m_insertStart{};
    QTimer m_flushTimer;
    std::vector<int> m_dropWhenChanged;  // requests about the text as last sent
    std::vector<LspDiagnostic> m_diagnostics;
    int m_diagnosticsVersion = -1;
};
