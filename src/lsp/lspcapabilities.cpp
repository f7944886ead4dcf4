// SPDX-License-Identifier: GPL-3.0-or-later
// lspcapabilities.cpp — the client capabilities sent in the handshake.
#include "lspcapabilities.h"

#include <QJsonArray>

QJsonObject LspClientCapabilities()
{
    const QJsonArray encodings{"utf-8", "utf-16"};
    QJsonObject textDocument{
        // Open, change (incremental), save and close; no will-save.
        {"synchronization", QJsonObject{{"dynamicRegistration", false}, {"didSave", true}}},
        // Diagnostics are matched to the version of the text they were made for.
        {"publishDiagnostics", QJsonObject{{"versionSupport", true}, {"relatedInformation", false}}},
        // The window's own questions (editor/editorlanguage.cpp). Snippets are taken and reduced
        // to their plain text; hover text is shown plain, markdown reduced to it.
        {"completion", QJsonObject{{"completionItem", QJsonObject{{"snippetSupport", true}}}}},
        {"definition", QJsonObject{{"linkSupport", true}}},
        {"references", QJsonObject{}},
        {"hover", QJsonObject{{"contentFormat", QJsonArray{"plaintext", "markdown"}}}},
        {"rename", QJsonObject{{"prepareSupport", false}}},
        {"formatting", QJsonObject{}},
        {"rangeFormatting", QJsonObject{}},
        {"documentSymbol", QJsonObject{{"hierarchicalDocumentSymbolSupport", true}}},
    };
    return {
        {"general", QJsonObject{{"positionEncodings", encodings}}},
        // clangd before the protocol's own field asks under this name.
        {"offsetEncoding", encodings},
        {"textDocument", textDocument},
        {"workspace", QJsonObject{{"configuration", false}, {"workspaceFolders", false}}},
        {"window", QJsonObject{{"workDoneProgress", false}}},
    };
}
