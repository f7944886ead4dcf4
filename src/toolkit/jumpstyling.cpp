// SPDX-License-Identifier: GPL-3.0-or-later
// jumpstyling.cpp — colouring the lines shown far ahead of the styled part of the text.
#include "toolkit/jumpstyling.h"

#include "toolkit/contextscan.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>
#include <QEvent>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Sci = QsciScintillaBase;

constexpr long piece = 64 << 10;        // scanned at a time; a scanner state is kept after each
constexpr long nearby = 256 << 10;      // lines shown this close to the styled part are left to Scintilla
constexpr long farthestBack = 4 << 20;  // starting the lexer further back than this would cost too much

class JumpStyler : public QObject {
public:
    JumpStyler(QsciScintilla &editor, ContextScanner scanner, int lineEndStyle)
        : QObject(&editor), ed(editor), scan(scanner), lineEndStyle(lineEndStyle)
    {
        setObjectName(QStringLiteral("jumpStyler"));
        ed.viewport()->installEventFilter(this);
        connect(&ed, &QsciScintillaBase::SCN_MODIFIED, this, [this](int position, int type) {
            if (type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) {
                showStyledEnd();
                if (send(Sci::SCI_GETENDSTYLED) >= send(Sci::SCI_GETLENGTH))
                    idleStylingMayBeOff = true;  // done, and an edit is about to need some again
                forgetFrom(position);
            }
        });
        connect(&ed, &QsciScintillaBase::SCN_PAINTED, this, [this] {
            if (hiddenStyledEnd >= 0)
                colouredPainted();
            // After each paint Scintilla styles on in idle time if the text is not styled to its end.
            if (send(Sci::SCI_GETENDSTYLED) < send(Sci::SCI_GETLENGTH))
                idleStylingMayBeOff = false;
            else if (hiddenStyledEnd < 0)
                idleStylingMayBeOff = true;
            showStyledEnd();
        });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            showStyledEnd();  // a paint Scintilla gave up on sends no SCN_PAINTED
            colourShown();
        }
        return false;
    }

