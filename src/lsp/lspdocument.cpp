// SPDX-License-Identifier: GPL-3.0-or-later
// lspdocument.cpp — versions, incremental changes and positions of one document.
#include "lspdocument.h"

#include "lspplaces.h"
#include "lspserver.h"
#include "toolkit/editcomponent.h"

namespace {

// Past this much changed text in one round, the whole text is cheaper to send than the pieces.
constexpr qsizetype fullTextAfterBytes = 1 << 20;
constexpr qsizetype fullTextAfterChanges = 2000;
// Changes typed in quick succession go out together.
constexpr int flushDelayMs = 25;

}  // namespace

LspDocument::LspDocument(EditComponent* component, const QString& path, const QString& language)
    : m_component(component), m_path(path), m_uri(LspUriOf(path)), m_language(language)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(flushDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &LspDocument::flush);
    connect(
        component, &QsciScintillaBase::SCN_MODIFIED, this,
        [this](int position, int type, const char* text, int length) { noticeChange(position, type, text, length); });
}

LspDocument::~LspDocument() = default;

bool LspDocument::utf8() const { return m_server && m_server->utf8(); }

QJsonObject LspDocument::openParams()
{
    m_following = true;
    m_fullText = false;
    m_changes.clear();
    m_changedBytes = 0;
    m_insertAt = -1;
    ++m_version;
    const QByteArray text = m_component ? m_component->documentBytes() : QByteArray();
    return {{"textDocument", QJsonObject{{"uri", m_uri},
                                         {"languageId", m_language},
                                         {"version", m_version},
                                         {"text", QString::fromUtf8(text)}}}};
}

void LspDocument::noticeChange(int position, int type, const char* text, int length)
{
    if (!m_following || !m_component)
        return;
    takeInsertion();
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
    if (m_fullText)
        return;
    // Display breaks are characters of Scintilla's text that the file does not have: such a
    // document's positions are not the server's, so it is sent whole.
    if (m_component->hasDisplayBreaks() || qsizetype(m_changes.size()) >= fullTextAfterChanges ||
        m_changedBytes >= fullTextAfterBytes) {
        m_fullText = true;
        m_changes.clear();
        return;
    }
    if (type & QsciScintillaBase::SC_MOD_BEFOREINSERT) {
        const Position start = lspPosition(position);
        if (text) {
            addChange(start, start, text, length);
        } else {
            m_insertAt = position;
            m_insertLength = length;
            m_insertStart = start;
        }
    } else if (type & QsciScintillaBase::SC_MOD_BEFOREDELETE) {
        addChange(lspPosition(position), lspPosition(position + length), nullptr, 0);
        m_changedBytes += length;
    }
}

// The text of an insertion Scintilla announced without it is in the document by the next notice.
void LspDocument::takeInsertion()
{
    if (m_insertAt < 0 || !m_component)
        return;
    const long at = m_insertAt;
    m_insertAt = -1;
    if (m_fullText)
        return;
    const auto* p = reinterpret_cast<const char*>(
        m_component->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, (unsigned long)at, m_insertLength));
    if (!p) {
        m_fullText = true;
        return;
    }
    addChange(m_insertStart, m_insertStart, p, m_insertLength);
}

void LspDocument::addChange(Position start, Position end, const char* text, qsizetype length)
{
    m_changedBytes += length;
    m_changes.push_back({start, end, QByteArray(text, length)});
}

