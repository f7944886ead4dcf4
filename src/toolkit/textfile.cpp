// SPDX-License-Identifier: GPL-3.0-or-later
// Text files: the bytes base reads and writes, in and out of the editing component.
#include "textfile.h"

#include "documentswap.h"
#include "longlines.h"
#include "savemessages.h"

#include "base/textread.h"
#include "base/textwrite.h"

#include <Qsci/qsciscintillabase.h>
#include <QFile>

#include <algorithm>

namespace {

TextFileResult failure(const QString &why) { return {false, false, why, QString()}; }

// The file's text goes straight into the document (or through the breaker).
class DocumentSink : public base::TextSink
{
public:
    DocumentSink(QsciScintillaBase& editor, DisplayBreaker* breaker, bool styleBytes)
        : ed(editor), breaker(breaker), styleBytes(styleBytes)
    {}

    void begin(uint64_t size) override
    {
        // Room for the file and a little for editing it: typing moves the gap, not the text, and
        // only an insertion of more than the spare room makes Scintilla copy the text to a larger
        // buffer (of a small file that costs nothing). An eighth of a large file would be many
        // megabytes held for nothing.
        const uint64_t room = size + std::min<uint64_t>(size / 8, spareBytes);
        if (hasStyleBytes(ed) != styleBytes)
            useEmptyDocument(ed, styleBytes, long(room));
        ed.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
        ed.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        ed.SendScintilla(QsciScintillaBase::SCI_ALLOCATE, (unsigned long)room);
    }
    void append(const char *p, size_t n) override
    {
        if (breaker)
            breaker->append(p, qsizetype(n));
        else if (n > 0)
            ed.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)n, p);
    }
    void restart() override
    {
        ed.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        if (breaker)
            breaker->restart();
    }
    // Undo collection back on, an empty history, the save point set.
    void finish(bool ok)
    {
        if (!ok)  // never leave half a file to be saved over the whole one
            restart();
        else if (breaker)
            breaker->finish();
        ed.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
        ed.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        ed.SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    }

private:
    static constexpr uint64_t spareBytes = uint64_t(1) << 20;

    QsciScintillaBase &ed;
    DisplayBreaker *breaker;
    bool styleBytes;
};

QString readErrorText(const base::ReadResult &r)
{
    switch (r.error) {
    case base::ReadError::None: break;
    case base::ReadError::Missing: return QStringLiteral("Soubor neexistuje.");
    case base::ReadError::Folder: return QStringLiteral("Cesta vede ke složce, ne k souboru.");
    case base::ReadError::NotRegular:
        return QString::fromStdString(SaveErrorText(base::SaveError::NotRegular, 0));
    case base::ReadError::Open:
    case base::ReadError::Read: return qt_error_string(r.sysError);
    case base::ReadError::NoConverter: return QStringLiteral("Převod z kódování souboru není k dispozici.");
    case base::ReadError::Malformed: return QStringLiteral("Soubor není platný text v tomto kódování.");
    }
    return QString();
}

} // namespace

TextFileResult loadTextFile(QsciScintillaBase& ed, const QString& path, TextFormat& format, DisplayBreaker* breaker,
                            bool styleBytes, std::optional<TextEncoding> encoding)
{
    DocumentSink sink(ed, breaker, styleBytes);
    const std::string name = QFile::encodeName(path).toStdString();
    const base::ReadResult r = encoding ? base::ReadTextFileAs(name, sink, *encoding) : base::ReadTextFile(name, sink);
    const bool ok = r.error == base::ReadError::None;
    if (r.begun)
        sink.finish(ok);
    if (!ok)
        return failure(readErrorText(r));
    format = r.format;
    return TextFileResult{true, false, QString(), QString(), r.unsure};
}

QString checkTextFile(const QString& path, TextEncoding encoding)
{
    struct Discard : base::TextSink {
        void begin(uint64_t) override {}
        void append(const char*, size_t) override {}
        void restart() override {}
    } sink;
    return readErrorText(base::ReadTextFileAs(QFile::encodeName(path).toStdString(), sink, encoding));
}

TextFileResult saveTextFile(QsciScintillaBase &ed, const QString &path, const TextFormat &format)
{
    const long length = ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char *text = static_cast<const char *>(ed.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return saveTextFile(QByteArrayView(text, length), path, format);
}

TextFileResult saveTextFile(QByteArrayView bytes, const QString &path, const TextFormat &format)
{
    const base::WriteResult w =
        base::WriteTextFile(QFile::encodeName(path).toStdString(), bytes.data(), size_t(bytes.size()), format);
    if (w.unfit) {
        TextFileResult r;
        r.unfit = true;
        r.error = QStringLiteral("Text obsahuje znaky, které kódování souboru neumí uložit.");
        return r;
    }
    if (!w.ok)
        return failure(QString::fromStdString(SaveErrorText(w.error, w.sysError)));
    return {true, false, QString(), QString::fromStdString(SaveWarningText(w.warning, w.warningError))};
}
