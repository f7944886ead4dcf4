// SPDX-License-Identifier: GPL-3.0-or-later
// Editor script functions and hooks: a main window with one editor window and helpers that run
// expressions in its interpreter.
#pragma once

#include "editorwin_fixture.h"

#include <string>

class EditorApiTest : public EditorWinTest {
protected:
    // The value of one expression in the compact layout, or "<no value>".
    std::string Run(const char *text)
    {
        LISP_Object *r = LISP_EvalText(main->Interpreter, text);
        std::string out = r ? LISP_ToString(r) : "<no value>";
        LISP_Release(r);
        return out;
    }
    // A global variable in the compact layout, or "<unbound>".
    std::string Global(const char *name)
    {
        LISP_Object *v = LISP_LookupQuiet(main->Interpreter, name);
        std::string out = v ? LISP_ToString(v) : "<unbound>";
        LISP_Release(v);
        return out;
    }
    // An editor window on a file holding text; the new window is the active one.
    TEditorForm *Editor(const QByteArray &text, const char *name = "a.txt")
    {
        TEditorForm *ed = Open(Write(name, text));
        Settle();
        EXPECT_EQ(main->ActiveEditor(), ed);
        return ed;
    }
    QString Text(TEditorForm *ed) { return ed->Editor()->text(); }
};
