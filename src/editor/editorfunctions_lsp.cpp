// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_lsp.cpp — the language server's side of the editor- functions: diagnostics,
// waiting for them, and a general request. Waiting can always be stopped like any script.
#include "editor/editordiagnostics.h"
#include "editor/editorfunctions_args.h"
#include "editor/editorwindow.h"
#include "host/workbench.h"
#include "lsp/lspclient.h"
#include "lsp/lspvalues.h"

#include <QPointer>

namespace editorapi {

namespace {

const char* const severitySymbols[4] = {"error", "warning", "info", "hint"};

LspClient* Client(void* context)
{
    auto* host = static_cast<Workbench*>(context);
    return host ? host->LanguageServers() : nullptr;
}

// The document of the active window when a server serves it, else null.
LspDocument* ServedDocument(void* context, TEditorForm** form = nullptr)
{
    TEditorForm* ed = Active(context);
    LspClient* client = Client(context);
    if (form)
        *form = ed;
    if (!ed || !client)
        return nullptr;
    LspDocument* d = client->document(ed->Editor());
    return d && d->server() && !d->server()->quiet() ? d : nullptr;
}

// Waits for done(), handling what servers send; the stop request ends it (false, reported).
bool Wait(LspClient* client, const std::function<bool()>& done, int ms, bool* stopped)
{
    *stopped = false;
    const bool ok = client->wait(done, ms, [stopped] { return *stopped = LISP_CheckInterruptNow(); });
    TEditorDiagnostics::RunWaitingHooks();  // what came meanwhile, now that the script is at a safe point
    return ok;
}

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

LISP_Object* EditorWaitDiagnostics(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref ms;
    if (!EvalArgs(interp, args, 1, "Editor-wait-diagnostics musi mit prave 1 parametr!", &ms))
        return nullptr;
    if (!IsNumber(ms)) {
        LISP_Error("Editor-wait-diagnostics musi mit jako parametr cislo!");
        return nullptr;
    }
    TEditorForm* form = nullptr;
    LspDocument* d = ServedDocument(context, &form);
    if (!d)
        return LISP_NIL;
    // The window may close while the script waits (its events go on): then there is nothing.
    QPointer<LspDocument> doc(d);
    bool stopped;
    const bool ok = Wait(
        Client(context), [&] { return !doc || doc->diagnosticsCurrent(); }, ms->data.number, &stopped);
    if (stopped)
        return nullptr;
    return ok && doc ? LISP_T : LISP_NIL;
}

LISP_Object* LspRequest(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref v[2];
    if (!EvalArgs(interp, args, 2, "Lsp-request musi mit prave 2 parametry!", v))
        return nullptr;
    if (!IsString(v[0])) {
        LISP_Error("Lsp-request musi mit jako prvni parametr retezec!");
        return nullptr;
    }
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
    Wait(
        client, [&] { return answered || !server; }, client->servers().TimeoutMs + 1000, &stopped);
    if (!answered) {
        if (server)
            server->cancel(id);
        if (stopped)
            return nullptr;
        return LISP_NIL;
    }
    if (!error.isEmpty()) {
        LISP_Error(("Lsp-request: " + error).toUtf8().constData());
        return LISP_NIL;
    }
    return LspToLisp(result);
}

}  // namespace

void AddLanguageServerFunctions(BuiltinList& list, void* context)
{
    AddBuiltins(list, context,
                {
                    {"editor-get-diagnostics", EditorGetDiagnostics},
                    {"editor-wait-diagnostics", EditorWaitDiagnostics},
                    {"lsp-request", LspRequest},
                });
}

}  // namespace editorapi
