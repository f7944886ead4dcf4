// SPDX-License-Identifier: GPL-3.0-or-later
// lispfunct_file.cpp - file functions: existence, reading, running and writing LISP files.
#include "lisp/lispfunct.h"

#include "base/regularfile.h"
#include "base/savefile.h"
#include "base/textread.h"
#include "lisp/internal.h"
#include "lisp/savemessages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

LISP_Object* LISP_FnFileExists(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* path = LISP_StringArg(interp, args, "File-exists");
    if (!path)
        return nullptr;
    struct stat st;
    bool exists = stat(path->data.text, &st) == 0 && !S_ISDIR(st.st_mode);
    LISP_Release(path);
    return exists ? LISP_T : LISP_NIL;
}

// Opens a file for reading, as UTF-8. Only a regular file: a directory does not count as one, and
// a pipe or a device could block the interpreter or never end.
static FILE* openForReading(const char* path)
{
    return LISP_Utf8File(base::OpenRegular(path));
}

LISP_Object* LISP_FnLispExecute(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* path = LISP_StringArg(interp, args, "lisp-execute");
    if (!path)
        return nullptr;
    FILE* file = openForReading(path->data.text);
    if (!file) {
        LISP_ErrorNamed("Nelze otevrit soubor se skriptem!", path->data.text);
        LISP_Release(path);
        return nullptr;
    }
    LISP_ErrorNamed("Spoustim skript:", path->data.text);
    LISP_Release(path);
    LISP_Object* expr = LISP_ReadFile(file);
    fclose(file);
    // Evaluated in the chain in force: a script run from a lambda body sees that body's variables.
    LISP_Object* result = LISP_Eval(interp, expr);
    LISP_Release(expr);
    return result;
}

LISP_Object* LISP_FnLispRead(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* path = LISP_StringArg(interp, args, "lisp-read");
    if (!path)
        return nullptr;
    LISP_Object* expr = nullptr;
    if (FILE* file = openForReading(path->data.text)) {
        expr = LISP_ReadFile(file);
        fclose(file);
    } else {
        LISP_ErrorNamed("Nelze otevrit soubor s S-vyrazem!", path->data.text);
    }
    LISP_Release(path);
    return expr;
}

LISP_Object* LISP_FnLispWrite(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    if (!LISP_CheckArgCount(args, 2)) {
        LISP_Error("Lisp-write musi mit prave 2 parametry!");
        return nullptr;
    }
    LISP_Object* v[2];
    if (!LISP_EvalArgs(interp, args, v, 2))
        return nullptr;
    LISP_Object* value = v[0];
    LISP_Object* path = v[1];
    if (path->type != LISP_STRING) {
        LISP_Error("Druhym parametrem lisp-write musi byt retezec!");
        LISP_ReleaseArgs(v, 2);
        return nullptr;
    }
    // A structure that leads back into itself would be written as text the reader cannot give back.
    if (LISP_HasCycle(value)) {
        LISP_ErrorNamed("Lisp-write nemuze zapsat cyklickou strukturu do souboru", path->data.text);
        LISP_ReleaseArgs(v, 2);
        return nullptr;
    }
    std::string text;
    LISP_WriterAS writer(&text);
    if (!LISP_WritePretty(value, &writer)) {
        if (!LISP_CheckInterruptNow())  // a stop was reported already
            LISP_ErrorNamed("Lisp-write nemuze otevrit soubor", path->data.text);
        LISP_ReleaseArgs(v, 2);
        return nullptr;
    }
    base::SaveFile file(path->data.text);
    if (!file.open() || !file.write(text) || !file.commit()) {
        LISP_ErrorNamed("Lisp-write nemuze otevrit soubor", path->data.text);
        LISP_Error(LISP_SaveErrorText(file.error(), file.sysError()).c_str());
        LISP_ReleaseArgs(v, 2);
        return nullptr;
    }
    if (file.warning() != base::SaveWarning::None)  // saved all the same
        LISP_Error(LISP_SaveWarningText(file.warning(), file.warningError()).c_str());
    LISP_Release(path);
    return value;
}

namespace {

// The text of a file gathered into one string; reading goes on to the end whatever happens, and
// what stopped the string is said afterwards.
class StringSink : public base::TextSink {
public:
    std::string text;
    bool nul = false;       // the text has a NUL byte, which a string cannot hold
    bool tooLarge = false;  // beyond what positions count
    bool noMemory = false;

    void begin(uint64_t fileSize) override
    {
        if (fileSize > lisp::maxStringBytes)
            tooLarge = true;
        else
            reserve(size_t(fileSize));
    }
    void append(const char* utf8, size_t n) override
    {
        if (nul || tooLarge || noMemory)
            return;
        if (memchr(utf8, 0, n)) {
            nul = true;
            return;
        }
        if (n > lisp::maxStringBytes - text.size()) {
            tooLarge = true;
            return;
        }
        try {
            text.append(utf8, n);
        } catch (const std::bad_alloc&) {
            noMemory = true;
        }
    }
    void restart() override
    {
        size_t room = text.capacity();
        text.clear();
        nul = tooLarge = noMemory = false;
        reserve(room);
    }

private:
    void reserve(size_t n)
    {
        try {
            text.reserve(n);
        } catch (const std::bad_alloc&) {
            noMemory = true;
        }
    }
};

}  // namespace

LISP_Object* LISP_FnStrReadFile(LISP_Interpreter* interp, LISP_Object* args, void*)
{
    LISP_Object* path = LISP_StringArg(interp, args, "str-read-file");
    if (!path)
        return nullptr;
    StringSink sink;
    base::ReadResult read = base::ReadTextFile(path->data.text, sink);
    LISP_Object* result = nullptr;
    if (read.error != base::ReadError::None)
        LISP_ErrorNamed("Nelze precist soubor!", path->data.text);
    else if (sink.nul)
        LISP_ErrorNamed("Soubor obsahuje nulovy bajt, retezec jej neudrzi!", path->data.text);
    else if (sink.tooLarge)
        LISP_ErrorNamed("Soubor je na retezec prilis velky!", path->data.text);
    else if (sink.noMemory)
        LISP_OutOfMemory("Nepodarilo se alokovat pamet pro retezec!");
    else
        result = LISP_MakeStringN(sink.text.data(), sink.text.size(), "Nepodarilo se alokovat pamet pro retezec!");
    LISP_Release(path);
    return result;
}
