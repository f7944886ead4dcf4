// SPDX-License-Identifier: GPL-3.0-or-later
// recovery.cpp — writing, removing and restoring the recovery files of modified editor windows.
#include "app/recovery.h"

#include "app/mainwindow.h"
#include "app/userfolders.h"
#include "editor/editorwindow.h"
#include "editor/highlighterbyext.h"
#include "toolkit/dialogservice.h"
#include "toolkit/editcomponent.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Magic[] = "WOX-RECOVERY 2\n";
const char MagicFirst[] = "WOX-RECOVERY 1\n";  // the name on a line: kept readable
const char Suffix[] = ".recovery";
const char PartSuffix[] = ".part";  // a snapshot being written

// A process that was killed stays a zombie until its parent collects it, and kill() still finds
// it: a session that crashed would keep its texts from the next start. The state in /proc tells.
bool ProcessAlive(qint64 pid)
{
    if (pid <= 0 || (kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) state ...": the name may hold anything, the state follows its last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < line.size() ? line[close + 2] : 'R';
    return state != 'Z' && state != 'X';
}

// The process a file of the folder belongs to, from its name; 0 when the name has none.
qint64 PidOf(const QString &name)
{
    bool ok;
    const qint64 pid = name.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    return ok ? pid : 0;
}

// One line per name in the boxes and the console, whatever the name holds.
QString Shown(const QString &fileName)
{
    if (fileName.isEmpty())
        return QStringLiteral("(nepojmenovaný)");
    QString s = fileName;
    return s.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
}

// Decimal numbers separated by single spaces, all of them; false for anything else.
bool Numbers(const QByteArray &line, std::initializer_list<qint64 *> out)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != qsizetype(out.size()))
        return false;
    qsizetype i = 0;
    for (qint64 *n : out) {
        const QByteArray &p = parts[i++];
        bool ok = !p.isEmpty() && p[0] != '+' && p[0] != '-';
        *n = ok ? p.toLongLong(&ok) : 0;
        if (!ok)
            return false;
    }
    return true;
}

// The recovery folder opened for the writes, never through a link, and checked to be still the
// user's own private folder (it was checked before the snapshot; this is what the write uses).
int OpenFolder(const QByteArray &folder, QString *why)
{
    const int fd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(strerror(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        *why = QStringLiteral("složka obnovy není soukromá složka uživatele");
        close(fd);
        return -1;
    }
    return fd;
}

QString SystemError(int sys)
{
    switch (sys) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("na disku není dost místa");
    case EROFS:
        return QStringLiteral("souborový systém je jen pro čtení");
    default:
        return QString::fromLocal8Bit(strerror(sys));
    }
}

// Writes the bytes as the file `name` of the folder, whole or not at all: into a new file of an
// unguessable name, made with O_EXCL|O_NOFOLLOW so that it is never a link or another's file,
// synced, then renamed over `name` (a link standing there is replaced, not followed) and the
// folder synced. Empty when it worked, else why not.
QString WriteWhole(const QByteArray &folder, const QByteArray &name, const std::string &bytes)
{
    QString why;
    const int dir = OpenFolder(folder, &why);
    if (dir < 0)
        return why;
    const QByteArray part = name.left(name.size() - qsizetype(sizeof Suffix - 1)) + '-' +
                            QByteArray::number(QRandomGenerator::system()->generate64(), 16) + PartSuffix;
    const int fd = openat(dir, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int sys = fd < 0 ? errno : 0;
    for (size_t at = 0; !sys && at < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n > 0)
            at += size_t(n);
        else if (n == 0 || errno != EINTR)
            sys = n == 0 ? EIO : errno;
    }
    if (!sys && fsync(fd) != 0)
        sys = errno;
    if (fd >= 0 && close(fd) != 0 && !sys)
        sys = errno;
    if (!sys && renameat(dir, part.constData(), dir, name.constData()) != 0)
        sys = errno;
    if (sys && fd >= 0)
        unlinkat(dir, part.constData(), 0);
    if (!sys)
        fsync(dir);  // the file is whole either way; this makes the new name last
    close(dir);
    return sys ? SystemError(sys) : QString();
}

