// Text files: reading bytes into the editing component and writing them back unchanged.
#pragma once

#include <QString>

class QsciScintillaBase;

enum class TextEncoding { Utf8, Windows1250 };
enum class LineEnd { LF, CRLF, CR };  // taken from the first line break of a file

// How a document was stored on disk; a save writes it back the same way.
struct TextFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    LineEnd lineEnd = LineEnd::LF;
};

struct TextFileResult {
    bool ok = false;
    QString error;  // a readable reason when not ok
};

// Replaces the whole document by the file's content, with undo collection off, an empty undo
// history and the save point set. Valid UTF-8 is taken as is, anything else as Windows-1250.
TextFileResult loadTextFile(QsciScintillaBase &editor, const QString &path, TextFormat &format);

// Writes the document through a temporary file and a rename, so a failed save leaves the old
// file intact. A Windows-1250 document holding characters that code page lacks is written as
// UTF-8 instead, and format.encoding says so afterwards.
TextFileResult saveTextFile(QsciScintillaBase &editor, const QString &path, TextFormat &format);

// True when the bytes are well-formed UTF-8.
bool isValidUtf8(const char *data, qsizetype size);
