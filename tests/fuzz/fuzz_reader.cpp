// SPDX-License-Identifier: GPL-3.0-or-later
// fuzz_reader.cpp - any bytes through the reader; what it reads must print and read back the same.
#include "lisp/lisp.h"

#include <cstdlib>
#include <string>

static void quiet(const char*) {}

static std::string compact(LISP_Object* o)
{
    std::string s;
    LISP_WriterAS w(&s);
    if (!LISP_Write(o, &w))
        abort();
    return s;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LISP_ErrorSink = quiet;
    LISP_TraceSink = quiet;
    size_t live = LISP_LiveObjects();
    std::string text(reinterpret_cast<const char*>(data), size);  // the reader stops at a NUL byte

    LISP_Object* first = LISP_ReadText(text.c_str());
    if (first) {
        // A value standing alone needs a separator after it to read back (a bare symbol or
        // number at the very end of the input is not complete).
        std::string printed = compact(first);
        LISP_Object* again = LISP_ReadText((printed + " ").c_str());
        if (!again || compact(again) != printed)
            abort();
        std::string pretty;
        LISP_WriterAS w(&pretty);
        if (!LISP_WritePretty(first, &w))
            abort();
        LISP_Object* fromPretty = LISP_ReadText(pretty.c_str());
        if (!fromPretty || compact(fromPretty) != printed)
            abort();
        char small[16];
        LISP_WriterChar cut(small, sizeof small);
        bool fits = LISP_Write(first, &cut);
        if (fits != (printed.size() <= sizeof small))
            abort();
        LISP_Release(fromPretty);
        LISP_Release(again);
        LISP_Release(first);
    }
    if (LISP_LiveObjects() != live)
        abort();
    return 0;
}
