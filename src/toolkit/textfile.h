// SPDX-License-Identifier: GPL-3.0-or-later
// Text files: reading bytes into the editing component and writing them back unchanged. The
// encodings themselves and the save path are base's (base/encoding.h, base/textread.h,
// base/textwrite.h); here the text meets QScintilla and the user's language.
#pragma once

#include "base/encoding.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

class DisplayBreaker;
class QsciScintillaBase;

using TextEncoding = base::TextEncoding;
using LineEnd = base::LineEnd;
// How a document was stored on disk; a save writes it back the same way.
using TextFormat = base::TextFormat;

struct TextFileResult {
    bool ok = false;
    bool unfit = false;  // the text holds characters its encoding cannot store; nothing was written
    QString error;       // a readable reason when not ok
    QString warning;     // when ok: something the user should still hear of (folder not synced)
    bool unsure = false;  // loaded: the encoding is a guess nothing in the file confirmed
};

// Replaces the whole document by the file's content, with undo collection off, an empty undo
// history and the save point set. Valid UTF-8 is taken as is, anything else in the code page it
// most likely is (base/textread.h); with an encoding, the file is read in that one. With a
// breaker, the text goes in through it (longlines.h). The text goes into a document with style
// bytes or without them (documentswap.h), a new one when the present one is of the other kind.
TextFileResult loadTextFile(QsciScintillaBase& editor, const QString& path, TextFormat& format,
                            DisplayBreaker* breaker = nullptr, bool styleBytes = true,
                            std::optional<TextEncoding> encoding = std::nullopt);

// Reads the file in the encoding without keeping its text: why it cannot be read so, or "".
QString checkTextFile(const QString& path, TextEncoding encoding);

// Writes the document in its format through the common save path (see base/savefile.h), so a
// failed save leaves the old file intact. A document holding characters its encoding lacks is
// not written: the result is unfit, and the caller decides whether to save it as UTF-8.
TextFileResult saveTextFile(QsciScintillaBase &editor, const QString &path, const TextFormat &format);
// The same for bytes held elsewhere.
TextFileResult saveTextFile(QByteArrayView bytes, const QString &path, const TextFormat &format);
