// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_lsp.cpp — the language server's side of the editor- functions: diagnostics,
// waiting for them, and a general request. Waiting can always be stopped like any script.
#include "editor/editordiagnostics.h"
#include "editor/editorlanguage.h"
#include "editor/editorfunctions_args.h"
#include "editor/editorwindow.h"
#include "host/workbench.h"
#include "lsp/lspclient.h"
#include "lsp/lspvalues.h"

#include <QPointer>

namespace editorapi {

namespace {

// Indexed by severity minus 1, because the language server protocol numbers severities from 1
// (error) to 4 (hint): a warning has severity 2 and reads slot 1. The order of the names must
// follow those numbers.
const char* const severitySymbols[4] = {"error", "warning", "info", "hint"};

LspClient* Client(void* context)
{
    // The context comes as void*, so the cast is unchecked: the pointer given to
    // AddLanguageServerFunctions has to be a Workbench* at the moment it becomes void*. A null
    // context gives a null client.
    auto* host = static_cast<Workbench*>(context);
    return host ? host->LanguageServers() : nullptr;
}

// The document of the active window when a server serves it, else null.
LspDocument* ServedDocument(void* context, TEditorForm** form = nullptr)
{
    TEditorForm* ed = Active(context);
    LspClient* client = Client(context);
    // Set before the early return, so the caller learns the active window even when the result is
    // null. EditorGetCompletions relies on this to offer plain words without a server.
    if (form)
        *form = ed;
    if (!ed || !client)
        return nullptr;
    LspDocument* d = client->document(ed->Editor());
    // A document without a server, or with a quiet one, counts as not served. EditorGetDiagnostics
    // does not go through here and still lists what such a document holds.
    return d && d->server() && !d->server()->quiet() ? d : nullptr;
}

// Waits for done(), handling what servers send; the stop request ends it (false, reported).
bool Wait(LspClient* client, const std::function<bool()>& done, int ms, bool* stopped)
{
    *stopped = false;
    // The callback's assignment does two jobs: its value tells the client whether to give up, and
    // the flag lets the caller tell a stop (return nullptr) from a wait that merely failed (return
    // nil).
    const bool ok = client->wait(done, ms, [stopped] { return *stopped = LISP_CheckInterruptNow(); });
    TEditorDiagnostics::RunWaitingHooks();  // what came meanwhile, now that the script is at a safe point
    return ok;
}

// Returns a list of (line column severity message) from what the document holds now, without
// waiting for the server. No document and no diagnostics both give nil.
LISP_Object* EditorGetDiagnostics(LISP_Interpreter*, LISP_Object* args, void* context)
{
    if (!NoArgs(args, "Editor-get-diagnostics nesmi mit parametry!"))
        return nullptr;
    TEditorForm* ed = Active(context);
    LspClient* client = Client(context);
    LspDocument* d = ed && client ? client->document(ed->Editor()) : nullptr;
    if (!d)
        return LISP_NIL;
    const auto& list = d->diagnostics();
    LISP_Object* result = LISP_NIL;
    // Each cons goes on the front, so the walk runs backwards to keep the server's order. The
    // entry is built the same way, from the message back to the line.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const auto [line, column] = d->caretPlace(d->positionOf(it->line, it->character));
        LISP_Object* entry = LISP_ConsTake(NewString(it->message), LISP_NIL);
        entry = LISP_ConsTake(LISP_MakeSymbol(severitySymbols[it->severity - 1]), entry);
        entry = LISP_ConsTake(LISP_MakeNumber(column), entry);
        entry = LISP_ConsTake(LISP_MakeNumber(line), entry);
        result = LISP_ConsTake(entry, result);
    }
    return result;
}

// Answers t once the diagnostics are current, and nil without a serving server, when the time runs
// out or when the window closes. Bad arguments and a stop give nullptr.
LISP_Object* EditorWaitDiagnostics(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref ms;
    if (!EvalArgs(interp, args, 1, "Editor-wait-diagnostics musi mit prave 1 parametr!", &ms))
        return nullptr;
    if (!IsNumber(ms)) {
        LISP_Error("Editor-wait-diagnostics musi mit jako parametr cislo!");
        return nullptr;
    }
    // Looked up only after the argument has been evaluated, since that can run script code which
    // changes the active window.
    TEditorForm* form = nullptr;
    LspDocument* d = ServedDocument(context, &form);
    if (!d)
        return LISP_NIL;
    // The window may close while the script waits (its events go on): then there is nothing.
    QPointer<LspDocument> doc(d);
    bool stopped;
    // A document that has gone also ends the wait, instead of using up the whole time. The return
    // below tests doc again, so that case gives nil and not t.
    const bool ok = Wait(
        Client(context), [&] { return !doc || doc->diagnosticsCurrent(); }, ms->data.number, &stopped);
    if (stopped)
        return nullptr;
    return ok && doc ? LISP_T : LISP_NIL;
}

// Converts the second argument to JSON, sends it under the method named by the first, waits, and
// converts the answer back. Nil may mean no server, no answer, or an error that has been reported.
LISP_Object* LspRequest(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref v[2];
    if (!EvalArgs(interp, args, 2, "Lsp-request musi mit prave 2 parametry!", v))
        return nullptr;
    if (!IsString(v[0])) {
        LISP_Error("Lsp-request musi mit jako prvni parametr retezec!");
        return nullptr;
    }
    // Must come before LspFromLisp: a circular list has no end and so no JSON form.
    if (LISP_HasCycle(v[1].get())) {
        LISP_Error("Lsp-request: parametry nelze zapsat (kruhovy seznam)!");
        return nullptr;
    }
    TEditorForm* form = nullptr;
    LspDocument* d = ServedDocument(context, &form);
    if (!d)
        return LISP_NIL;
    QJsonValue params = LspFromLisp(v[1].get());
    // The document a request is about is the active one, unless the script names another.
    if (params.isNull())
        params = QJsonObject();
    // An object such as {"position": ...} gains {"textDocument": {"uri": ...}}, while an array is
    // sent as it is. toObject gives a copy, so the changed object has to be assigned back to
    // params.
    if (params.isObject() && !params.toObject().contains("textDocument")) {
        QJsonObject o = params.toObject();
        o.insert("textDocument", QJsonObject{{"uri", d->uri()}});
        params = o;
    }
    LspClient* client = Client(context);
    EditComponent* editor = form->Editor();
    bool answered = false;
    QJsonValue result;
    QString error;
    // The callback writes to this function's locals by reference, so it must not run after the
    // return. The branch for an unanswered request therefore cancels it while the server still
    // exists.
    const int id =
        client->request(editor, QString::fromUtf8(v[0]->data.text), params, [&](const QJsonValue& r, const QString& e) {
            answered = true;
            result = r;
            error = e;
        });
    if (!id)
        return LISP_NIL;
    // The request's own deadline ends the wait at the latest.
    QPointer<LspServer> server(d->server());
    bool stopped;
    // Ends on an answer or when the server object is destroyed, which clears the QPointer. With a
    // TimeoutMs of 5000 the limit is 6000, which leaves the request's own deadline time to come
    // first.
    Wait(
        client, [&] { return answered || !server; }, client->servers().TimeoutMs + 1000, &stopped);
    if (!answered) {
        if (server)
            server->cancel(id);
        if (stopped)
            return nullptr;
        return LISP_NIL;
    }
    // An error from the server is reported, but the value is nil and not nullptr.
    if (!error.isEmpty()) {
        LISP_Error(("Lsp-request: " + error).toUtf8().constData());
        return LISP_NIL;
    }
    return LspToLisp(result);
}

// Asks the active window's server about the caret's place and waits for the answer like
// lsp-request. False (result untouched) when no server serves it, nothing came in time, or the
// script was stopped (then *stopped).
bool AskAtCaret(void* context, const char* method, QJsonObject extra, QJsonValue* result, bool* utf8, bool* stopped)
{
    *stopped = false;
    TEditorForm* form = nullptr;
    LspDocument* d = ServedDocument(context, &form);
    TEditorLanguage* language = TEditorLanguage::Of(form);
    if (!d || !language)
        return false;
    QJsonObject params = language->PositionParams(language->CaretPosition());
    // insert replaces an equal key, so a field in extra wins over one from the caret's position.
    // EditorGetReferences passes its "context" object this way.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        params.insert(it.key(), it.value());
    *utf8 = d->utf8();
    LspClient* client = Client(context);
    bool answered = false;
    QString error;
    const int id =
        client->request(form->Editor(), QString::fromUtf8(method), params, [&](const QJsonValue& r, const QString& e) {
            answered = true;
            *result = r;
            error = e;
        });
    if (!id)
        return false;
    QPointer<LspServer> server(d->server());
    // The window may close during the wait, so d is not used after this point. That is why the
    // utf8 flag, which callers need to read the answer's positions, was stored before the request.
    Wait(
        client, [&] { return answered || !server; }, client->servers().TimeoutMs + 1000, stopped);
    if (!answered && server)
        server->cancel(id);
    // An error answer only makes this false; its text is not reported, unlike in lsp-request.
    return answered && error.isEmpty();
}

LISP_Object* EditorGotoDefinition(LISP_Interpreter*, LISP_Object* args, void* context)
{
    if (!NoArgs(args, "Editor-goto-definition nesmi mit parametry!"))
        return nullptr;
    QJsonValue result;
    bool utf8 = false, stopped = false;
    const bool ok = AskAtCaret(context, "textDocument/definition", {}, &result, &utf8, &stopped);
    if (stopped)
        return nullptr;
    // Asked again after the wait, because another window may be active by now or none at all. The
    // jump starts from the window found here.
    TEditorForm* form = Active(context);
    if (!ok || !form)
        return LISP_NIL;
    const auto places = LspPlacesOf(result);
    // With several definitions the first one in the server's answer is taken.
    return !places.empty() && TEditorLanguage::JumpTo(form, places.front(), utf8) ? LISP_T : LISP_NIL;
}

// Returns a list of (path line column text), one entry for each reference, in the order
// LspReferencesOf gives them. The declaration is asked for as well.
LISP_Object* EditorGetReferences(LISP_Interpreter*, LISP_Object* args, void* context)
{
    if (!NoArgs(args, "Editor-get-references nesmi mit parametry!"))
        return nullptr;
    QJsonValue result;
    bool utf8 = false, stopped = false;
    const bool ok =
        AskAtCaret(context, "textDocument/references",
                   QJsonObject{{"context", QJsonObject{{"includeDeclaration", true}}}}, &result, &utf8, &stopped);
    if (stopped)
        return nullptr;
    if (!ok)
        return LISP_NIL;
    const auto refs = LspReferencesOf(static_cast<Workbench*>(context), LspPlacesOf(result), utf8);
    LISP_Object* list = LISP_NIL;
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        LISP_Object* entry = LISP_ConsTake(NewString(it->text), LISP_NIL);
        entry = LISP_ConsTake(LISP_MakeNumber(it->column), entry);
        entry = LISP_ConsTake(LISP_MakeNumber(it->line), entry);
        entry = LISP_ConsTake(NewString(it->path), entry);
        list = LISP_ConsTake(entry, list);
    }
    return list;
}

