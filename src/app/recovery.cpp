// recovery.cpp — writing, removing and restoring the recovery files of modified editor windows.
#include "app/recovery.h"

#include "app/mainwindow.h"
#include "editor/editorwindow.h"
#include "lisp/savefile.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Magic[] = "WOX-RECOVERY 1\n";
const char Suffix[] = ".recovery";

bool ProcessAlive(qint64 pid)
{
    return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString Shown(const QString &fileName)
{
    return fileName.isEmpty() ? QStringLiteral("(nepojmenovaný)") : fileName;
}

}  // namespace

// ---- The file format

std::string TRecoveryFile::Header(qint64 length) const
{
    std::string s = Magic;
    s += fileName.toStdString() + '\n';
    s += std::to_string(encoding) + ' ' + std::to_string(lineEnd) + ' ' + (bom ? "1" : "0") + '\n';
    s += std::to_string(length) + '\n';
    return s;
}

std::string TRecoveryFile::Serialize() const
{
    return Header(text.size()).append(text.constData(), size_t(text.size()));
}

bool TRecoveryFile::Parse(const QByteArray &bytes)
{
    if (!bytes.startsWith(Magic))
        return false;
    qsizetype at = qsizetype(sizeof Magic - 1);
    QByteArray lines[3];
    for (QByteArray &line : lines) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            return false;
        line = bytes.mid(at, end - at);
        at = end + 1;
    }
    const QList<QByteArray> format = lines[1].split(' ');
    bool ok = format.size() == 3;
    for (const QByteArray &f : format)
        ok = ok && (f.toInt(&ok), ok);
    bool lengthOk;
    const qint64 length = lines[2].toLongLong(&lengthOk);
    if (!ok || !lengthOk || length != bytes.size() - at)
        return false;  // cut short or grown: not what was written
    fileName = QString::fromUtf8(lines[0]);
    encoding = format[0].toInt();
    lineEnd = format[1].toInt();
    bom = format[2].toInt() != 0;
    if (encoding < 0 || encoding > int(TextEncoding::Utf16BE) || lineEnd < 0 || lineEnd > int(LineEnd::CR))
        return false;
    text = bytes.mid(at);
    return true;
}

// ---- Keeping the files

TRecovery::TRecovery(TfrmMain *main, const QString &folder) : QObject(main), main(main), folder(folder)
{
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    for (TEditorForm *editor : main->EditorWindows())  // opened by the start-up script
        Track(editor);
}

TRecovery::~TRecovery()
{
    // Windows closing with the main window have asked for their files to go; let that finish.
    pool.waitForDone();
}

QString TRecovery::DefaultFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/wox/recovery");
}

