// SPDX-License-Identifier: GPL-3.0-or-later
// analysis.h - lambda bodies and loops compiled once into trees of nodes, kept while the code
// stays unchanged.
//
// The evaluator tells every form's shape apart each time it meets the form. A lambda list of one
// or two parameters that is called again gets a tree with one node per form of its body, each
// node holding functions chosen for that form's shape; so does a while loop's test and
// statements at its second step. The tree gives the same results, messages,
// trace lines and return marks as the evaluator: every check that depends on values (bindings,
// types, the trace flag) is still made, only the questions about shape are answered in advance.
//
// Every pair a tree relies on is marked LISP_FLAG_CODE. Changing a marked pair (setcar, setcdr)
// or freeing one moves codeEpoch on, which makes every tree stale at once; code running from a
// tree looks at the epoch whenever something may have run since it last looked, and otherwise
// goes on reading the pairs the way the evaluator does.
#pragma once

#include "lisp/internal.h"

#include <cstdint>

namespace lisp {

extern uint64_t codeEpoch;

enum NodeKind : uint8_t {
    NODE_OTHER,    // nothing known: the evaluator's general way
    NODE_NUMBER,   // a number literal
    NODE_VAR,      // a symbol read as a variable
    NODE_ELEMENT,  // (car v) or (cdr v) of a variable
    NODE_QUICK,    // eq, lessp or arithmetic whose operands are numbers, variables, elements or such forms
    NODE_BINARY,   // eq, lessp or arithmetic of two operands of any other kind
    NODE_SETQ,     // (setq symbol value)
    NODE_CONS,     // (cons a b)
    // The forms whose value is another form's; they continue in the evaluator's loop (exec).
    NODE_IF,       // (if test then [else])
    NODE_PROGN,    // (progn s1 ... sn), n >= 1
    NODE_CALL,     // (symbol a1) or (symbol a1 a2)
};

struct Node;
struct Analysis;
// The value of the node's form (as evaluating it would give), the truth of it as a test (a
// TestResult of the evaluator), and for quick forms the integer result without records (a
// QuickResult). E is the epoch in which the caller found the node valid.
//
// E is handed from call to call rather than kept in one place: it belongs to one run of a tree,
// not to the interpreter. A run that starts after the code changed finds its nodes valid in the
// new epoch while the runs around it, started before, must see theirs as stale, so one place
// would have to be saved and restored around every run of exec and of a loop. Tried that way
// (the argument gone from every node function), some programs took up to 2 % fewer instructions
// and others, recursions through a progn and calls in tail position, up to 0.5 % more: with no
// clear gain and a loss on the hot recursions, the argument stays.
using NodeEval = LISP_Object* (*)(LISP_Interpreter* I, Node* n, uint64_t E);
using NodeTest = int (*)(LISP_Interpreter* I, Node* n, uint64_t E);
using NodeQuick = int (*)(LISP_Interpreter* I, const Node* n, int32_t* value);

struct Node {
    NodeEval eval;
    NodeTest test;
    NodeQuick quick;  // NODE_QUICK only
    NodeKind kind;
    uint8_t code;     // NODE_QUICK, NODE_BINARY, NODE_ELEMENT: the special code; NODE_CALL: argument count
    uint32_t count;   // NODE_PROGN: statements
    int32_t number;   // NODE_NUMBER: the literal's value (a literal held by code is never changed)
    bool pure;        // evaluating it runs no code of a script (no call, no general evaluation)
    bool pureHead;    // NODE_PROGN: every statement but the last is pure; NODE_CALL: every argument
    Atom* atom;       // NODE_VAR, NODE_ELEMENT, NODE_SETQ: the variable's name; NODE_CALL: the function's name
    // NODE_CALL: the function value met last and its analysis, valid while codeEpoch is cacheEpoch.
    LISP_Object* cacheFn;
    Analysis* cacheA;
    uint64_t cacheEpoch;
    Node* cacheTest;  // the pure test of cacheA's body when every argument is pure, else nullptr
    LISP_Object* expr;  // the expression the node stands for
    Node* kid[3];     // operands, arguments, setq's value; if: test, then, else (nullptr without else)
    Node** list;      // NODE_PROGN: the statements
};

// Trees are made and run only while a single interpreter lives (making a second one makes every
// tree stale): every binding in force is then that interpreter's, and a name's binding is found
// without asking whose it is.
__attribute__((always_inline)) inline LISP_Binding* findBindingSole(Atom* a)
{
    LISP_Binding* b = a->top;
    return b ? b : a->globalBinding;
}

// Gives a node built with its kind, code and children the functions that run it. The executor's
// choice (its prepareNode), handed in by whoever asks for an analysis: building a tree needs to
// know nothing of how it is run.
using NodePreparer = void (*)(Node* n);

struct Analysis {
    LISP_Object* fn;     // the lambda list, (lambda (p ...) body)
    int params;          // 1 or 2, different symbols
    const char* name0;   // the first parameter's name
    LISP_Object* rest;   // ((p ...) body)
    Node* body;
    Node* pureTest;      // a body that is an if with a pure test: that test, else nullptr
};

// Analyses by lambda list, one slot per hash of its address. A slot counts the calls of its list
// in the current epoch and analyses it on the second.
struct AnalysisSlot {
    LISP_Object* fn;
    uint64_t epoch;
    uint32_t calls;
    bool none;  // the list's shape has no analysis
    Analysis* a;
};
constexpr size_t analysisSlots = 1024;
extern AnalysisSlot analysisSlot[analysisSlots];
Analysis* analysisMiss(AnalysisSlot& s, LISP_Object* fn, NodePreparer prepare);

// The analysis of a lambda list of one or two parameters, made on its second call while the code
// stays the same; nullptr when there is none (yet, or for another shape).
__attribute__((always_inline)) inline Analysis* analysisOf(LISP_Object* fn, NodePreparer prepare)
{
    AnalysisSlot& s = analysisSlot[(reinterpret_cast<uintptr_t>(fn) >> 5) & (analysisSlots - 1)];
    if (s.a && s.fn == fn && s.epoch == codeEpoch) [[likely]]
        return s.a;
    return analysisMiss(s, fn, prepare);
}

// A while loop's test and statements, by the loop's argument list (test s1 ... sn).
struct LoopAnalysis {
    LISP_Object* args;
    Node* test;
    uint32_t count;      // statements
    Node** statements;   // and nullptr after them
    bool pure;           // the test and every statement pure: a step runs no code of a script
};

// The analysis of a while loop's argument list, made on the loop's second step while the code
// stays the same; nullptr when there is none (yet). Looked up once per run of the loop, and again
// only when the code has changed.
LoopAnalysis* loopAnalysisOf(LISP_Object* args, NodePreparer prepare);

// Without analyses everything runs from the pairs (the evaluator's own ways only): the same
// results, messages and trace lines, only slower. Set from ZAVOLISP_PLAIN when the program
// starts, so that the two can be compared; a test may switch it (which makes every tree stale).
extern bool plainEvaluation;
bool plainRequested(const char* value);  // whether a value of ZAVOLISP_PLAIN asks for it
void setPlainEvaluation(bool plain);

}  // namespace lisp
