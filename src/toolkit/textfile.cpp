// Text files: UTF-8 or Windows-1250 bytes in and out of the editing component.
#include "textfile.h"

#include "longlines.h"

#include "lisp/savefile.h"

#include <Qsci/qsciscintillabase.h>
#include <QFile>
#include <QFileInfo>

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
        // Plain ASCII 32 and then eight bytes at a time.
        while (i + 32 <= n) {
            quint64 w[4];
            memcpy(w, p + i, 32);
            if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull)
                break;
            i += 32;
        }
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

// Finds the line-end style from the first line break of data fed to it in pieces.
struct LineEndSniffer {
    LineEnd end = LineEnd::LF;
    bool known = false;
    bool pendingCR = false;  // the last piece ended with CR: the next byte decides

    void feed(const char *p, qsizetype n)
    {
        if (known || n == 0)
            return;
        if (pendingCR) {
            decide(p[0] == '\n' ? LineEnd::CRLF : LineEnd::CR);
            return;
        }
        // The first CR or LF; memchr keeps a file of one huge line from being read byte by byte.
        const auto *lf = static_cast<const char *>(memchr(p, '\n', size_t(n)));
        const auto *cr = static_cast<const char *>(memchr(p, '\r', size_t(lf ? lf - p : n)));
        if (!cr) {
            if (lf)
                decide(LineEnd::LF);
            return;
        }
        const qsizetype i = cr - p;
        if (i + 1 < n)
            return decide(p[i + 1] == '\n' ? LineEnd::CRLF : LineEnd::CR);
        pendingCR = true;
        end = LineEnd::CR;  // unless a LF follows
    }
    void decide(LineEnd e)
    {
        end = e;
        known = true;
    }
};

TextFileResult failure(const QString &why) { return {false, false, why, QString()}; }

} // namespace

bool isValidUtf8(const char *data, qsizetype size)
{
    bool invalid;
    return validUtf8Prefix(reinterpret_cast<const unsigned char *>(data), size, &invalid) == size;
}

TextFileResult loadTextFile(QsciScintillaBase &ed, const QString &path, TextFormat &format, DisplayBreaker *breaker)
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
        if (breaker)
            breaker->append(p, n);
        else if (n > 0)
            ed.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)n, p);
    };
    auto clear = [&] {
        ed.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        if (breaker)
            breaker->restart();
    };
    auto finish = [&](bool ok, const QString &why) {
        if (!ok)  // never leave half a file to be saved over the whole one
            clear();
        else if (breaker)
            breaker->finish();
        ed.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
        ed.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        ed.SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
        return TextFileResult{ok, false, why, QString()};
    };

    TextFormat found;
    LineEndSniffer lineEnd;
    const QByteArray head = file.peek(3);
    const bool utf16le = head.startsWith("\xFF\xFE"), utf16be = head.startsWith("\xFE\xFF");
    if (utf16le || utf16be) {
        // Only a file that converts whole counts as UTF-16; anything else is read byte for byte.
        found.encoding = utf16le ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        found.bom = true;
        Iconv cd("UTF-8", utf16le ? "UTF-16LE" : "UTF-16BE");
        bool whole = cd.ok() && file.seek(2);
        std::string out, rest;
        QByteArray buf;
        while (whole) {
            buf = QByteArray::fromStdString(rest) + file.read(chunkSize);
            if (buf.size() == qsizetype(rest.size()))
                break;
            out.clear();
            whole = convert(cd.cd, buf.constData(), size_t(buf.size()), out, &rest,
                            [](const char *, size_t, std::string &, size_t *) { return false; });
            lineEnd.feed(out.data(), qsizetype(out.size()));
            append(out.data(), qsizetype(out.size()));
        }
        if (whole && rest.empty()) {
            found.lineEnd = lineEnd.end;
            format = found;
            return finish(true, QString());
        }
        found = TextFormat();
        lineEnd = LineEndSniffer();
        clear();
        if (!file.seek(0))
            return finish(false, file.errorString());
    } else if (head == "\xEF\xBB\xBF") {
        found.bom = true;
        file.read(3);
    }

    QByteArray buf;
    qsizetype carry = 0;
    bool utf8 = true;
    for (;;) {
        buf.resize(carry + chunkSize);
        const qint64 got = file.read(buf.data() + carry, chunkSize);
        if (got < 0)
            return finish(false, file.errorString());
        const qsizetype n = carry + qsizetype(got);
        lineEnd.feed(buf.constData() + carry, qsizetype(got));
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
        // Start again and read the whole file as Windows-1250, a leading mark included. Bytes the
        // code page leaves undefined become the C1 control characters of the same number, so a
        // save gives them back.
        found.encoding = TextEncoding::Windows1250;
        found.bom = false;
        lineEnd = LineEndSniffer();
        clear();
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
            lineEnd.feed(buf.constData(), qsizetype(got));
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
    found.lineEnd = lineEnd.end;
    format = found;
    return finish(true, QString());
}

