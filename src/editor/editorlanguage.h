// SPDX-License-Identifier: GPL-3.0-or-later
// editorlanguage.h — what an editor window asks of its language server: definitions and the way
// back, hover texts, references, renaming, formatting and the document's symbols.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class EditComponent;
class LspClient;
class LspDocument;
class TEditorForm;
class Workbench;

// A place as the server names it: 0-based line, character in the server's units.
struct TLspPlace {
    QString path;
    int line = 0;
    int character = 0;
};

// A place as the user sees it: line and column 1-based as the caret's, with the line's text.
struct TLspReference {
    QString path;
    int line = 0;
    int column = 0;
    QString text;
    TLspPlace place;  // as the server said it, to jump to
    bool utf8 = false;
};

// The places of a definition or references answer: a Location, a list of them, or LocationLinks.
std::vector<TLspPlace> LspPlacesOf(const QJsonValue& result);
// A hover answer's text, markdown reduced to plain text.
QString LspHoverText(const QJsonValue& result);
// One item of a completion answer: what the list shows and what choosing it inserts (a
// snippet's placeholders reduced to their default texts).
struct TLspCompletion {
    QString label;
    QString text;
};
std::vector<TLspCompletion> LspCompletionsOf(const QJsonValue& result);
QString LspSnippetText(const QString& snippet);

// The places with their lines' texts, read from open windows or else from the files.
std::vector<TLspReference> LspReferencesOf(Workbench* host, const std::vector<TLspPlace>& places, bool utf8);
// The 1-based column of a server character in a line's text.
int LspColumnOf(const QString& line, int character, bool utf8);

// Made with the window's diagnostics. Requests from commands are answered later on the event
// loop; one whose text changed before its answer is dropped.
class TEditorLanguage : public QObject {
    Q_OBJECT
public:
    explicit TEditorLanguage(TEditorForm* form);
    static void Attach(TEditorForm* form);
    static TEditorLanguage* Of(const TEditorForm* form);

    // The document when a server serves the window, else null.
    LspDocument* Document() const;
    // textDocument and position of a byte position of the text.
    QJsonObject PositionParams(long position) const;
    long CaretPosition() const;

    void GotoDefinition();  // F12
    void ShowHover();       // at the caret
    void FindReferences(std::function<void(const std::vector<TLspReference>&)> done);
    void Rename();
    void Format();  // the selection when there is one, else the whole document
    void Outline();
    // Ctrl+Space and the server's trigger characters: the server's list at the caret, dropped
    // when the caret moved or the text changed before it came.
    void Complete();

    // Moves to a place of a server's answer (opening its file), the place left kept for Back.
    static bool JumpTo(TEditorForm* from, const TLspPlace& place, bool utf8);
    static bool Back(Workbench* host);  // Alt+Left: false when there is nowhere to go back to

    // Applies the server's text edits of one open window as one undo step.
    static bool ApplyEdits(TEditorForm* form, const QJsonArray& edits, bool utf8);

private:
    void HoverAt(long position, QPoint global);
    // Whether the server offers a feature; a console line says it does not.
    bool Offers(const char* provider, const QString& what) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TEditorForm* form_;
    QPointer<EditComponent> editor_;
    QPointer<LspClient> client_;
    void ShowCompletions(const std::vector<TLspCompletion>& items);

    int hoverRequest_ = 0;
    int completionRequest_ = 0;
    QStringList completionLabels_;          // of the list shown, in its order
    std::vector<QString> completionTexts_;  // what each inserts
    long hoverPosition_ = -1;
};
