// SPDX-License-Identifier: GPL-3.0-or-later
// analysis.cpp - building the node trees of lambda bodies and loops, kept by lambda list and by
// loop argument list.
#include "lisp/analysis.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

using namespace lisp;

uint64_t lisp::codeEpoch = 1;

// As WOX_DEBUG: on with 1, off with anything else.
bool lisp::plainRequested(const char* value) { return value && strcmp(value, "1") == 0; }
bool lisp::plainEvaluation = plainRequested(getenv("ZAVOLISP_PLAIN"));

void lisp::setPlainEvaluation(bool plain)
{
    plainEvaluation = plain;
    codeEpoch++;  // the trees made so far are not run again
}

namespace {

// The storage of a tree's nodes.
struct NodeStore {
    std::deque<Node> nodes;
    std::deque<std::vector<Node*>> lists;
    virtual ~NodeStore() = default;
};
struct Tree : Analysis, NodeStore {};
struct LoopTree : LoopAnalysis, NodeStore {};

// A big body is not analysed further than this: the rest is left to the general way. All trees
// together hold at most totalNodes (about 20 MB); beyond that lambda lists run unanalysed.
constexpr size_t maxNodes = 4096;
constexpr size_t totalNodes = size_t(1) << 18;
size_t liveNodes = 0;

void freeTree(NodeStore* t)
{
    liveNodes -= t->nodes.size();
    delete t;
}

void mark(LISP_Object* pair) { pair->flags |= LISP_FLAG_CODE; }

bool quickOperand(const Node* n)
{
    return n->kind == NODE_NUMBER || n->kind == NODE_VAR || n->kind == NODE_ELEMENT || n->kind == NODE_QUICK;
}

// Whether evaluating the node can run no script code, so that neither the code nor the trace flag
// can have changed after it: no call, no look at a stop request (whose poll handles events), no
// general evaluation.
bool isPure(const Node* n)
{
    switch (n->kind) {
    case NODE_NUMBER:
    case NODE_VAR:
    case NODE_ELEMENT: return true;  // its way when the variable holds no pair takes no general one
    case NODE_QUICK:  // when its short way fails, the operands' nodes evaluate the same operands
    case NODE_BINARY:
    case NODE_CONS: return n->kid[0]->pure && n->kid[1]->pure;
    case NODE_SETQ: return n->kid[0]->pure;
    case NODE_IF: return n->kid[0]->pure && n->kid[1]->pure && (!n->kid[2] || n->kid[2]->pure);
    case NODE_PROGN:
        for (uint32_t i = 0; i < n->count; i++)
            if (!n->list[i]->pure)
                return false;
        return true;
    default: return false;
    }
}

class Builder {
public:
    Builder(NodeStore* t, NodePreparer prepare) : t(t), prepare(prepare) {}

    Node* node(LISP_Object* expr)
    {
        Node* n = &t->nodes.emplace_back();
        n->kind = NODE_OTHER;
        n->expr = expr;
        if (expr->type == LISP_NUMBER) {
            n->kind = NODE_NUMBER;
            n->number = expr->data.number;
        } else if (expr->type == LISP_SYMBOL) {
            n->kind = NODE_VAR;
            n->atom = atomOf(expr->data.text);
        } else if (isPair(expr) && t->nodes.size() < maxNodes && liveNodes + t->nodes.size() < totalNodes &&
                   !stackExhausted()) {
            form(n, expr);
        }
        n->pure = isPure(n);
        prepare(n);
        return n;
    }

private:
    NodeStore* t;
    NodePreparer prepare;

