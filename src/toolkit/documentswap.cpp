// SPDX-License-Identifier: GPL-3.0-or-later
// documentswap.cpp — a view's Scintilla document replaced by one with or without style bytes.
//
// Scintilla decides when a document is made whether it keeps a style byte per text byte, and
// the undo history belongs to the document. So a text that changes kind is copied into a new
// document, and its history is built again there: the old document's steps are undone to the
// start, the text copied, and each step redone in the old one and made again in the new one.
// Both documents sit in hidden views meanwhile, so the editor's own view hears of none of it.
#include "toolkit/documentswap.h"

#include <Qsci/qsciscintillabase.h>

#include <QByteArray>

#include <algorithm>
#include <cstddef>

#include <string>
#include <utility>
#include <vector>

using Sci = QsciScintillaBase;

// Scintilla's loader, declared as its ILoader.h does (QScintilla does not install that header;
// the same name keeps the sanitizer's type check true): a document filled while no view watches
// it. Its insertions notify nobody, so QScintilla makes no copy of the text for its accessibility
// events (twice the text's size, as UTF-16, for one large insertion). Outside the unnamed
// namespace, or the compiler would know that nothing implements it.
class ILoader {
public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;  // 0: done
    virtual void* ConvertToDocument() = 0;
};

namespace {

// What Scintilla keeps per document rather than per view, as far as the editor sets it.
struct DocumentSettings {
    long codePage, eolMode, lineEndTypes, tabWidth, indent, useTabs, tabIndents, backspaceUnindents, lexer;
    QByteArray wordChars, spaceChars, punctuationChars;

    static QByteArray chars(Sci& ed, int message)
    {
        QByteArray s(int(ed.SendScintilla(message, 0UL, static_cast<char*>(nullptr))), '\0');
        if (!s.isEmpty())
            ed.SendScintilla(message, 0UL, s.data());
        return s;
    }
    static DocumentSettings of(Sci& ed)
    {
        return {ed.SendScintilla(Sci::SCI_GETCODEPAGE),
                ed.SendScintilla(Sci::SCI_GETEOLMODE),
                ed.SendScintilla(Sci::SCI_GETLINEENDTYPESALLOWED),
                ed.SendScintilla(Sci::SCI_GETTABWIDTH),
                ed.SendScintilla(Sci::SCI_GETINDENT),
                ed.SendScintilla(Sci::SCI_GETUSETABS),
                ed.SendScintilla(Sci::SCI_GETTABINDENTS),
                ed.SendScintilla(Sci::SCI_GETBACKSPACEUNINDENTS),
                ed.SendScintilla(Sci::SCI_GETLEXER),
                chars(ed, Sci::SCI_GETWORDCHARS),
                chars(ed, Sci::SCI_GETWHITESPACECHARS),
                chars(ed, Sci::SCI_GETPUNCTUATIONCHARS)};
    }
    void applyTo(Sci& ed) const
    {
        ed.SendScintilla(Sci::SCI_SETCODEPAGE, (unsigned long)codePage);
        ed.SendScintilla(Sci::SCI_SETEOLMODE, (unsigned long)eolMode);
        ed.SendScintilla(Sci::SCI_SETLINEENDTYPESALLOWED, (unsigned long)lineEndTypes);
        ed.SendScintilla(Sci::SCI_SETTABWIDTH, (unsigned long)tabWidth);
        ed.SendScintilla(Sci::SCI_SETINDENT, (unsigned long)indent);
        ed.SendScintilla(Sci::SCI_SETUSETABS, (unsigned long)useTabs);
        ed.SendScintilla(Sci::SCI_SETTABINDENTS, (unsigned long)tabIndents);
        ed.SendScintilla(Sci::SCI_SETBACKSPACEUNINDENTS, (unsigned long)backspaceUnindents);
        // The classes in this order: setting the word characters makes all others punctuation.
        ed.SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, wordChars.constData());
        ed.SendScintilla(Sci::SCI_SETWHITESPACECHARS, 0UL, spaceChars.constData());
        ed.SendScintilla(Sci::SCI_SETPUNCTUATIONCHARS, 0UL, punctuationChars.constData());
        // The module only: a highlighter's keywords and properties are set again by its caller.
        ed.SendScintilla(Sci::SCI_SETLEXER, (unsigned long)lexer);
    }
};

long documentOptions(bool styleBytes)
{
    return styleBytes ? Sci::SC_DOCUMENTOPTION_DEFAULT : Sci::SC_DOCUMENTOPTION_STYLES_NONE;
}

// Puts a new document in the view; the view holds the only reference to it.
void* newDocument(Sci& ed, bool styleBytes, long bytes)
{
    auto* doc = reinterpret_cast<void*>(
        ed.SendScintilla(Sci::SCI_CREATEDOCUMENT, (unsigned long)bytes, documentOptions(styleBytes)));
    ed.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, doc);
    ed.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, doc);
    return doc;
}

// One change of an undo step, as the old document reports it while the step is redone.
struct Change {
    bool insert;
    long position;
    std::string text;  // what an insertion inserts
    long length;       // bytes inserted or deleted
};

void makeChange(Sci& ed, const Change& c)
{
    if (c.insert) {
        ed.SendScintilla(Sci::SCI_SETTARGETSTART, (unsigned long)c.position);
        ed.SendScintilla(Sci::SCI_SETTARGETEND, c.position);
        ed.SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)c.text.size(), c.text.data());
    } else {
        ed.SendScintilla(Sci::SCI_DELETERANGE, (unsigned long)c.position, c.length);
    }
}

}  // namespace