void TRecovery::Watch(TfrmMain *main, TEditorForm *editor)
{
    if (TRecovery *r = main ? main->findChild<TRecovery *>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
        r->Track(editor);
}

void TRecovery::Track(TEditorForm *editor)
{
    if (entries.contains(editor))
        return;
    Entry e;
    e.timer = new QTimer(this);
    e.timer->setSingleShot(true);
    e.timer->setInterval(IdleMs);
    e.file = QStringLiteral("%1/%2-%3%4").arg(folder).arg(getpid()).arg(++serial).arg(QLatin1String(Suffix));
    entries.insert(editor, e);
    connect(e.timer, &QTimer::timeout, this, [this, editor] { Write(editor); });
    EditComponent *ed = editor->smeEditor;
    connect(ed, &EditComponent::textEdited, this, [this, editor] { Changed(editor); });
    // Told at once, not a turn later as textEdited is: a snapshot being copied must see every edit.
    connect(ed, &QsciScintillaBase::SCN_MODIFIED, this, [this, editor] {
        auto e = entries.find(editor);
        if (e != entries.end())
            e->edits++;
    });
    connect(ed, &EditComponent::modifiedChanged, this, [this, editor](bool modified) {
        auto it = entries.find(editor);
        if (it == entries.end())
            return;
        if (modified) {
            it->timer->start();
            return;
        }
        it->timer->stop();  // saved, or undone back to the saved text: nothing left to recover
        Remove(it->file);
    });
    connect(editor, &QObject::destroyed, this, [this, editor] { Forget(editor); });
    if (editor->Modified())
        Changed(editor);
}

// Every change restarts the idle time: the text is written once typing pauses, never on the
// keystroke's own path.
void TRecovery::Changed(TEditorForm *editor)
{
    auto it = entries.find(editor);
    if (it != entries.end())
        it->timer->start();
}

// A window closed without saving (or after saving) leaves nothing to recover.
void TRecovery::Forget(TEditorForm *editor)
{
    auto it = entries.find(editor);
    if (it == entries.end())
        return;
    Remove(it->file);
    delete it->timer;
    entries.erase(it);
}

void TRecovery::WriteNow(TEditorForm *editor)
{
    auto it = entries.find(editor);
    if (it != entries.end())
        it->timer->stop();
    Write(editor);
}

// The snapshot is copied on the GUI thread, a few megabytes per turn of the event loop, so that
// even a very large text never holds the window up for long; an edit in between abandons it (the
// edit starts the idle time again). The file is written on the recovery thread.
void TRecovery::Write(TEditorForm *editor)
{
    auto it = entries.find(editor);
    if (it == entries.end())
        return;
    if (!editor->Modified()) {
        Remove(it->file);
        return;
    }
    if (!EnsureFolder())
        return;
    EditComponent *ed = editor->smeEditor;
    TRecoveryFile header;
    // Absolute: the next run may start in another folder.
    header.fileName = editor->FileName().isEmpty() ? QString() : QFileInfo(editor->FileName()).absoluteFilePath();
    const TextFormat format = ed->textFormat();
    header.encoding = int(format.encoding);
    header.lineEnd = int(format.lineEnd);
    header.bom = format.bom;
    const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (ed->hasDisplayBreaks()) {
        // A text shown with display breaks is copied without them, in one pass.
        const QByteArray text = ed->documentBytes();
        auto bytes = std::make_shared<std::string>(header.Header(text.size()));
        bytes->append(text.constData(), size_t(text.size()));
        it->snapshot = ++snapshots;
        CopyStep(editor, it->snapshot, it->edits, bytes, length, length);
        return;
    }
    // Shared, not captured by value: the thread pool copies its task.
    auto bytes = std::make_shared<std::string>(header.Header(length));
    bytes->reserve(bytes->size() + size_t(length));
    it->snapshot = ++snapshots;
    CopyStep(editor, it->snapshot, it->edits, bytes, 0, length);
}

void TRecovery::CopyStep(TEditorForm *editor, quint64 snapshot, quint64 edits, std::shared_ptr<std::string> bytes,
                         long from, long length)
{
    auto it = entries.find(editor);
    if (it == entries.end() || it->snapshot != snapshot)
        return;  // the window went, or a newer snapshot began
    if (it->edits != edits) {
        it->snapshot = 0;  // the text changed: the idle time after the edit starts a new one
        return;
    }
    EditComponent *ed = editor->smeEditor;
    const long gap = ed->SendScintilla(QsciScintillaBase::SCI_GETGAPPOSITION);
    // The two halves of the component's gap buffer are read where they lie: asking for a range
    // across the gap would move the text.
    const long end = std::min(length, from + CopyStepBytes);
    for (long at = from; at < end;) {
        const long n = at < gap ? std::min(end, gap) - at : end - at;
        bytes->append(reinterpret_cast<const char *>(
                          ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, (unsigned long)at, n)),
                      size_t(n));
        at += n;
    }
    if (end < length) {
        QTimer::singleShot(0, this, [=, this] { CopyStep(editor, snapshot, edits, bytes, end, length); });
        return;
    }
    it->snapshot = 0;
    const QString file = it->file;
    QPointer<TRecovery> self(this);
    pool.start([self, file, bytes] {
        LISP_SaveError error;
        int sys;
        const bool ok = LISP_SaveText(QFile::encodeName(file).toStdString(), *bytes, &error, &sys);
        bytes->clear();
        bytes->shrink_to_fit();  // freed here, not on the GUI thread
        if (ok)
            return;
        const QString why = QString::fromStdString(LISP_SaveErrorText(error, sys, false));
        QMetaObject::invokeMethod(
            self.data(),
            [self, file, why] {
                if (!self || self->writeFailureShown)
                    return;
                self->writeFailureShown = true;  // once per session: it would repeat with every pause
                self->main->ConsoleAddLine(QStringLiteral("Nepodařilo se zapsat soubor obnovy '%1': %2").arg(file, why));
            },
            Qt::QueuedConnection);
    });
}

