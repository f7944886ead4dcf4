// SPDX-License-Identifier: GPL-3.0-or-later
// recovery.h — crash recovery: the text of every modified editor window kept on disk until it is
// saved or discarded, and offered back at the next start after an abnormal end.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <string>

class QTimer;
class TEditorForm;
class TfrmMain;

// One recovery file: "<pid>-<random>.recovery" in the recovery folder, named after the process
// that wrote it, so that a later start can tell a live session's files from a dead one's, and
// with a random part nobody can guess, so that nothing can be planted at the name beforehand.
// It holds a header (magic line; text format, the lengths of the file name and of the text) and
// then the file name's and the text's bytes, so a name may hold any bytes, line feeds included.
// Files of the first format (the name on a line of its own) are still read.
struct TRecoveryFile {
    QString fileName;  // the document's file, empty for an untitled window
    int encoding = 0, lineEnd = 0;
    bool bom = false;
    QByteArray text;

    std::string Header(qint64 length) const;  // what comes before the text
    std::string Serialize() const;
    bool Parse(const QByteArray &bytes);  // false for a damaged or empty file
};

class TRecovery : public QObject {
    Q_OBJECT
public:
    // Idle time after the last change before a window's text is written.
    static constexpr int IdleMs = 2000;

    explicit TRecovery(TfrmMain *main, const QString &folder = DefaultFolder());
    ~TRecovery() override;  // waits for the writes under way

    // $XDG_DATA_HOME/wox/recovery, by default ~/.local/share/wox/recovery.
    static QString DefaultFolder();
    // The file a new window's snapshots go to in the folder: "<pid>-<random>.recovery".
    static QString NewFileName(const QString &folder);
    // Starts keeping the window's text while it is modified; nothing when main has no recovery
    // (batch runs and tests that do not ask for it).
    static void Watch(TfrmMain *main, TEditorForm *editor);

    // At start-up: finds the files of sessions that ended abnormally, asks once whether to
    // restore them and opens each as a modified window. A restored window takes the old file
    // over as its own (renamed, not copied), so the text stays on disk until the window's own
    // snapshot replaces it. Gives the number of windows restored.
    int OfferRestore();

    // Takes the snapshot of a window now instead of after the idle time; for tests and benchmarks.
    void WriteNow(TEditorForm *editor);
    // Lets the snapshots under way finish (running the event loop) and their files be written.
    void WaitForWrites();
    bool SnapshotPending() const;  // a snapshot is still being copied
    QString FileOf(TEditorForm *editor) const { return entries.value(editor).file; }
    QString Folder() const { return folder; }

private:
    // Bytes of a snapshot copied in one turn of the event loop.
    static constexpr long CopyStepBytes = 1 << 20;

    struct Entry {
        QTimer *timer = nullptr;
        QString file;
        quint64 edits = 0;     // changes of the text so far
        quint64 snapshot = 0;  // the snapshot being copied, 0 when none
    };
    void CopyStep(TEditorForm *editor, quint64 snapshot, quint64 edits, std::shared_ptr<std::string> bytes, long from,
                  long length);

    void Track(TEditorForm *editor);
    void Changed(TEditorForm *editor);
    void Forget(TEditorForm *editor);
    void Write(TEditorForm *editor);
    void Remove(const QString &file);
    void Adopt(TEditorForm *editor, const QString &file);
    void RemoveDeadParts();
    void ReportWriteFailure(const QString &file, const QString &why);

    TfrmMain *main;
    QString folder;
    QHash<TEditorForm *, Entry> entries;
    QThreadPool pool;  // one thread: writes and removals happen in the order they were asked
    quint64 snapshots = 0;
    bool writeFailureShown = false;
};
