// SPDX-License-Identifier: GPL-3.0-or-later
// lexerattach.cpp — giving an editor a highlighter without styling its whole text at once.
#include "toolkit/lexerattach.h"

#include "toolkit/jumpstyling.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

using Sci = QsciScintillaBase;

// QsciScintilla::setLexer ends by styling the whole document (SCI_COLOURISE over all of it),
// three seconds for 100 MB of C. So it is run while a scratch document stands in the view:
// the styles it sets (fonts, colours) belong to the view and stay. The lexer module, its
// keywords and properties belong to the document and are then set on the real one, which
// marks the text unstyled without styling it.
void attachLexer(QsciScintilla &ed, QsciLexer *lexer)
{
    styleJumpsAhead(ed, lexer ? lexer->lexer() : nullptr);
    if (!lexer) {
        ed.setLexer(nullptr);
        // QScintilla leaves a text without highlighter to the container, which then asks for
        // styles (SCN_STYLENEEDED) that nobody gives: idle styling never reaches the end and
        // asks again without pause, a whole core. The null lexer gives all text the default style.
        ed.SendScintilla(Sci::SCI_SETLEXER, (unsigned long)Sci::SCLEX_NULL);
        return;
    }
    const long anchor = ed.SendScintilla(Sci::SCI_GETANCHOR);
    const long caret = ed.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long firstLine = ed.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long xOffset = ed.SendScintilla(Sci::SCI_GETXOFFSET);

    auto *doc = reinterpret_cast<void *>(ed.SendScintilla(Sci::SCI_GETDOCPOINTER));
    ed.SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, doc);  // kept alive while it is out of the view
    auto *scratch = reinterpret_cast<void *>(ed.SendScintilla(Sci::SCI_CREATEDOCUMENT));
    ed.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, scratch);
    ed.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, scratch);  // now the view's alone
    ed.setLexer(lexer);
    ed.SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, doc);  // frees the scratch document
    ed.SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, doc);

    if (lexer->lexer())
        ed.SendScintilla(Sci::SCI_SETLEXERLANGUAGE, 0UL, lexer->lexer());
    else
        ed.SendScintilla(Sci::SCI_SETLEXER, (unsigned long)lexer->lexerId());
    for (int set = 0; set <= 8; ++set) {  // Scintilla's keyword sets 0 to KEYWORDSET_MAX
        const char *words = lexer->keywords(set + 1);
        ed.SendScintilla(Sci::SCI_SETKEYWORDS, (unsigned long)set, words ? words : "");
    }
    lexer->refreshProperties();  // through the editor's handler onto the document

    ed.SendScintilla(Sci::SCI_SETSEL, (unsigned long)anchor, caret);
    ed.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, (unsigned long)firstLine);
    ed.SendScintilla(Sci::SCI_SETXOFFSET, (unsigned long)xOffset);
}