bool TRecovery::SnapshotPending() const
{
    for (const Entry &e : entries)
        if (e.snapshot)
            return true;
    return false;
}

void TRecovery::WaitForWrites()
{
    while (SnapshotPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    pool.waitForDone();
}

void TRecovery::Remove(const QString &file)
{
    const QByteArray name = QFile::encodeName(file);
    pool.start([name] { unlink(name.constData()); });
}

// The folder is private: recovery files hold whatever the user typed.
bool TRecovery::EnsureFolder()
{
    if (!QDir().mkpath(folder))
        return false;
    chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}

// ---- Restoring

int TRecovery::OfferRestore()
{
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    struct Found {
        QString path;
        TRecoveryFile content;
    };
    QList<Found> found;
    QStringList problems;
    const QStringList names = dir.entryList({QStringLiteral("*") + QLatin1String(Suffix)}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        bool pidOk;
        const qint64 pid = name.section(QLatin1Char('-'), 0, 0).toLongLong(&pidOk);
        if (pidOk && ProcessAlive(pid))
            continue;  // a session still running: its files are its own
        const QString path = dir.filePath(name);
        struct stat st;
        if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (st.st_uid != geteuid()) {
            problems << QStringLiteral("Soubor obnovy '%1' patří jinému uživateli; nebyl použit.").arg(path);
            continue;
        }
        QFile f(path);
        Found item{path, {}};
        if (!f.open(QIODevice::ReadOnly) || !item.content.Parse(f.readAll())) {
            // Kept under another name, out of the way of later starts, in case anything can be saved by hand.
            const QString kept = path + QStringLiteral(".poskozeny");
            f.close();
            QFile::rename(path, kept);
            problems << QStringLiteral("Soubor obnovy '%1' je poškozený nebo prázdný; nebyl použit a zůstal jako '%2'.")
                            .arg(path, kept);
            continue;
        }
        found << item;
    }
    for (const QString &p : problems)
        main->ConsoleAddLine(p);
    if (!problems.isEmpty())
        main->Dialogs().Message(main, problems.join(QLatin1Char('\n')), DlgIcon::Warning, DlgButtons::Ok);
    if (found.isEmpty())
        return 0;

    QStringList list;
    for (const Found &f : found)
        list << Shown(f.content.fileName);
    const DlgAnswer answer = main->Dialogs().Message(
        main,
        QStringLiteral("Wox nebyl minule řádně ukončen. Zůstaly neuložené texty těchto oken:\n%1\n\n"
                       "Obnovit je? (Ne: zahodit je, Storno: nechat je na příští spuštění.)")
            .arg(list.join(QLatin1Char('\n'))),
        DlgIcon::Question, DlgButtons::YesNoCancel);
    if (answer == DlgAnswer::Cancel)
        return 0;
    if (answer == DlgAnswer::No) {
        for (const Found &f : found)
            QFile::remove(f.path);
        main->ConsoleAddLine(QStringLiteral("Neuložené texty z minulého spuštění byly zahozeny."));
        return 0;
    }
    for (const Found &f : found) {
        TextFormat format;
        format.encoding = TextEncoding(f.content.encoding);
        format.lineEnd = LineEnd(f.content.lineEnd);
        format.bom = f.content.bom;
        auto *editor = new TEditorForm(main);
        main->ApplyOptionsTo(editor);
        editor->RestoreText(f.content.fileName, format, f.content.text);
        main->CallHook("editor-on-create");
        // The restored window is modified, so it has its own recovery file from now on.
        QFile::remove(f.path);
        main->ConsoleAddLine(QStringLiteral("Obnoven neuložený text '%1'").arg(Shown(f.content.fileName)));
    }
    main->Dialogs().Message(main,
                            QStringLiteral("Obnoveny neuložené texty:\n%1\n\nZkontrolujte je a uložte.")
                                .arg(list.join(QLatin1Char('\n'))),
                            DlgIcon::Information, DlgButtons::Ok);
    return int(found.size());
}
