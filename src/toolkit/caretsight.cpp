// caretsight.cpp - the caret stays in sight when the text area gets shorter.
//
// Scintilla shows the horizontal scroll bar only once it has painted a line wider than the
// window, so after a caret placed before the first paint (a script opening a file and moving
// the caret) was scrolled into view. The bar then covers the last line shown, which is where
// such a caret usually is.
#include "editcomponent.h"

#include <QResizeEvent>

void EditComponent::resizeEvent(QResizeEvent *e)
{
    const long height = viewport()->height();
    const long lineHeight = SendScintilla(SCI_TEXTHEIGHT, 0UL);
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long caret = SendScintilla(SCI_VISIBLEFROMDOCLINE,
                                     (unsigned long)SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)SendScintilla(SCI_GETCURRENTPOS)));
    const bool wasShown = height < m_viewHeight && lineHeight > 0 && caret >= first && caret < first + m_viewHeight / lineHeight;
    m_viewHeight = height;
    QsciScintilla::resizeEvent(e);
    if (wasShown && caret >= first + SendScintilla(SCI_LINESONSCREEN))
        SendScintilla(SCI_SCROLLCARET);
}
