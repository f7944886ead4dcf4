// Text files: UTF-8 or Windows-1250 bytes in and out of the editing component.
#include "textfile.h"

#include <Qsci/qsciscintillabase.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <iconv.h>

namespace {

constexpr qint64 chunkSize = 4 << 20;

// Length of the longest prefix made of complete, valid UTF-8 sequences. *invalid is set when
// the rest starts with a malformed sequence, not merely one cut off by the end of the data.
qsizetype validUtf8Prefix(const unsigned char *p, qsizetype n, bool *invalid)
{
    *invalid = false;
    qsizetype i = 0;
    while (i < n) {
        // Plain ASCII eight bytes at a time.
        while (i + 8 <= n) {
            quint64 w;
            memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;        // no overlong forms
            if (c == 0xED) hi = 0x9F;        // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;        // nothing above U+10FFFF
        } else {
            *invalid = true;
            return i;
        }
        for (int k = 1; k < len; ++k) {
            if (i + k >= n)
                return i;  // cut off: the caller supplies more
            const unsigned b = p[i + k];
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) {
                *invalid = true;
                return i;
            }
        }
        i += len;
    }
    return n;
}

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Converts with iconv, passing bytes it cannot convert to onError, which may append a
// replacement and return true, or return false to give up. Keeps an incomplete sequence at
// the end of the input in *rest for the next call.
template <class OnError>
bool convert(iconv_t cd, const char *in, size_t n, std::string &out, std::string *rest, OnError onError)
{
    char buf[16384];
    char *ip = const_cast<char *>(in);
    size_t left = n;
    while (left > 0) {
        char *op = buf;
        size_t room = sizeof buf;
        const size_t r = iconv(cd, &ip, &left, &op, &room);
        out.append(buf, size_t(op - buf));
        if (r != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        if (errno == EINVAL) {  // incomplete sequence at the end
            if (!rest)
                return false;
            rest->assign(ip, left);
            return true;
        }
        size_t used = 0;  // EILSEQ
        if (!onError(ip, left, out, &used))
            return false;
        ip += used;
        left -= used;
    }
    if (rest)
        rest->clear();
    return true;
}

struct Iconv {
    iconv_t cd;
    Iconv(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~Iconv() { if (ok()) iconv_close(cd); }
    bool ok() const { return cd != iconv_t(-1); }
};

LineEnd lineEndOf(const char *p, qsizetype n, bool *found)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '\n') {
            *found = true;
            return LineEnd::LF;
        }
        if (p[i] == '\r') {
            if (i + 1 == n)
                return LineEnd::LF;  // decide with the next chunk
            *found = true;
            return p[i + 1] == '\n' ? LineEnd::CRLF : LineEnd::CR;
        }
    }
    return LineEnd::LF;
}

TextFileResult failure(const QString &why) { return {false, why}; }

} // namespace

bool isValidUtf8(const char *data, qsizetype size)
{
    bool invalid;
    return validUtf8Prefix(reinterpret_cast<const unsigned char *>(data), size, &invalid) == size;
}