namespace {

enum class Written { Done, Unfit, Failed };

Written writeUtf8(LISP_SaveFile &file, const char *text, long length)
{
    for (long at = 0; at < length; at += chunkSize) {
        const long n = std::min<long>(chunkSize, length - at);
        if (!file.write(text + at, size_t(n)))
            return Written::Failed;
    }
    return Written::Done;
}

// Converts from UTF-8 through iconv; Unfit when the text holds a character the target lacks.
// C1 controls stand for the Windows-1250 bytes the code page leaves undefined (see loading).
Written writeConverted(LISP_SaveFile &file, const char *to, const char *text, long length)
{
    Iconv cd(to, "UTF-8");
    if (!cd.ok())
        return Written::Unfit;
    const bool cp1250 = strcmp(to, "CP1250") == 0;
    std::string in, out, rest;
    for (long at = 0; at < length; at += chunkSize) {
        in = rest;
        in.append(text + at, size_t(std::min<long>(chunkSize, length - at)));
        out.clear();
        const bool fits = convert(cd.cd, in.data(), in.size(), out, &rest,
                                  [cp1250](const char *p, size_t left, std::string &o, size_t *used) {
                                      const auto b1 = left >= 2 ? static_cast<unsigned char>(p[1]) : 0;
                                      if (!cp1250 || static_cast<unsigned char>(p[0]) != 0xC2 || b1 < 0x80 || b1 > 0x9F)
                                          return false;
                                      o += char(b1);
                                      *used = 2;
                                      return true;
                                  });
        if (!fits)
            return Written::Unfit;
        if (!file.write(out.data(), out.size()))
            return Written::Failed;
    }
    return rest.empty() ? Written::Done : Written::Unfit;
}

} // namespace

TextFileResult saveTextFile(QsciScintillaBase &ed, const QString &path, const TextFormat &format)
{
    const long length = ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char *text = static_cast<const char *>(ed.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return saveTextFile(QByteArrayView(text, length), path, format);
}

TextFileResult saveTextFile(QByteArrayView bytes, const QString &path, const TextFormat &format)
{
    const char *text = bytes.data();
    const long length = long(bytes.size());

    LISP_SaveFile file(QFile::encodeName(path).toStdString());
    auto failed = [&file] {
        return failure(QString::fromStdString(LISP_SaveErrorText(file.error(), file.sysError(), false)));
    };
    if (!file.open())
        return failed();
    Written w = Written::Failed;
    switch (format.encoding) {
    case TextEncoding::Utf8:
        w = (!format.bom || file.write("\xEF\xBB\xBF", 3)) ? writeUtf8(file, text, length) : Written::Failed;
        break;
    case TextEncoding::Windows1250:
        w = writeConverted(file, "CP1250", text, length);
        break;
    case TextEncoding::Utf16LE:
        w = file.write("\xFF\xFE", 2) ? writeConverted(file, "UTF-16LE", text, length) : Written::Failed;
        break;
    case TextEncoding::Utf16BE:
        w = file.write("\xFE\xFF", 2) ? writeConverted(file, "UTF-16BE", text, length) : Written::Failed;
        break;
    }
    if (w == Written::Unfit) {
        TextFileResult r;
        r.unfit = true;  // dropping the save object leaves the target with its old content
        r.error = QStringLiteral("Text obsahuje znaky, které kódování souboru neumí uložit.");
        return r;
    }
    if (w == Written::Failed || !file.commit())
        return failed();
    return {true, false, QString(),
            QString::fromStdString(LISP_SaveWarningText(file.warning(), file.warningError(), false))};
}
