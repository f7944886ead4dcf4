// SPDX-License-Identifier: GPL-3.0-or-later
// editordiagnostics.h — an editor window's document given to its language server, and what the
// server says about it shown in the text: underlines, margin marks, tooltips.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

class EditComponent;
class LspClient;
class TEditorForm;

// Made by the window once it is in the document area. Follows the window's file (open, save,
// save as) into the host's language server client, and shows the diagnostics of the text as it
// is now: errors and warnings underlined and marked in a margin, information and hints dotted;
// the message of the one under the mouse as a tooltip. The hook editor-on-diagnostics runs when
// they change (not in the middle of a running script: after it, or at its next wait).
class TEditorDiagnostics : public QObject {
    Q_OBJECT
public:
    explicit TEditorDiagnostics(TEditorForm* form);
    static void Attach(TEditorForm* form);
    static TEditorDiagnostics* Of(const TEditorForm* form);

    // The message of the diagnostic at a byte position of the text, empty for none.
    QString MessageAt(long position) const;
    // Runs the hooks that waited for a script to reach a safe point.
    static void RunWaitingHooks();

private:
    void Show();
    void Clear();
    void QueueHook();
    static void RunWhenIdle();

    TEditorForm* form_;
    QPointer<EditComponent> editor_;
    QPointer<LspClient> client_;
    int indicators_[4] = {};         // by severity, error first
    int markers_[3] = {};            // error, warning, the others
    std::vector<QString> messages_;  // "severity: message" of each shown diagnostic, by indicator value
    bool shown_ = false;
};
