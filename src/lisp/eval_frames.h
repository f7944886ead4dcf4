// SPDX-License-Identifier: GPL-3.0-or-later
// eval_frames.h - lambda calls: the native frames of general calls and the evaluator's own loop
// frames, which let calls of one or two parameters recurse without growing the native stack.
#pragma once

#include "lisp/analysis.h"
#include "lisp/eval_quick.h"

#include <cstdlib>

namespace lisp {

// ---------------------------------------------------------------- native frames

// The frame of a call of N parameters (0: any number up to four) in a native stack frame of its own.
template <int N>
__attribute__((noinline)) LISP_Object* runFrame(LISP_Interpreter* I, LISP_Object* lambdaRest, LISP_Object* args, int n,
                                                LISP_Object* hold, bool clear);
// applyLambda for the other shapes of parameter list, and its errors.
__attribute__((noinline)) LISP_Object* applyOther(LISP_Interpreter* I, LISP_Object* lambdaRest, LISP_Object* args,
                                                  int nargs, LISP_Object* hold, bool clear);

// Applies ((p1 ... pn) body) to the argument expressions; nargs is the length of args.
// The frame and its bindings live on the native stack: nothing refers to them after the call.
inline LISP_Object* applyLambda(LISP_Interpreter* I, LISP_Object* lambdaRest, LISP_Object* args, int nargs,
                                LISP_Object* hold = nullptr, bool clear = false)
{
    if (lambdaRest && isPair(lambdaRest)) {
        LISP_Object* params = lambdaRest->data.car;
        if (nargs == 1 && oneArg(params))
            return runFrame<1>(I, lambdaRest, args, 1, hold, clear);
        if (nargs == 2 && twoArgs(params))
            return runFrame<2>(I, lambdaRest, args, 2, hold, clear);
    }
    return applyOther(I, lambdaRest, args, nargs, hold, clear);
}

// Calls a built-in with its context, a C++ exception it throws turned into an error of the call.
__attribute__((noinline)) LISP_Object* callBuiltin(LISP_Interpreter* I, LISP_Object* builtin, LISP_Object* args);

// ---------------------------------------------------------------- loop frames

// A call of a lambda of one or two parameters that ends an evaluation runs in the evaluator's own
// loop: its frame goes on this stack rather than into a native frame of its own, and the
// evaluation continues with the body. The frames are kept in chunks that are never moved (the
// bindings are linked by address) and stay allocated for the next calls. A recursion through
// such calls grows no native stack, so their number has a limit of its own.
//
// A call that ends the body of the frame on top, calling the same lambda list with the same
// parameter name, takes over that frame instead of adding one: its binding is hidden by the new
// one until both end together, so nothing can tell the two apart. The frame then stands for
// several calls (`extra` of them beyond the first), and the limit counts every call it stands for.
struct LoopFrame {
    LISP_Namespace ns;
    LISP_Binding cells[2];
    LISP_Object* hold;  // the function value, held while the call runs
    bool clear;         // the result loses its return mark when the frame ends
    int extra;          // calls taken over by this frame, ended with it
};
constexpr int loopChunkFrames = 128;
constexpr int maxLoopChunks = 800;
constexpr int maxLoopCalls = maxLoopChunks * loopChunkFrames;  // 102,400 calls
// The calls taken over by frames in use (the frames themselves not counted), plus every frame
// of the chunks in use: the most calls those frames could stand for, compared with the limit.
extern int loopBound;
struct LoopChunk {
    LoopChunk* prev;
    LoopChunk* next;
    LoopFrame frames[loopChunkFrames];
};
extern LoopChunk* loopFirst;  // the first chunk, kept once made
extern LoopChunk* loopChunk;  // the current chunk, nullptr when no frame is in use
extern int loopChunks;        // chunks in use, the current one included
extern LoopFrame* loopBegin;  // the current chunk's frames
extern LoopFrame* loopTop;    // the first free frame there
extern LoopFrame* loopEnd;

// The functions of the loop frames are static, a copy in every file that enters loop frames, the
// slow ways too: the compiler then knows which registers those use, and the hot loops around
// their calls keep values in registers that a call into another file would make them save (about
// 1 % of the instructions of a recursion of two branches).

// The current chunk is full (or none is in use): the next one, made when needed; false
// (reported) when the calls are too deep, or without memory.
__attribute__((noinline)) static bool nextLoopChunk()
{
    if (loopChunks >= maxLoopChunks) {
        LISP_Error(msgTooDeep);
        return false;
    }
    LoopChunk* c = loopChunk ? loopChunk->next : loopFirst;
    if (!c) {
        c = static_cast<LoopChunk*>(malloc(sizeof(LoopChunk)));
        if (!c) {
            LISP_OutOfMemory();
            return false;
        }
        c->prev = loopChunk;
        c->next = nullptr;
        (loopChunk ? loopChunk->next : loopFirst) = c;
        // What does not change from call to call is set once.
        for (LoopFrame& f : c->frames) {
            f.ns.root = nullptr;
            f.ns.lambdaFrame = true;
            f.ns.inForce = false;
            f.ns.params = f.cells;
            f.extra = 0;
        }
    }
    loopChunk = c;
    loopChunks++;
    loopBound += loopChunkFrames;
    loopTop = loopBegin = c->frames;
    loopEnd = c->frames + loopChunkFrames;
    return true;
}

// The frame that was the first of its chunk has ended: back to the previous chunk, which is full.
// The chunk left stays for the next calls (a loop that goes deep again and again would otherwise
// make and free its chunks each time); trimLoopChunks frees what the deepest calls left.
__attribute__((noinline)) static void prevLoopChunk()
{
    loopChunks--;
    loopBound -= loopChunkFrames;
    LoopChunk* left = loopChunk;
    loopChunk = left->prev;
    if (loopChunk) {
        loopBegin = loopChunk->frames;
        loopTop = loopEnd = loopChunk->frames + loopChunkFrames;
    } else {
        loopBegin = loopTop = loopEnd = nullptr;  // the next call takes the first chunk again
    }
}

// Whether one more call may start in a loop frame, a new one (`push`, which also makes sure the
// current chunk has room) or one taken over; reports when the calls are too deep.
__attribute__((noinline)) static bool loopRoom(bool push)
{
    int inUse = loopChunk ? (loopChunks - 1) * loopChunkFrames + int(loopTop - loopBegin) : 0;
    int extra = loopBound - loopChunks * loopChunkFrames;
    if (inUse + extra >= maxLoopCalls) {
        LISP_Error(msgTooDeep);
        return false;
    }
    return !push || loopTop != loopEnd || nextLoopChunk();
}

static inline void popLoopFrame()
{
    if (--loopTop == loopBegin) [[unlikely]]
        prevLoopChunk();
}

// Binds the N arguments of the call in a new loop frame and puts it in force; on false (an error
// reported, or no memory) nothing is held, not even `hold`. call, when given, is the call's node,
// found valid in epoch E with nothing run since: its argument nodes evaluate the arguments while
// the epoch stays, and its first parameter is a symbol.
template <int N>
__attribute__((always_inline)) static inline bool enterLoopFrame(LISP_Interpreter* I, LISP_Object* lambdaRest,
                                                                 LISP_Object* args, LISP_Object* hold, bool clear,
                                                                 Node* call = nullptr, uint64_t E = 0)
{
    // Room is sure while every chunk in use could be full; only near the limit is it counted.
    if ((loopTop == loopEnd || loopBound >= maxLoopCalls) && !loopRoom(true))
        [[unlikely]] {
        release(hold);
        return false;
    }
    LoopFrame* f = loopTop++;
    LISP_Object* params = lambdaRest->data.car;
    // The frame takes its bindings before it is in force: arguments are evaluated in the caller's chain.
    int bound = 0;
    for (int i = 0; i < N; i++, params = params->link.cdr, args = args->link.cdr) {
        // Before the first argument nothing has run; a later one finds the lists as the earlier
        // ones left them, perhaps cut short.
        LISP_Object* p = i == 0 ? params->data.car : carNow(params);
        LISP_Object* v = nullptr;
        if (call && i == 0) {
            v = call->kid[0]->eval(I, call->kid[0], E);
        } else if (p) {
            LISP_Object* e;
            if (p->type != LISP_SYMBOL)
                LISP_Error("V seznamu promennych pro lambdu smi byt jen symboly!");
            else if (call && codeEpoch == E)
                v = call->kid[i]->eval(I, call->kid[i], E);
            else if ((e = i == 0 ? args->data.car : carNow(args)))
                v = isPair(e) && isBinary(e->data.car) ? binaryFormInline(I, e->data.car, e->link.cdr) : evalArg(I, e);
        }
        if (!v) [[unlikely]] {
            for (int j = 0; j < bound; j++) {
                release(f->cells[j].value);
                atomRelease(atomOf(f->cells[j].name));
            }
            popLoopFrame();
            release(hold);
            return false;
        }
        if (bindParam(&f->ns, f->cells, bound, atomOf(p->data.text), v))
            bound++;  // else a repeated name was reported; the first binding stays
    }
    f->hold = hold;
    f->clear = clear;
    f->ns.paramCount = bound;
    f->ns.outer = I->current;
    f->ns.globalNs = I->current->globalNs;
    for (int i = 0; i < bound; i++)
        linkBinding(&f->cells[i]);
    f->ns.inForce = true;
    I->current = &f->ns;
    return true;
}

// The loop frame on top when a call of the lambda list fn with the one parameter name can take it
// over: the frame is the evaluation's own (pending), in force with nothing above it, made for a
// call of fn binding that one name. nullptr otherwise.
__attribute__((always_inline)) static inline LoopFrame* frameToTakeOver(LISP_Interpreter* I, LISP_Object* fn,
                                                                        LISP_Object* params)
{
    LoopFrame* f = loopTop - 1;
    if (I->current != &f->ns || f->hold != fn || f->ns.paramCount != 1)
        return nullptr;
    LISP_Object* p = params->data.car;
    return p->type == LISP_SYMBOL && p->data.text == f->cells[0].name ? f : nullptr;
}

// A call of one parameter taken over by frame f: the argument is evaluated as enterLoopFrame
// does (the call counting as in use meanwhile) and replaces the parameter's value. On false
// (an error reported) nothing has changed.
__attribute__((always_inline)) static inline bool takeOverLoopFrame(LISP_Interpreter* I, LoopFrame* f,
                                                                    LISP_Object* args, bool clear,
                                                                    Node* argNode = nullptr, uint64_t E = 0)
{
    // Room is sure while every chunk in use could be full; only near the limit is it counted.
    if (loopBound >= maxLoopCalls && !loopRoom(false)) [[unlikely]]
        return false;
    loopBound++;  // the call counts as in use while its argument is evaluated
    LISP_Object* e = args->data.car;
    LISP_Object* old = f->cells[0].value;
    LISP_Object* v;
    if (argNode && argNode->kind != NODE_QUICK) {
        v = argNode->eval(I, argNode, E);
    } else if (argNode || (isPair(e) && isBinary(e->data.car))) {
        // Quick arithmetic replacing a number only the parameter holds (a loop's counter) is
        // stored in that record: no other reference to it exists, so nothing can tell.
        int32_t r;
        QuickResult q = LISP_TraceEnabled ? QUICK_NO
                        : argNode         ? QuickResult(argNode->quick(I, argNode, &r))
                                          : quickForm<2, true>(I, e->data.car->data.code, e->link.cdr, &r);
        if (q == QUICK_NUMBER && soleNumber(old)) {
            old->data.number = r;
            f->extra++;
            f->clear |= clear;
            return true;
        }
        v = quickValue(q, r);
        if (!v)
            v = binaryGeneral(I, e->data.car, e->link.cdr);
    } else {
        v = evalArg(I, e);
    }
    if (!v) [[unlikely]] {
        loopBound--;
        return false;
    }
    old = f->cells[0].value;  // the argument may have assigned the parameter
    f->cells[0].value = v;
    release(old);
    f->extra++;
    f->clear |= clear;
    return true;
}

// Ends the innermost loop frame after its body gave result. Bound: the bindings the frame is
// known to hold, or -1 to read them from the frame.
template <int Bound = -1>
__attribute__((always_inline)) static inline void leaveLoopFrame(LISP_Interpreter* I, LISP_Object* result)
{
    LoopFrame* f = loopTop - 1;
    int bound = Bound < 0 ? f->ns.paramCount : Bound;
    if (bound == 2)
        unlinkBinding(&f->cells[1]);
    if (bound)
        unlinkBinding(&f->cells[0]);
    f->ns.inForce = false;
    I->current = f->ns.outer;
    if (bound) {
        releaseValue(f->cells[0].value);
        atomRelease(atomOf(f->cells[0].name));
    }
    if (bound == 2) {
        releaseValue(f->cells[1].value);
        atomRelease(atomOf(f->cells[1].name));
    }
    LISP_Object* hold = f->hold;
    bool clear = f->clear;
    if (f->extra) {
        loopBound -= f->extra;
        f->extra = 0;
    }
    popLoopFrame();
    releaseValue(hold);  // every loop frame holds its function
    if (clear)
        clearReturn(result);
}

// Ends the loop frames an evaluation entered, the innermost first, after it gave result.
__attribute__((always_inline)) static inline LISP_Object* leaveLoopFrames(LISP_Interpreter* I, LISP_Object* result,
                                                                          int frames)
{
    for (; frames; frames--)
        leaveLoopFrame(I, result);
    return result;
}

}  // namespace lisp