TextFileResult loadTextFile(QsciScintillaBase &ed, const QString &path, TextFormat &format)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failure(QStringLiteral("Soubor neexistuje."));
    if (info.isDir())
        return failure(QStringLiteral("Cesta vede ke složce, ne k souboru."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(file.errorString());

    ed.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    ed.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    // Room for the file and for editing it: without spare room the first key typed after
    // loading a large file has to move the whole text to a larger buffer.
    ed.SendScintilla(QsciScintillaBase::SCI_ALLOCATE, (unsigned long)(file.size() + file.size() / 8 + 65536));
    auto append = [&](const char *p, qsizetype n) {
        if (n > 0)
            ed.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)n, p);
    };
    auto finish = [&](bool ok, const QString &why) {
        if (!ok)  // never leave half a file to be saved over the whole one
            ed.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        ed.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
        ed.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        ed.SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
        return TextFileResult{ok, why};
    };

    TextFormat found;
    bool lineEndKnown = false;
    QByteArray buf;
    qsizetype carry = 0;
    bool utf8 = true;
    for (;;) {
        buf.resize(carry + chunkSize);
        const qint64 got = file.read(buf.data() + carry, chunkSize);
        if (got < 0)
            return finish(false, file.errorString());
        const qsizetype n = carry + qsizetype(got);
        if (!lineEndKnown)
            found.lineEnd = lineEndOf(buf.constData(), n, &lineEndKnown);
        bool invalid;
        const qsizetype ok = validUtf8Prefix(reinterpret_cast<const unsigned char *>(buf.constData()), n, &invalid);
        if (invalid || (got == 0 && ok < n)) {
            utf8 = false;
            break;
        }
        append(buf.constData(), ok);
        carry = n - ok;
        memmove(buf.data(), buf.constData() + ok, size_t(carry));
        if (got == 0)
            break;
    }

    if (!utf8) {
        // Start again and read the file as Windows-1250. Bytes the code page leaves undefined
        // become the C1 control characters of the same number, so a save gives them back.
        found.encoding = TextEncoding::Windows1250;
        ed.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        Iconv cd("UTF-8", "CP1250");
        if (!cd.ok())
            return finish(false, QStringLiteral("Převod z kódování Windows-1250 není k dispozici."));
        if (!file.seek(0))
            return finish(false, file.errorString());
        std::string out;
        for (;;) {
            buf.resize(chunkSize);
            const qint64 got = file.read(buf.data(), chunkSize);
            if (got < 0)
                return finish(false, file.errorString());
            if (got == 0)
                break;
            out.clear();
            convert(cd.cd, buf.constData(), size_t(got), out, nullptr,
                    [](const char *p, size_t, std::string &o, size_t *used) {
                        appendUtf8(o, char32_t(static_cast<unsigned char>(*p)));
                        *used = 1;
                        return true;
                    });
            append(out.data(), qsizetype(out.size()));
        }
    }
    format = found;
    return finish(true, QString());
}

namespace {

enum class Written { Done, Unfit, Failed };

Written writeUtf8(QSaveFile &file, const char *text, long length)
{
    for (long at = 0; at < length; at += chunkSize) {
        const qint64 n = std::min<long>(chunkSize, length - at);
        if (file.write(text + at, n) != n)
            return Written::Failed;
    }
    return Written::Done;
}

// Unfit when the text holds a character the code page lacks.
Written writeWindows1250(QSaveFile &file, const char *text, long length)
{
    Iconv cd("CP1250", "UTF-8");
    if (!cd.ok())
        return Written::Unfit;
    std::string in, out, rest;
    for (long at = 0; at < length; at += chunkSize) {
        in = rest;
        in.append(text + at, size_t(std::min<long>(chunkSize, length - at)));
        out.clear();
        // C1 controls stand for the bytes the code page leaves undefined (see loading).
        const bool fits = convert(cd.cd, in.data(), in.size(), out, &rest,
                                  [](const char *p, size_t left, std::string &o, size_t *used) {
                                      const auto b1 = left >= 2 ? static_cast<unsigned char>(p[1]) : 0;
                                      if (static_cast<unsigned char>(p[0]) != 0xC2 || b1 < 0x80 || b1 > 0x9F)
                                          return false;
                                      o += char(b1);
                                      *used = 2;
                                      return true;
                                  });
        if (!fits)
            return Written::Unfit;
        if (file.write(out.data(), qint64(out.size())) != qint64(out.size()))
            return Written::Failed;
    }
    return rest.empty() ? Written::Done : Written::Unfit;
}

} // namespace

TextFileResult saveTextFile(QsciScintillaBase &ed, const QString &path, TextFormat &format)
{
    if (QFileInfo(path).isDir())
        return failure(QStringLiteral("Cesta vede ke složce, ne k souboru."));
    const long length = ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char *text = static_cast<const char *>(ed.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));

    // A Windows-1250 document that no longer fits its code page is kept as UTF-8 rather
    // than losing characters.
    TextEncoding encoding = format.encoding;
    for (;;) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return failure(file.errorString());
        const Written w = encoding == TextEncoding::Windows1250 ? writeWindows1250(file, text, length)
                                                                : writeUtf8(file, text, length);
        if (w == Written::Unfit) {
            file.cancelWriting();
            encoding = TextEncoding::Utf8;
            continue;
        }
        if (w == Written::Failed || !file.commit())
            return failure(file.errorString());
        format.encoding = encoding;
        return {true, QString()};
    }
}
