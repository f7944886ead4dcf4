// SPDX-License-Identifier: GPL-3.0-or-later
// scintilla_memory.cpp - where the bytes of a large file go inside QScintilla alone: loads a file
// into a bare QsciScintillaBase the way the editor does (one allocation, chunks appended with undo
// off) and prints the anonymous resident memory after each step, so that each owner shows as the
// growth its step causes. Links only Qt and QScintilla, so it also shows what a document option or
// a smaller spare room would save before any editor code is changed.
//
//   scintilla_memory FILE [--styles-none] [--large] [--spare=F] [--lexer=NAME [--property=...]] [--edits=N]
//     --styles-none  a document made with SC_DOCUMENTOPTION_STYLES_NONE (no style bytes)
//     --large        a document made with SC_DOCUMENTOPTION_TEXT_LARGE (64-bit positions)
//     --spare=F      room allocated beyond the file, as a fraction of it (the editor's: 0.125)
//     --lexer=NAME   a Scintilla lexer (cpp, pascal, hypertext, lisp) that then styles the whole text
//     --property=NAME=VALUE  a property of that lexer (fold=1, lexer.cpp.track.preprocessor=0, ...)
//     --edits=N      N replacements spread over the text, kept in the undo history
//
// The platform is the environment's (QT_QPA_PLATFORM=offscreen).
#include <Qsci/qsciscintillabase.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Anonymous resident memory in kB (heap, stacks): RssAnon of /proc/self/status.
long anonKb()
{
    long kb = -1;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb;
}

double cpuSeconds()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

long before = 0;
long fileSize = 1;

void step(const char *what)
{
    const long now = anonKb();
    std::printf("%-44s anon %9ld kB  %+9ld kB  %5.3f x file   (%.2f s CPU so far)\n", what, now, now - before,
                double(now - before) * 1024 / double(fileSize), cpuSeconds());
    std::fflush(stdout);
    before = now;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: scintilla_memory FILE [--styles-none] [--large] [--spare=F] [--lexer=NAME [--property=NAME=VALUE...]] [--edits=N]\n");
        return 2;
    }
    const char *path = argv[1];
    bool stylesNone = false, large = false;
    double spare = 0.125;
    std::string lexer;
    long edits = 0;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--styles-none"))
            stylesNone = true;
        else if (!std::strcmp(argv[i], "--large"))
            large = true;
        else if (!std::strncmp(argv[i], "--spare=", 8))
            spare = std::atof(argv[i] + 8);
        else if (!std::strncmp(argv[i], "--lexer=", 8))
            lexer = argv[i] + 8;
        else if (!std::strncmp(argv[i], "--edits=", 8))
            edits = std::atol(argv[i] + 8);
        else if (!std::strncmp(argv[i], "--property=", 11))
            continue;
        else {
            std::fprintf(stderr, "scintilla_memory: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        std::perror(path);
        return 2;
    }
    std::fseek(f, 0, SEEK_END);
    fileSize = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);

    QsciScintillaBase ed;
    // As in the editor: no insertion and deletion notifications, which QScintilla's accessibility
    // would answer by counting characters from the start.
    ed.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    ed.resize(800, 600);
    ed.show();
    QCoreApplication::processEvents();
    before = anonKb();
    step("widget shown, empty document");

    const long options = (stylesNone ? QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE : 0) |
                         (large ? QsciScintillaBase::SC_DOCUMENTOPTION_TEXT_LARGE : 0);
    if (options) {
        // The document the view starts with is replaced by one made with the options.
        const long doc = ed.SendScintilla(QsciScintillaBase::SCI_CREATEDOCUMENT, 0UL, options);
        ed.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, doc);
        ed.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, doc);
        const long got = ed.SendScintilla(QsciScintillaBase::SCI_GETDOCUMENTOPTIONS);
        std::printf("document options asked 0x%lx, the document has 0x%lx\n", options, got);
        if (got != options) {
            std::fprintf(stderr, "scintilla_memory: this QScintilla does not keep the document options\n");
            return 1;
        }
        step("document made with the options");
    }

    ed.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    ed.SendScintilla(QsciScintillaBase::SCI_ALLOCATE, (unsigned long)(double(fileSize) * (1 + spare) + 65536));
    step("SCI_ALLOCATE (text and style buffers)");

    std::string chunk(4 << 20, '\0');
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0)
        ed.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, (unsigned long)n, chunk.data());
    std::fclose(f);
    ed.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    ed.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    const long length = ed.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long lines = ed.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    std::printf("loaded %ld bytes, %ld lines\n", length, lines);
    if (length != fileSize) {
        std::fprintf(stderr, "scintilla_memory: the document holds %ld bytes of a %ld-byte file\n", length, fileSize);
        return 1;
    }
    step("text appended (line index)");

    QCoreApplication::processEvents();
    ed.viewport()->repaint();
    step("first paint");

    if (!lexer.empty()) {
        ed.SendScintilla(QsciScintillaBase::SCI_SETLEXERLANGUAGE, 0UL, lexer.c_str());
        if (ed.SendScintilla(QsciScintillaBase::SCI_GETLEXER) <= 1) {  // SCLEX_CONTAINER or SCLEX_NULL
            std::fprintf(stderr, "scintilla_memory: no lexer named %s\n", lexer.c_str());
            return 1;
        }
        for (int i = 2; i < argc; ++i)  // lexer properties: --property=NAME=VALUE
            if (!std::strncmp(argv[i], "--property=", 11)) {
                std::string p = argv[i] + 11;
                const size_t eq = p.find('=');
                ed.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, p.substr(0, eq).c_str(),
                                 eq == std::string::npos ? "1" : p.substr(eq + 1).c_str());
            }
        ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
        const long styled = ed.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
        std::printf("styled to %ld\n", styled);
        step("styled to the end (line states, lexer's own)");
    }

    if (edits > 0) {
        // One word replaced by a longer one at N places spread evenly over the text.
        const long every = std::max(1L, lines / edits);
        for (long i = 0, line = 0; i < edits && line < lines; ++i, line += every) {
            const long at = ed.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, (unsigned long)line);
            ed.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, (unsigned long)at, at + 3);
            ed.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, 6UL, "edited");
        }
        std::printf("undo can undo: %ld\n", ed.SendScintilla(QsciScintillaBase::SCI_CANUNDO));
        step("edits kept in the undo history");
    }
    return 0;
}
