// SPDX-License-Identifier: GPL-3.0-or-later
// caretsight.cpp - the caret stays in sight when the text area gets shorter.
//
// Scintilla shows the horizontal scroll bar only once it has painted a line wider than the
// window, so after a caret placed before the first paint (a script opening a file and moving
// the caret) was scrolled into view. The bar then covers the last line shown, which is where
// such a caret usually is.
#include "toolkit/editview.h"

CaretSight EditView::caretSight() const
{
    const long lineHeight = send(Sci::SCI_TEXTHEIGHT, 0UL);
    CaretSight s;
    s.height = m_ed.viewport()->height();
    s.firstLine = send(Sci::SCI_GETFIRSTVISIBLELINE);
    s.caretLine = send(Sci::SCI_VISIBLEFROMDOCLINE,
                       (unsigned long)send(Sci::SCI_LINEFROMPOSITION, (unsigned long)send(Sci::SCI_GETCURRENTPOS)));
    s.shown = s.height < m_viewHeight && lineHeight > 0 && s.caretLine >= s.firstLine &&
              s.caretLine < s.firstLine + m_viewHeight / lineHeight;
    return s;
}

void EditView::keepInSight(const CaretSight &s)
{
    m_viewHeight = s.height;
    if (s.shown && s.caretLine >= s.firstLine + send(Sci::SCI_LINESONSCREEN))
        send(Sci::SCI_SCROLLCARET);
}
