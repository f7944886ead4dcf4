// SPDX-License-Identifier: GPL-3.0-or-later
// encoding.cpp - script files in Windows-1250 read as UTF-8, like every text inside the program; byte-order marks.
#include "lisp/lisp.h"

#include "base/encoding.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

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
    base::TextEncoding marked;
    const bool hasMark = base::FindByteOrderMark(bytes.data(), bytes.size(), &marked);
    if (hasMark && marked != base::TextEncoding::Utf8) {
        LISP_Error("Soubor je v kodovani UTF-16, nacist lze jen UTF-8 nebo Windows-1250!");
        fseek(file, 0, SEEK_END);
        return file;
    }
    const size_t start = hasMark ? base::ByteOrderMark(marked).size() : 0;
    bytes.erase(0, start);
    if (base::IsValidUtf8(bytes.data(), bytes.size())) {
        fseek(file, long(start), SEEK_SET);
        return file;
    }
    // Bytes the code page leaves undefined become U+FFFD: a script is read, never written back.
    std::string text;
    base::Decoder decoder(base::TextEncoding::Windows1250, base::Decoder::Undefined::Replace);
    FILE* copy = nullptr;
    if (decoder.ok() && decoder.decode(bytes.data(), bytes.size(), text) && !text.empty()) {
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