// Gives a file of the folder another name in it, the folder synced.
QString RenameWithin(const QByteArray &folder, const QByteArray &from, const QByteArray &to)
{
    QString why;
    const int dir = OpenFolder(folder, &why);
    if (dir < 0)
        return why;
    const bool ok = renameat(dir, from.constData(), dir, to.constData()) == 0;
    const int sys = errno;
    if (ok)
        fsync(dir);
    close(dir);
    return ok ? QString() : SystemError(sys);
}

}  // namespace

// ---- The file format

std::string TRecoveryFile::Header(qint64 length) const
{
    const QByteArray name = QFile::encodeName(fileName);
    std::string s = Magic;
    s += std::to_string(encoding) + ' ' + std::to_string(lineEnd) + ' ' + (bom ? "1" : "0") + ' ' +
         std::to_string(name.size()) + ' ' + std::to_string(length) + '\n';
    s.append(name.constData(), size_t(name.size()));
    return s;
}

std::string TRecoveryFile::Serialize() const
{
    return Header(text.size()).append(text.constData(), size_t(text.size()));
}

bool TRecoveryFile::Parse(const QByteArray &bytes)
{
    qint64 enc, end, withBom, nameLength, length;
    qsizetype at;
    QByteArray name;
    if (bytes.startsWith(Magic)) {
        at = qsizetype(sizeof Magic - 1);
        const qsizetype eol = bytes.indexOf('\n', at);
        if (eol < 0 || !Numbers(bytes.mid(at, eol - at), {&enc, &end, &withBom, &nameLength, &length}))
            return false;
        at = eol + 1;
        if (nameLength > bytes.size() - at || length != bytes.size() - at - nameLength)
            return false;  // cut short or grown: not what was written
        name = bytes.mid(at, qsizetype(nameLength));
        fileName = QFile::decodeName(name);
        at += qsizetype(nameLength);
    } else if (bytes.startsWith(MagicFirst)) {
        at = qsizetype(sizeof MagicFirst - 1);
        QByteArray lines[3];
        for (QByteArray &line : lines) {
            const qsizetype eol = bytes.indexOf('\n', at);
            if (eol < 0)
                return false;
            line = bytes.mid(at, eol - at);
            at = eol + 1;
        }
        if (!Numbers(lines[1], {&enc, &end, &withBom}) || !Numbers(lines[2], {&length}) ||
            length != bytes.size() - at)
            return false;
        fileName = QString::fromUtf8(lines[0]);
    } else {
        return false;
    }
    if (enc > int(TextEncoding::Last) || end > int(LineEnd::CR) || withBom > 1)
        return false;
    encoding = int(enc);
    lineEnd = int(end);
    bom = withBom != 0;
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
    return UserDataFolder() + QStringLiteral("/recovery");
}