    void form(Node* n, LISP_Object* expr)
    {
        LISP_Object* head = expr->data.car;
        LISP_Object* args = expr->link.cdr;
        if (head->type == LISP_SYMBOL) {
            int count = oneArg(args) ? 1 : twoArgs(args) ? 2 : 0;
            if (!count)
                return;
            mark(expr);
            n->kind = NODE_CALL;
            n->code = uint8_t(count);
            n->atom = atomOf(head->data.text);
            n->pureHead = true;
            for (int i = 0; i < count; i++, args = args->link.cdr) {
                mark(args);
                n->kid[i] = node(args->data.car);
                n->pureHead = n->pureHead && n->kid[i]->pure;
            }
            return;
        }
        if (head->type != LISP_SPECIAL)
            return;
        int code = head->data.code;
        if ((binaryCodes >> (code & 31) & 1) && twoArgs(args)) {
            mark(expr);
            mark(args);
            mark(args->link.cdr);
            n->code = uint8_t(code);
            n->kid[0] = node(args->data.car);
            n->kid[1] = node(args->link.cdr->data.car);
            n->kind = quickOperand(n->kid[0]) && quickOperand(n->kid[1]) ? NODE_QUICK : NODE_BINARY;
        } else if ((code == LISP_SP_CAR || code == LISP_SP_CDR) && oneArg(args) &&
                   args->data.car->type == LISP_SYMBOL) {
            mark(expr);
            mark(args);
            n->kind = NODE_ELEMENT;
            n->code = uint8_t(code);
            n->atom = atomOf(args->data.car->data.text);
        } else if (code == LISP_SP_CONS && twoArgs(args)) {
            mark(expr);
            mark(args);
            mark(args->link.cdr);
            n->kind = NODE_CONS;
            n->kid[0] = node(args->data.car);
            n->kid[1] = node(args->link.cdr->data.car);
        } else if (code == LISP_SP_IF) {
            LISP_Object* rest;
            if (!isPair(args) || !isPair(rest = args->link.cdr) ||
                (rest->link.cdr != LISP_NIL && !oneArg(rest->link.cdr)))
                return;
            mark(expr);
            mark(args);
            mark(rest);
            n->kind = NODE_IF;
            n->kid[0] = node(args->data.car);
            n->kid[1] = node(rest->data.car);
            n->kid[2] = nullptr;
            if (rest->link.cdr != LISP_NIL) {
                mark(rest->link.cdr);
                n->kid[2] = node(rest->link.cdr->data.car);
            }
        } else if (code == LISP_SP_PROGN) {
            if (listLength(args) < 1)
                return;
            mark(expr);
            std::vector<Node*>& list = t->lists.emplace_back();
            for (LISP_Object* p = args; p != LISP_NIL; p = p->link.cdr) {
                mark(p);
                list.push_back(node(p->data.car));
            }
            n->kind = NODE_PROGN;
            n->count = uint32_t(list.size());
            n->list = list.data();
            n->pureHead = true;
            for (size_t i = 0; i + 1 < list.size(); i++)
                n->pureHead = n->pureHead && list[i]->pure;
        } else if (code == LISP_SP_SETQ && twoArgs(args) && args->data.car->type == LISP_SYMBOL) {
            mark(expr);
            mark(args);
            mark(args->link.cdr);
            n->kind = NODE_SETQ;
            n->atom = atomOf(args->data.car->data.text);
            n->kid[0] = node(args->link.cdr->data.car);
        }
    }
};

Analysis* build(LISP_Object* fn, NodePreparer prepare)
{
    if (!isPair(fn) || fn->data.car != &LISP_SpecialRecords[LISP_SP_LAMBDA])
        return nullptr;
    LISP_Object* rest = fn->link.cdr;
    if (!isPair(rest) || !isPair(rest->link.cdr))
        return nullptr;
    markSource(fn);  // a tree runs only code whose unlinked lists wait for the evaluation's end
    LISP_Object* params = rest->data.car;
    int count = oneArg(params) ? 1 : twoArgs(params) ? 2 : 0;
    if (!count)
        return nullptr;
    // Parameters that are not symbols, or a repeated name, are errors of every call: left to the
    // evaluator, which reports them.
    LISP_Object* p0 = params->data.car;
    LISP_Object* p1 = count == 2 ? params->link.cdr->data.car : nullptr;
    if (p0->type != LISP_SYMBOL || (p1 && (p1->type != LISP_SYMBOL || p1->data.text == p0->data.text)))
        return nullptr;
    // Without memory for the tree the list simply runs unanalysed: nothing is thrown through the
    // evaluator.
    Tree* t = new (std::nothrow) Tree;
    if (!t)
        return nullptr;
    try {
        t->body = Builder(t, prepare).node(rest->link.cdr->data.car);
    } catch (const std::bad_alloc&) {
        delete t;
        return nullptr;
    }
    mark(fn);
    mark(rest);
    mark(rest->link.cdr);
    for (LISP_Object* p = params; p != LISP_NIL; p = p->link.cdr)
        mark(p);
    t->fn = fn;
    t->params = count;
    t->name0 = p0->data.text;
    t->rest = rest;
    t->pureTest = t->body->kind == NODE_IF && t->body->kid[0]->pure ? t->body->kid[0] : nullptr;
    liveNodes += t->nodes.size();
    return t;
}

// The tree of a while loop's argument list (test s1 ... sn), a proper list when the loop began
// but perhaps changed by its statements since.
LoopAnalysis* buildLoop(LISP_Object* args, NodePreparer prepare)
{
    if (listLength(args) < 1)
        return nullptr;
    markSource(args);
    LoopTree* t = new (std::nothrow) LoopTree;
    if (!t)
        return nullptr;
    try {
        Builder b(t, prepare);
        t->test = b.node(args->data.car);
        std::vector<Node*>& list = t->lists.emplace_back();
        for (LISP_Object* p = args->link.cdr; p != LISP_NIL; p = p->link.cdr) {
            mark(p);
            list.push_back(b.node(p->data.car));
        }
        t->count = uint32_t(list.size());
        t->pure = t->test->pure;
        for (Node* n : list)
            t->pure = t->pure && n->pure;
        list.push_back(nullptr);
        t->statements = list.data();
    } catch (const std::bad_alloc&) {
        delete t;
        return nullptr;
    }
    mark(args);
    t->args = args;
    liveNodes += t->nodes.size();
    return t;
}

uint64_t sweptEpoch = 1;
std::vector<NodeStore*> retired;  // replaced while an evaluation may still hold their nodes

void retireStore(NodeStore* t)
{
    if (!t)
        return;
    try {
        retired.push_back(t);
    } catch (const std::bad_alloc&) {
        // An evaluation may be running the tree: without room to note it, it is never freed.
    }
}
void retire(Analysis* a) { retireStore(static_cast<Tree*>(a)); }
void retire(LoopAnalysis* a) { retireStore(static_cast<LoopTree*>(a)); }

// Loop analyses by argument list, one slot per hash of its address, as for lambda lists.
struct LoopSlot {
    LISP_Object* args;
    uint64_t epoch;
    uint32_t steps;
    LoopAnalysis* a;
};
constexpr size_t loopSlots = 256;
LoopSlot loopSlot[loopSlots];

}  // namespace