bool hasStyleBytes(Sci& ed)
{
    return !(ed.SendScintilla(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE);
}

void useEmptyDocument(Sci& ed, bool styleBytes, long bytes)
{
    const DocumentSettings settings = DocumentSettings::of(ed);
    newDocument(ed, styleBytes, bytes);
    settings.applyTo(ed);
}

MoveResult moveToNewDocument(Sci& ed, bool styleBytes)
{
    const DocumentSettings settings = DocumentSettings::of(ed);
    const long anchor = ed.SendScintilla(Sci::SCI_GETANCHOR);
    const long caret = ed.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long firstLine = ed.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long xOffset = ed.SendScintilla(Sci::SCI_GETXOFFSET);
    std::vector<std::pair<long, long>> markers;  // line and its marker set
    for (long line = ed.SendScintilla(Sci::SCI_MARKERNEXT, 0UL, -1L); line >= 0;
         line = ed.SendScintilla(Sci::SCI_MARKERNEXT, (unsigned long)(line + 1), -1L))
        markers.emplace_back(line, ed.SendScintilla(Sci::SCI_MARKERGET, (unsigned long)line));

    // The old document goes to a hidden view; the editor's view waits on an empty one. The hidden
    // views hear only of changes about to be made: for a change made QScintilla tells its
    // accessibility code, which counts the characters of the text up to it, every time.
    Sci from, to;
    from.SendScintilla(Sci::SCI_SETMODEVENTMASK, (unsigned long)(Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE));
    to.SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
    auto* old = reinterpret_cast<void*>(ed.SendScintilla(Sci::SCI_GETDOCPOINTER));
    from.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, old);
    ed.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, static_cast<void*>(nullptr));
    const auto restoreView = [&] {
        ed.SendScintilla(Sci::SCI_SETSEL, (unsigned long)anchor, caret);
        ed.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, (unsigned long)firstLine);
        ed.SendScintilla(Sci::SCI_SETXOFFSET, (unsigned long)xOffset);
    };

    // The old history walked to its end, then to its start: each state is known by its number
    // of steps from the start, and the saved one is remembered.
    long ahead = 0, steps = 0, saved = -1;
    for (; from.SendScintilla(Sci::SCI_CANREDO); ++ahead)
        from.SendScintilla(Sci::SCI_REDO);
    for (; from.SendScintilla(Sci::SCI_CANUNDO); ++steps)
        from.SendScintilla(Sci::SCI_UNDO);
    if (!from.SendScintilla(Sci::SCI_GETMODIFY))
        saved = 0;

    // The first state's text into the new document; room for it and a little more, or the
    // loader's insertion copies the text once more into a larger buffer.
    const long startLength = from.SendScintilla(Sci::SCI_GETLENGTH);
    auto* loader = reinterpret_cast<ILoader*>(
        to.SendScintilla(Sci::SCI_CREATELOADER, (unsigned long)(startLength + std::min(startLength / 8, 1L << 20) + 1),
                         documentOptions(styleBytes)));
    const auto* start = static_cast<const char*>(from.SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
    // The old document as it was, at the state `at` steps from the start.
    const auto keepOld = [&](long at) {
        for (; at > steps - ahead; --at)
            from.SendScintilla(Sci::SCI_UNDO);
        for (; at < steps - ahead; ++at)
            from.SendScintilla(Sci::SCI_REDO);
        ed.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, old);
        restoreView();
        return MoveResult::Kept;
    };
    if (!loader || loader->AddData(start, startLength) != 0) {  // no memory for a second copy
        if (loader)
            loader->Release();
        return keepOld(0);
    }
    void* doc = loader->ConvertToDocument();
    to.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, doc);
    to.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, doc);
    settings.applyTo(to);
    to.SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
    to.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);

    // Before each change of a step the old document says where it goes; an insertion's text is
    // read from the document once it is in, at the next change or at the end of the step.
    std::vector<Change> step;
    const auto takeInserted = [&] {
        if (step.empty() || !step.back().insert || step.back().length == 0)
            return;
        Change& c = step.back();
        c.text.assign(size_t(c.length) + 1, '\0');  // and the range's closing NUL
        from.SendScintilla(Sci::SCI_GETTEXTRANGE, c.position, c.position + c.length, c.text.data());
        c.text.resize(size_t(c.length));
    };
    QObject::connect(&from, &Sci::SCN_MODIFIED, [&](int position, int type, const char*, int length) {
        if (!(type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
            return;
        takeInserted();
        step.push_back({bool(type & Sci::SC_MOD_BEFOREINSERT), position, std::string(), length});
    });
    for (long k = 1; k <= steps; ++k) {
        step.clear();
        from.SendScintilla(Sci::SCI_REDO);
        takeInserted();
        to.SendScintilla(Sci::SCI_BEGINUNDOACTION);
        for (const Change& c : step)
            makeChange(to, c);
        to.SendScintilla(Sci::SCI_ENDUNDOACTION);
        if (!from.SendScintilla(Sci::SCI_GETMODIFY)) {
            saved = k;
            to.SendScintilla(Sci::SCI_SETSAVEPOINT);
        }
    }
    for (long k = 0; k < ahead; ++k)
        to.SendScintilla(Sci::SCI_UNDO);
    for (const auto& [line, set] : markers)
        to.SendScintilla(Sci::SCI_MARKERADDSET, (unsigned long)line, set);

    ed.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, doc);  // the hidden views release the rest
    restoreView();
    return saved >= 0 ? MoveResult::Moved : MoveResult::MovedUnsaved;
}
