// SPDX-License-Identifier: GPL-3.0-or-later
// editorfunctions_find.cpp — script functions for Find, Replace All and Go to line in the active
// editor.
#include "editor/editorfunctions_args.h"

#include "editor/editorwindow.h"
#include "editor/findpattern.h"

#include <algorithm>
#include <string>

namespace editorapi {
namespace {

const char* const kUnknownOption = "Neznama volba hledani!";
const char* const kBadPattern = "Regularni vyraz nelze prelozit!";
const char* const kBadGroup = "Nahrada odkazuje na skupinu, kterou regularni vyraz nema!";
const char* const kGaveUp = "Hledani vzdano, regularni vyraz se prilis vetvi!";

bool IsList(const LISP_Ref& value) { return value && (value.get() == LISP_NIL || value->type == LISP_CONS); }

// The options list: the symbols case, word, regex, backward and wrap, in any order. Anything else
// is reported with its name.
bool ReadOptions(LISP_Object* list, TFindOptions& options)
{
    for (LISP_Object* rest = list; rest && rest != LISP_NIL; rest = LISP_Cdr(rest)) {
        if (rest->type != LISP_CONS) {
            LISP_Error(kUnknownOption);
            LISP_Error(LISP_ToString(rest).c_str());
            return false;
        }
        LISP_Object* o = LISP_Car(rest);
        const std::string name = o && o->type == LISP_SYMBOL ? o->data.text : "";
        bool* flag = name == "case"       ? &options.matchCase
                     : name == "word"     ? &options.word
                     : name == "regex"    ? &options.regex
                     : name == "backward" ? &options.backward
                     : name == "wrap"     ? &options.wrap
                                          : nullptr;
        if (!flag) {
            LISP_Error(kUnknownOption);
            LISP_Error(LISP_ToString(o).c_str());
            return false;
        }
        *flag = true;
    }
    return true;
}

bool CompilePattern(const LISP_Ref& text, const TFindOptions& options, TFindPattern& pattern)
{
    if (pattern.Compile(QString::fromUtf8(text->data.text), options))
        return true;
    LISP_Error(kBadPattern);
    LISP_Error(pattern.Reason().toUtf8().constData());
    return false;
}

// (editor-find TEXT OPTIONS): selects the next match from the caret; t, or nil for none.
LISP_Object* EditorFind(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref v[2];
    if (!EvalArgs(interp, args, 2, "Editor-find musi mit prave 2 parametry!", v))
        return nullptr;
    if (!IsString(v[0]) || !IsList(v[1])) {
        LISP_Error("Editor-find musi mit parametry v poradi retezec, seznam!");
        return nullptr;
    }
    TFindOptions options;
    TFindPattern pattern;
    if (!ReadOptions(v[1].get(), options) || !CompilePattern(v[0], options, pattern))
        return nullptr;
    TEditorForm* ed = Active(context);
    if (!ed || !*v[0]->data.text)
        return LISP_NIL;
    TFindStatus st = ed->FindFromCaret(pattern, options.backward);
    if (st == TFindStatus::NotFound && options.wrap && ed == Active(context))
        st = ed->FindFromEnd(pattern, options.backward);
    if (st == TFindStatus::Limit) {
        LISP_Error(kGaveUp);
        return nullptr;
    }
    return st == TFindStatus::Found ? LISP_T : LISP_NIL;
}

// (editor-replace-all TEXT REPLACEMENT OPTIONS): every match in the whole text, one undo step;
// the number replaced. backward and wrap make no difference to a run over the whole text.
LISP_Object* EditorReplaceAll(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref v[3];
    if (!EvalArgs(interp, args, 3, "Editor-replace-all musi mit prave 3 parametry!", v))
        return nullptr;
    if (!IsString(v[0]) || !IsString(v[1]) || !IsList(v[2])) {
        LISP_Error("Editor-replace-all musi mit parametry v poradi retezec, retezec, seznam!");
        return nullptr;
    }
    TFindOptions options;
    TFindPattern pattern;
    if (!ReadOptions(v[2].get(), options) || !CompilePattern(v[0], options, pattern))
        return nullptr;
    const QString by = QString::fromUtf8(v[1]->data.text);
    if (!pattern.CheckReplacement(by)) {
        LISP_Error(kBadGroup);
        LISP_Error(v[1]->data.text);
        return nullptr;
    }
    TEditorForm* ed = Active(context);
    if (!ed)
        return LISP_NIL;
    long count = 0;
    if (*v[0]->data.text && ed->ReplaceAll(pattern, by, count) == TFindStatus::Limit) {
        LISP_Error(kGaveUp);
        return nullptr;
    }
    return LISP_MakeNumber(int32_t(std::min<long>(count, INT32_MAX)));
}

// (editor-goto-line N): the caret to the start of line N, clamped to the text's lines; t.
LISP_Object* EditorGotoLine(LISP_Interpreter* interp, LISP_Object* args, void* context)
{
    LISP_Ref v;
    if (!EvalArgs(interp, args, 1, "Editor-goto-line musi mit prave 1 parametr!", &v))
        return nullptr;
    if (!IsNumber(v)) {
        LISP_Error("Editor-goto-line musi mit jako parametr cislo!");
        return nullptr;
    }
    TEditorForm* ed = Active(context);
    if (!ed)
        return LISP_NIL;
    ed->GotoLine(v->data.number, 1);
    return LISP_T;
}

}  // namespace

void AddFindFunctions(BuiltinList& list, void* context)
{
    AddBuiltins(list, context,
                {
                    {"editor-find", EditorFind},
                    {"editor-goto-line", EditorGotoLine},
                    {"editor-replace-all", EditorReplaceAll},
                });
}

}  // namespace editorapi
