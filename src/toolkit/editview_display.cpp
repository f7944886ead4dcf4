// SPDX-License-Identifier: GPL-3.0-or-later
// editview_display.cpp — what the text area shows besides the text: folds, blanks, line ends,
// indentation guides, wrapped lines and the long-line marker.
#include "toolkit/editview.h"

namespace {

constexpr int FoldMargin = 2;  // 0 holds the line numbers, 1 the markers

}  // namespace

void EditView::setFolding(bool on)
{
    m_folding = on;
    m_ed.setFolding(on ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle, FoldMargin);
    if (!on)
        send(Sci::SCI_FOLDALL, (unsigned long)Sci::SC_FOLDACTION_EXPAND);  // nothing stays hidden
}

bool EditView::whitespaceVisible() const { return send(Sci::SCI_GETVIEWWS) != Sci::SCWS_INVISIBLE; }

void EditView::setWhitespaceVisible(bool on)
{
    send(Sci::SCI_SETVIEWWS, (unsigned long)(on ? Sci::SCWS_VISIBLEALWAYS : Sci::SCWS_INVISIBLE));
}

bool EditView::lineEndsVisible() const { return send(Sci::SCI_GETVIEWEOL) != 0; }

void EditView::setLineEndsVisible(bool on) { send(Sci::SCI_SETVIEWEOL, (unsigned long)on); }

bool EditView::indentGuides() const { return send(Sci::SCI_GETINDENTATIONGUIDES) != Sci::SC_IV_NONE; }

void EditView::setIndentGuides(bool on)
{
    send(Sci::SCI_SETINDENTATIONGUIDES, (unsigned long)(on ? Sci::SC_IV_LOOKBOTH : Sci::SC_IV_NONE));
}

bool EditView::wordWrap() const { return send(Sci::SCI_GETWRAPMODE) != Sci::SC_WRAP_NONE; }

void EditView::setWordWrap(bool on)
{
    send(Sci::SCI_SETWRAPMODE, (unsigned long)(on ? Sci::SC_WRAP_WORD : Sci::SC_WRAP_NONE));
    // Wrapped lines show where they go on.
    send(Sci::SCI_SETWRAPVISUALFLAGS, (unsigned long)(on ? Sci::SC_WRAPVISUALFLAG_END : Sci::SC_WRAPVISUALFLAG_NONE));
}

int EditView::longLineColumn() const
{
    return send(Sci::SCI_GETEDGEMODE) == Sci::EDGE_NONE ? 0 : int(send(Sci::SCI_GETEDGECOLUMN));
}

void EditView::setLongLineColumn(int column)
{
    if (column > 0)
        send(Sci::SCI_SETEDGECOLUMN, (unsigned long)column);
    send(Sci::SCI_SETEDGEMODE, (unsigned long)(column > 0 ? Sci::EDGE_LINE : Sci::EDGE_NONE));
}

void EditView::foldAll(bool fold)
{
    if (!m_folding)
        return;
    send(Sci::SCI_COLOURISE, 0UL, -1L);
    send(Sci::SCI_FOLDALL, (unsigned long)(fold ? Sci::SC_FOLDACTION_CONTRACT : Sci::SC_FOLDACTION_EXPAND));
}