private:
    struct Kept {
        long pos;
        ScanState state;
        long plain;  // the last plain line start before pos, or -1
    };

    long send(unsigned int message, unsigned long w = 0, long l = 0) { return ed.SendScintilla(message, w, l); }

    // An edit at pos changes what follows it: scanner states after it and colours given ahead.
    void forgetFrom(long pos)
    {
        while (!kept.empty() && kept.back().pos > pos)
            kept.pop_back();
        if (pos < colouredTo)
            colouredFrom = colouredTo = -1;
    }

    struct Starts {
        long plain;    // the last line start where the lexer starts afresh, or -1
        long outside;  // the same outside preprocessor conditionals
    };

    // Where the lexer could start afresh at or before pos.
    Starts plainLineStartsBefore(long pos)
    {
        auto k = std::upper_bound(kept.begin(), kept.end(), pos, [](long p, const Kept &x) { return p < x.pos; });
        Kept at = k == kept.begin() ? Kept{0, ScanState(), -1} : *(k - 1);
        while (at.pos < pos) {
            const long n = std::min(piece, pos - at.pos);
            // The range alone, so the gap in Scintilla's buffer moves at most across this piece.
            const auto *text = reinterpret_cast<const char *>(send(Sci::SCI_GETRANGEPOINTER, (unsigned long)at.pos, n));
            if (!text)
                return {-1, -1};
            const long plain = scan(at.state, text, n, at.pos);
            if (plain >= 0)
                at.plain = plain;
            at.pos += n;
            if (n == piece && (kept.empty() || at.pos >= kept.back().pos + piece))
                kept.push_back(at);
        }
        return {at.plain, at.state.outside};
    }

    struct Range {
        long from, to;
    };

    // The lines shown and the one below them, to the start of the next: what Scintilla styles
    // before it paints the window.
    Range shownLines()
    {
        const long top = send(Sci::SCI_GETFIRSTVISIBLELINE);
        const long lines = send(Sci::SCI_GETLINECOUNT);
        const long first = send(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)top);
        const long last = send(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)(top + send(Sci::SCI_LINESONSCREEN) + 1));
        return {send(Sci::SCI_POSITIONFROMLINE, (unsigned long)first),
                last + 1 < lines ? send(Sci::SCI_POSITIONFROMLINE, (unsigned long)last + 1) : send(Sci::SCI_GETLENGTH)};
    }

    // Before a paint of lines far beyond the styled part. Scintilla styles the lines it paints
    // that lie beyond the styled part, but from where that ends, as much as it expects to manage
    // in 20 ms: far down a large text each paint, each typed key, would do a slice of idle
    // time's work, and the lines shown would not get their colours. So the paint is told the
    // text is styled up to a line start shortly before them, where the lexer can start afresh
    // or where they are already coloured, and Scintilla colours them from there as it paints
    // them. Colouring them here, before its paint, would ask for the window to be painted again.
    void colourShown()
    {
        const long styled = send(Sci::SCI_GETENDSTYLED);
        const auto [from, to] = shownLines();
        if (from <= styled + nearby)
            return;
        if (from < colouredFrom || from > colouredTo) {
            // Starting above a conditional still open lets the lexer see whether its code is
            // left out, unless that is too far back.
            const Starts found = plainLineStartsBefore(from);
            long start = found.outside;
            if (start <= 0 || from - start > farthestBack)
                start = found.plain;
            if (start <= 0 || from - start > farthestBack)
                return;
            if (start <= styled) {  // as near as any fresh start: style on in order up to the lines shown
                send(Sci::SCI_COLOURISE, (unsigned long)styled, to);
                return;
            }
            // The lexer reads what the line before its start left behind. That line is not
            // styled yet: it gets the state of a styled line that ended in plain code too.
            const long model = plainLineStartsBefore(styled).plain;
            if (model > 0) {
                const long state = send(Sci::SCI_GETLINESTATE, (unsigned long)send(Sci::SCI_LINEFROMPOSITION, (unsigned long)model) - 1);
                send(Sci::SCI_SETLINESTATE, (unsigned long)send(Sci::SCI_LINEFROMPOSITION, (unsigned long)start) - 1, state);
            }
            if (lineEndStyle >= 0) {
                send(Sci::SCI_STARTSTYLING, (unsigned long)start - 1, 0xff);
                send(Sci::SCI_SETSTYLING, 1UL, lineEndStyle);
                send(Sci::SCI_STARTSTYLING, (unsigned long)styled, 0xff);
            }
            colouredFrom = colouredTo = start;
        }
        if (idleStylingMayBeOff && to >= send(Sci::SCI_GETLENGTH)) {
            // A paint that styles to the end of the text would not set idle styling going.
            send(Sci::SCI_COLOURISE, (unsigned long)colouredTo, to);
            send(Sci::SCI_STARTSTYLING, (unsigned long)styled, 0xff);
            colouredTo = to;
            return;
        }
        hiddenStyledEnd = styled;
        toldStyledEnd = colouredTo;
        paintTo = to;
        send(Sci::SCI_STARTSTYLING, (unsigned long)toldStyledEnd, 0xff);
    }

    // After such a paint: what it coloured, and the rest of the lines shown if Scintilla stopped
    // short of them (a start far back).
    void colouredPainted()
    {
        colouredTo = std::max(colouredTo, send(Sci::SCI_GETENDSTYLED));
        if (colouredTo < paintTo) {
            send(Sci::SCI_COLOURISE, (unsigned long)colouredTo, paintTo);
            colouredTo = paintTo;
        }
    }

    // Scintilla goes on styling in order from where it was; it colours these lines again.
    void showStyledEnd()
    {
        if (hiddenStyledEnd < 0)
            return;
        const long now = send(Sci::SCI_GETENDSTYLED);
        // Below the false end only if an edit needs styling again from there.
        send(Sci::SCI_STARTSTYLING, (unsigned long)(now < toldStyledEnd ? std::min(now, hiddenStyledEnd) : hiddenStyledEnd), 0xff);
        hiddenStyledEnd = -1;
    }

    QsciScintilla &ed;
    ContextScanner scan;
    int lineEndStyle;  // given to the line end before the start, or -1
    std::vector<Kept> kept;  // scanner states at increasing positions
    long colouredFrom = -1, colouredTo = -1;
    long hiddenStyledEnd = -1;  // the real end of the styled part while a paint is told otherwise...
    long toldStyledEnd = -1;    // ...and what it is told
    long paintTo = -1;          // the end of the lines shown in that paint
    bool idleStylingMayBeOff = true;  // until a paint has seen the text not styled to its end
};

} // namespace

void styleJumpsAhead(QsciScintilla &editor, const char *lexerName)
{
    delete editor.findChild<JumpStyler *>(QStringLiteral("jumpStyler"), Qt::FindDirectChildrenOnly);
    // The C/C++ lexer first looks back from its start over everything styled as blank or comment,
    // which unstyled text is, for the last operator: over all of the unstyled stretch. An
    // operator's style on the line end before the start stops it there; the lexer leaves that
    // style at the first character.
    const int lineEndStyle = lexerName && !strcmp(lexerName, "cpp") ? QsciLexerCPP::Operator : -1;
    if (ContextScanner scanner = contextScannerFor(lexerName))
        new JumpStyler(editor, scanner, lineEndStyle);
}
