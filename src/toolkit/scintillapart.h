// SPDX-License-Identifier: GPL-3.0-or-later
// scintillapart.h — what every part of the editing component holds: the widget it works on.
#pragma once

#include <Qsci/qsciscintilla.h>

// The parts (document, undo steps, view settings, commands) each speak to the one QsciScintilla
// of their component directly; send() is its SendScintilla, Sci names its messages.
class ScintillaPart
{
protected:
    using Sci = QsciScintillaBase;

    explicit ScintillaPart(QsciScintilla &editor) : m_ed(editor) {}
    ScintillaPart(const ScintillaPart &) = delete;
    ScintillaPart &operator=(const ScintillaPart &) = delete;

    template <typename... Args>
    long send(Args... args) const
    {
        return m_ed.SendScintilla(args...);
    }

    QsciScintilla &m_ed;
};