// Returns labels only. With no serving server the list holds just the editor's own words, but when
// a server is there and the request fails, the answer is nil without those words.
LISP_Object* EditorGetCompletions(LISP_Interpreter*, LISP_Object* args, void* context)
{
    if (!NoArgs(args, "Editor-get-completions nesmi mit parametry!"))
        return nullptr;
    TEditorForm* form = nullptr;
    QStringList labels, texts;  // texts: what the server's items insert
    if (ServedDocument(context, &form)) {
        QJsonValue result;
        bool utf8 = false, stopped = false;
        const bool ok = AskAtCaret(context, "textDocument/completion", {}, &result, &utf8, &stopped);
        if (stopped)
            return nullptr;
        if (!ok)
            return LISP_NIL;
        for (const TLspCompletion& item : LspCompletionsOf(result)) {
            labels << item.label;
            texts << item.text;
        }
    }
    // The words of word completion after the server's labels (but for those an item inserts
    // already), or alone with no server.
    if (form)
        for (const QByteArray& word : form->Editor()->completionWordsAtCaret())
            if (!labels.contains(QString::fromUtf8(word)) && !texts.contains(QString::fromUtf8(word)))
                labels << QString::fromUtf8(word);
    LISP_Object* list = LISP_NIL;
    for (auto it = labels.crbegin(); it != labels.crend(); ++it)
        list = LISP_ConsTake(NewString(*it), list);
    return list;
}

}  // namespace

// The context is handed to each function as it is and must be the Workbench, since Client casts it
// back to that type.
void AddLanguageServerFunctions(BuiltinList& list, void* context)
{
    AddBuiltins(list, context,
                {
                    {"editor-get-diagnostics", EditorGetDiagnostics},
                    {"editor-wait-diagnostics", EditorWaitDiagnostics},
                    {"lsp-request", LspRequest},
                    {"editor-goto-definition", EditorGotoDefinition},
                    {"editor-get-references", EditorGetReferences},
                    {"editor-get-completions", EditorGetCompletions},
                });
}

}  // namespace editorapi
