// encoding.cpp - files in Windows-1250 read as UTF-8, like every text inside the program; byte-order marks.
#include "lisp/lisp.h"

#include <iconv.h>
#include <sys/stat.h>
#include <utf8proc.h>

#include <cerrno>
#include <cstdio>
#include <string>

static bool validUtf8(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    utf8proc_ssize_t n = utf8proc_ssize_t(bytes.size());
    for (utf8proc_ssize_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            i++;
            continue;
        }
        utf8proc_int32_t cp;
        utf8proc_ssize_t k = utf8proc_iterate(p + i, n - i, &cp);
        if (k <= 0 || cp < 0)
            return false;
        i += k;
    }
    return true;
}

// Windows-1250 to UTF-8; the five bytes the code page leaves undefined become U+FFFD.
static bool fromWindows1250(const std::string& in, std::string& out)
{
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
    if (cd == (iconv_t)-1)
        return false;
    out.resize(in.size() * 3 + 16);
    char* ip = const_cast<char*>(in.data());
    size_t left = in.size();
    char* op = out.data();
    size_t room = out.size();
    bool ok = true;
    while (left > 0) {
        if (iconv(cd, &ip, &left, &op, &room) != (size_t)-1)
            break;
        if (errno != EILSEQ && errno != EINVAL) {
            ok = false;
            break;
        }
        ip++, left--;  // each byte takes at most 3 bytes out, and U+FFFD is 3 bytes
        *op++ = '\xEF', *op++ = '\xBF', *op++ = '\xBD';
        room -= 3;
    }
    iconv_close(cd);
    out.resize(out.size() - room);
    return ok;
}

FILE* LISP_Utf8File(FILE* file)
{
    struct stat st;
    if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return file;  // a pipe or a terminal is read as it comes: it cannot be read twice
    std::string bytes;
    char chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, n);
    if (ferror(file)) {
        rewind(file);
        return file;
    }
    // Editors on other systems may write a byte-order mark: UTF-8's is skipped. UTF-16 would read
    // as bytes that are no program; refused, the file reads as empty.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        LISP_Error("Soubor je v kodovani UTF-16, nacist lze jen UTF-8 nebo Windows-1250!");
        fseek(file, 0, SEEK_END);
        return file;
    }
    const size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    bytes.erase(0, start);
    if (validUtf8(bytes)) {
        fseek(file, long(start), SEEK_SET);
        return file;
    }
    std::string text;
    FILE* copy = nullptr;
    if (fromWindows1250(bytes, text) && !text.empty()) {
        copy = fmemopen(nullptr, text.size() + 1, "w+");  // room for the terminator it writes
        if (copy && (fwrite(text.data(), 1, text.size(), copy) != text.size() || fseek(copy, 0, SEEK_SET) != 0)) {
            fclose(copy);
            copy = nullptr;
        }
    }
    if (!copy) {
        fseek(file, long(start), SEEK_SET);
        return file;
    }
    fclose(file);
    return copy;
}
