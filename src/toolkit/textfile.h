// Text files: reading bytes into the editing component and writing them back unchanged.
#pragma once

#include <QByteArrayView>
#include <QString>

class DisplayBreaker;
class QsciScintillaBase;

enum class TextEncoding { Utf8, Windows1250, Utf16LE, Utf16BE };
enum class LineEnd { LF, CRLF, CR };  // taken from the first line break of a file

// How a document was stored on disk; a save writes it back the same way.
// A byte-order mark belongs to the encoding, not to the text: it is taken off when a file is
// read and put back when it is written. UTF-16 files are recognised by their mark alone.
struct TextFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnd lineEnd = LineEnd::LF;
    bool bom = false;  // the file starts with a byte-order mark (always so for UTF-16)
};

struct TextFileResult {
    bool ok = false;
    bool unfit = false;  // the text holds characters its encoding cannot store; nothing was written
    QString error;       // a readable reason when not ok
    QString warning;     // when ok: something the user should still hear of (folder not synced)
};

// Replaces the whole document by the file's content, with undo collection off, an empty undo
// history and the save point set. Valid UTF-8 is taken as is, anything else as Windows-1250.
// With a breaker, the text goes in through it (longlines.h).
TextFileResult loadTextFile(QsciScintillaBase &editor, const QString &path, TextFormat &format,
                            DisplayBreaker *breaker = nullptr);

// Writes the document in its format through the common save path (see lisp/savefile.h), so a
// failed save leaves the old file intact. A document holding characters its encoding lacks is
// not written: the result is unfit, and the caller decides whether to save it as UTF-8.
TextFileResult saveTextFile(QsciScintillaBase &editor, const QString &path, const TextFormat &format);
// The same for bytes held elsewhere.
TextFileResult saveTextFile(QByteArrayView bytes, const QString &path, const TextFormat &format);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(const char *data, qsizetype size);