AnalysisSlot lisp::analysisSlot[analysisSlots];

// Trees replaced during an evaluation wait for its end to be freed. Lists that keep pushing each
// other out of their slot, or code changed between calls again and again, could make a tree
// for every few calls: an evaluation builds this many at most.
static constexpr size_t maxBuildsPerRun = 1024;
static size_t buildsThisRun = 0;

Analysis* lisp::analysisMiss(AnalysisSlot& s, LISP_Object* fn, NodePreparer prepare)
{
    if (liveInterpreters != 1 || plainEvaluation)
        return nullptr;  // trees run with one interpreter only (findBindingSole)
    if (s.fn == fn && s.epoch == codeEpoch) {
        if (s.a || s.none || ++s.calls < 2 || buildsThisRun >= maxBuildsPerRun)
            return s.a;
        buildsThisRun++;
        s.a = build(fn, prepare);
        s.none = !s.a;
        return s.a;
    }
    retire(s.a);
    s = AnalysisSlot{fn, codeEpoch, 1, false, nullptr};
    return nullptr;
}

LoopAnalysis* lisp::loopAnalysisOf(LISP_Object* args, NodePreparer prepare)
{
    LoopSlot& s = loopSlot[(reinterpret_cast<uintptr_t>(args) >> 5) & (loopSlots - 1)];
    if (s.args == args && s.epoch == codeEpoch) {
        if (s.a || ++s.steps != 2 || liveInterpreters != 1 || plainEvaluation || buildsThisRun >= maxBuildsPerRun)
            return s.a;
        buildsThisRun++;
        return s.a = buildLoop(args, prepare);
    }
    retire(s.a);
    s = LoopSlot{args, codeEpoch, 1, nullptr};
    return nullptr;
}

void lisp::dropOldAnalyses()
{
    // A call node may still remember a tree freed here: moving the epoch on makes it forget.
    if (!retired.empty())
        codeEpoch++;
    for (NodeStore* t : retired)
        freeTree(t);
    retired.clear();
    buildsThisRun = 0;
    if (sweptEpoch == codeEpoch)
        return;
    sweptEpoch = codeEpoch;
    for (AnalysisSlot& s : analysisSlot) {
        if (s.a && s.epoch != codeEpoch) {
            freeTree(static_cast<Tree*>(s.a));
            s = AnalysisSlot{};
        }
    }
    for (LoopSlot& s : loopSlot) {
        if (s.a && s.epoch != codeEpoch) {
            freeTree(static_cast<LoopTree*>(s.a));
            s = LoopSlot{};
        }
    }
}