void LspDocument::flush()
{
    m_flushTimer.stop();
    takeInsertion();
    // A server that is (re)starting gets the whole text when it is ready.
    if (!m_following || !m_server || !m_server->ready() || !changesWaiting())
        return;
    QJsonArray changes;
    if (m_server->syncKind() == 0) {  // the server does not follow changes
        m_fullText = false;
        m_changes.clear();
        m_changedBytes = 0;
        return;
    }
    if (m_fullText || m_server->syncKind() == 1) {
        const QByteArray text = m_component ? m_component->documentBytes() : QByteArray();
        changes.append(QJsonObject{{"text", QString::fromUtf8(text)}});
    } else {
        auto json = [](Position p) { return QJsonObject{{"line", p.line}, {"character", p.character}}; };
        for (const Change& c : m_changes)
            changes.append(QJsonObject{{"range", QJsonObject{{"start", json(c.start)}, {"end", json(c.end)}}},
                                       {"text", QString::fromUtf8(c.text)}});
    }
    m_fullText = false;
    m_changes.clear();
    m_changedBytes = 0;
    ++m_version;
    m_server->notify(QStringLiteral("textDocument/didChange"),
                     QJsonObject{{"textDocument", QJsonObject{{"uri", m_uri}, {"version", m_version}}},
                                 {"contentChanges", changes}});
    // Their answers would speak of text that has moved.
    for (int id : std::exchange(m_dropWhenChanged, {}))
        m_server->withdraw(id, QStringLiteral("stale"));
}

LspDocument::Position LspDocument::lspPosition(long position) const
{
    const long line = m_component->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)position);
    const long start = m_component->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)line);
    const long character =
        utf8() ? position - start
               : m_component->SendScintilla(QsciScintillaBase::SCI_COUNTCODEUNITS, (unsigned long)start, position);
    return {int(line), int(character)};
}

// In a document with display breaks, each text line may be several Scintilla lines, the ones
// before the last ending in a CR LF break (such a document has no CR of its own). Rare, and walked.
namespace {

bool endsInBreak(const EditComponent& c, long docLine)
{
    const long end = c.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, (unsigned long)docLine);
    return c.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, (unsigned long)end) == '\r';
}

}  // namespace

long LspDocument::positionOf(int line, int character) const
{
    if (!m_component)
        return 0;
    const EditComponent& c = *m_component;
    c.flushPendingLines();
    const long lines = c.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    const bool breaks = c.hasDisplayBreaks();
    long docLine = qMax(0, line);
    if (breaks) {
        docLine = 0;
        for (int text = 0; text < line && docLine < lines; ++docLine)
            if (!endsInBreak(c, docLine))
                ++text;
    }
    if (docLine >= lines)
        return c.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    long at = c.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)docLine);
    for (long left = qMax(0, character);;) {
        const long end = c.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, (unsigned long)docLine);
        const long units =
            utf8() ? end - at : long(c.SendScintilla(QsciScintillaBase::SCI_COUNTCODEUNITS, (unsigned long)at, end));
        const bool pieceEnds = breaks && endsInBreak(c, docLine) && docLine + 1 < lines;
        if (left < units || (left == units && !pieceEnds)) {
            if (utf8())
                return at + left;
            const long to = c.SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, (unsigned long)at, left);
            return to < at || to > end ? end : to;
        }
        if (!pieceEnds)
            return end;
        left -= units;
        at = c.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)++docLine);
    }
}

std::pair<int, int> LspDocument::caretPlace(long position) const
{
    const EditComponent& c = *m_component;
    long docLine = c.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)position);
    long start = c.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)docLine);
    int textLine = int(docLine);
    if (c.hasDisplayBreaks()) {
        textLine = 0;
        for (long d = 0; d < docLine; ++d)
            if (!endsInBreak(c, d))
                ++textLine;
        while (docLine > 0 && endsInBreak(c, docLine - 1))
            start = c.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)--docLine);
        // The breaks between (CR LF each) are characters of Scintilla's text, not of the line.
        const long pieces = c.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, (unsigned long)position) - docLine;
        const long chars = c.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, (unsigned long)start, position);
        return {textLine + 1, int(chars - 2 * pieces) + 1};
    }
    const long chars = c.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, (unsigned long)start, position);
    return {textLine + 1, int(chars) + 1};
}

bool LspDocument::takeDiagnostics(std::vector<LspDiagnostic> diagnostics, int version)
{
    // Without a version they are taken as for the text last sent, unless the text moved since.
    if (version < 0)
        version = changesWaiting() ? m_version - 1 : m_version;
    if (version != m_version || changesWaiting())
        return false;
    m_diagnostics = std::move(diagnostics);
    m_diagnosticsVersion = version;
    return true;
}
