// lispfunct_file.cpp - file functions: existence, reading, running and writing LISP files.
#include "lisp/lispfunct.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

LISP_Object* LISP_FnFileExists(LISP_Interpreter* interp, LISP_Object* args)
{
    LISP_Object* path = LISP_StringArg(interp, args, "File-exists");
    if (!path)
        return nullptr;
    struct stat st;
    bool exists = stat(path->data.text, &st) == 0 && !S_ISDIR(st.st_mode);
    LISP_Release(path);
    return exists ? LISP_T : LISP_NIL;
}

// Opens a file for reading, as UTF-8; a directory does not count as one (the C library would open it).
static FILE* openForReading(const char* path)
{
    FILE* file = fopen(path, "r");
    struct stat st;
    if (file && (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode))) {
        fclose(file);
        file = nullptr;
    }
    return LISP_Utf8File(file);
}

LISP_Object* LISP_FnLispExecute(LISP_Interpreter* interp, LISP_Object* args)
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

LISP_Object* LISP_FnLispRead(LISP_Interpreter* interp, LISP_Object* args)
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

// Writes `value` in the indented layout to a temporary file beside `path` and renames it over
// `path`, so that a failed write leaves the old content intact. False when anything failed.
static bool writeReplacing(LISP_Object* value, const char* path)
{
    // Write through a symbolic link to the file it names, keeping the link.
    std::string target = path;
    if (char* real = realpath(path, nullptr)) {
        target = real;
        free(real);
    }
    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    if (exists && (S_ISDIR(old.st_mode) || access(target.c_str(), W_OK) != 0))
        return false;  // a directory or a file we may not change

    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = dir + (slash == std::string::npos ? "/." : ".") + base + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;

    // The new file gets the old file's owner and permissions, or those a new file would get.
    // Only a privileged process can give the file to another owner; otherwise the new file is ours.
    bool ok;
    if (exists) {
        ok = (fchown(fd, old.st_uid, old.st_gid) == 0 || errno == EPERM) && fchmod(fd, old.st_mode & 07777) == 0;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        ok = fchmod(fd, 0666 & ~mask) == 0;
    }
    FILE* file = fdopen(fd, "w");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    if (ok) {
        LISP_WriterFile writer(file);
        ok = LISP_WritePretty(value, &writer) && fflush(file) == 0 && fsync(fd) == 0;
    }
    ok = fclose(file) == 0 && ok;
    if (ok)
        ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

LISP_Object* LISP_FnLispWrite(LISP_Interpreter* interp, LISP_Object* args)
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
    if (!writeReplacing(value, path->data.text)) {
        if (!LISP_CheckInterruptNow())  // a stop was reported already
            LISP_ErrorNamed("Lisp-write nemuze otevrit soubor", path->data.text);
        LISP_ReleaseArgs(v, 2);
        return nullptr;
    }
    LISP_Release(path);
    return value;
}