QString TRecovery::NewFileName(const QString &folder)
{
    quint64 random[2];
    QRandomGenerator::system()->fillRange(random);
    return QStringLiteral("%1/%2-%3%4%5")
        .arg(folder)
        .arg(getpid())
        .arg(random[0], 16, 16, QLatin1Char('0'))
        .arg(random[1], 16, 16, QLatin1Char('0'))
        .arg(QLatin1String(Suffix));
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
    e.file = NewFileName(folder);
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
    connect(editor, &TEditorForm::modifiedChanged, this, [this, editor](bool modified) {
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
    // Recovery files hold whatever the user typed: only into a folder nobody else may enter.
    if (!MakePrivateUserFolder(folder))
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
    const QByteArray dir = QFile::encodeName(folder), name = QFile::encodeName(QFileInfo(file).fileName());
    QPointer<TRecovery> self(this);
    pool.start([self, file, dir, name, bytes] {
        const QString why = WriteWhole(dir, name, *bytes);
        bytes->clear();
        bytes->shrink_to_fit();  // freed here, not on the GUI thread
        if (!why.isEmpty())
            QMetaObject::invokeMethod(
                self.data(), [self, file, why] { if (self) self->ReportWriteFailure(file, why); },
                Qt::QueuedConnection);
    });
}

void TRecovery::ReportWriteFailure(const QString &file, const QString &why)
{
    if (writeFailureShown)
        return;
    writeFailureShown = true;  // once per session: it would repeat with every pause
    main->ConsoleAddLine(QStringLiteral("Nepodařilo se zapsat soubor obnovy '%1': %2").arg(file, why));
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

// The restored window's snapshots go where the old session's file is: renamed, the text is on
// disk all the time, and it is this session's file now, which no other start will offer.
void TRecovery::Adopt(TEditorForm *editor, const QString &file)
{
    auto it = entries.find(editor);
    if (it == entries.end())
        return;  // not kept by this session: the old file stays for the next start
    const QByteArray dir = QFile::encodeName(folder), from = QFile::encodeName(QFileInfo(file).fileName()),
                     to = QFile::encodeName(QFileInfo(it->file).fileName());
    const QString kept = it->file;
    QPointer<TRecovery> self(this);
    pool.start([self, dir, from, to, kept] {
        const QString why = RenameWithin(dir, from, to);
        if (!why.isEmpty())
            QMetaObject::invokeMethod(
                self.data(), [self, kept, why] { if (self) self->ReportWriteFailure(kept, why); },
                Qt::QueuedConnection);
    });
}

// A snapshot being written when its session died is not a whole file: it goes.
void TRecovery::RemoveDeadParts()
{
    QDir dir(folder);
    const QStringList parts =
        dir.entryList({QStringLiteral("*") + QLatin1String(PartSuffix)}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : parts) {
        const qint64 pid = PidOf(name);
        if (pid && !ProcessAlive(pid))
            unlink(QFile::encodeName(dir.filePath(name)).constData());
    }
}

// ---- Restoring

int TRecovery::OfferRestore()
{
    // Restoring renames and removes files there: only in the user's own private folder. Checked
    // even with nothing to restore, so that a folder that cannot be used is told at the start.
    if (!MakePrivateUserFolder(folder))
        return 0;
    RemoveDeadParts();
    QDir dir(folder);
    struct Found {
        QString path;
        TRecoveryFile content;
    };
    QList<Found> found;
    QStringList problems;
    const QStringList names =
        dir.entryList({QStringLiteral("*") + QLatin1String(Suffix)},
                      QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const qint64 pid = PidOf(name);
        if (pid && ProcessAlive(pid))
            continue;  // a session still running: its files are its own
        const QString path = dir.filePath(name);
        // Opened without following a link and without waiting on a pipe; what was opened is checked.
        const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        const int openError = errno;
        struct stat st;
        if (fd < 0 && openError != ELOOP) {
            problems << QStringLiteral("Soubor obnovy '%1' nelze přečíst: %2; nebyl použit.")
                            .arg(path, QString::fromLocal8Bit(strerror(openError)));
            continue;
        }
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (fd >= 0)
                close(fd);
            problems << QStringLiteral("Soubor obnovy '%1' není obyčejný soubor (je to odkaz nebo jiný druh "
                                       "souboru); nebyl použit.")
                            .arg(path);
            continue;
        }
        if (st.st_uid != geteuid()) {
            close(fd);
            problems << QStringLiteral("Soubor obnovy '%1' patří jinému uživateli; nebyl použit.").arg(path);
            continue;
        }
        QFile f;
        Found item{path, {}};
        if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ||
            !item.content.Parse(f.readAll())) {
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
        if (!f.content.fileName.isEmpty())
            HighlightByExtension(editor, f.content.fileName);  // as opening does, before the hook
        Adopt(editor, f.path);
        main->CallHook("editor-on-create");
        main->ConsoleAddLine(QStringLiteral("Obnoven neuložený text '%1'").arg(Shown(f.content.fileName)));
    }
    main->Dialogs().Message(main,
                            QStringLiteral("Obnoveny neuložené texty:\n%1\n\nZkontrolujte je a uložte.")
                                .arg(list.join(QLatin1Char('\n'))),
                            DlgIcon::Information, DlgButtons::Ok);
    return int(found.size());
}
