// SPDX-License-Identifier: GPL-3.0-or-later
// lisp.h - public interface of the Zavolisp interpreter: values, channels, reader, writer, evaluator, host calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

struct LISP_Object;
struct LISP_Interpreter;
struct LISP_Namespace;
struct LISP_Binding;

// A built-in receives the interpreter, its unevaluated, borrowed argument list and the context it
// was registered with (the host's object it acts on; nullptr for the library's functions); it
// returns an owned value or nullptr ("no value") after reporting the error.
typedef LISP_Object* (*LISP_BuiltinFn)(LISP_Interpreter* interp, LISP_Object* args, void* context);

// ---------------------------------------------------------------- values

enum LISP_Type : uint8_t {
    LISP_CONS = 0,
    LISP_SYMBOL = 1,
    LISP_NUMBER = 2,
    LISP_STRING = 3,
    LISP_SPECIAL = 4,
    LISP_BUILTIN = 5
};

enum : uint32_t {
    LISP_FLAG_STATIC = 0x01,
    LISP_FLAG_RETURN = 0x04,
    LISP_FLAG_CYCLIC = 0x08,
    LISP_FLAG_MARK = 0x10,
    LISP_FLAG_PATH = 0x20
};

// Codes of the static special symbols (code 9 is unused).
enum LISP_Special : int {
    LISP_SP_NIL = 1,
    LISP_SP_T = 2,
    LISP_SP_CAR = 3,
    LISP_SP_CDR = 4,
    LISP_SP_CONS = 5,
    LISP_SP_LAMBDA = 6,
    LISP_SP_ATOM = 7,
    LISP_SP_EQ = 8,
    LISP_SP_LESSP = 10,
    LISP_SP_AND = 11,
    LISP_SP_OR = 12,
    LISP_SP_QUOTE = 13,
    LISP_SP_PLUS = 14,
    LISP_SP_MINUS = 15,
    LISP_SP_TIMES = 16,
    LISP_SP_DIVIDE = 17,
    LISP_SP_PROG = 18,
    LISP_SP_RETURN = 19,
    LISP_SP_PROGN = 20,
    LISP_SP_SETQ = 21,
    LISP_SP_NOT = 22,
    LISP_SP_DEFINE = 23,
    LISP_SP_COND = 24,
    LISP_SP_IF = 25,
    LISP_SP_EVAL = 26,
    LISP_SP_MODULO = 27,
    LISP_SP_SET = 28,
    LISP_SP_TYPEOF = 29,
    LISP_SP_SETCAR = 30,
    LISP_SP_SETCDR = 31,
    LISP_SP_LAST = 31
};

struct LISP_Object {
    uint32_t count;     // references; 1 on creation, untouched for static records
    uint32_t internal;  // cycle bookkeeping; 0 on creation
    LISP_Type type;
    uint32_t flags;     // LISP_FLAG_* bits
    union {
        LISP_Object* car;   // LISP_CONS
        char* text;         // LISP_SYMBOL (lower-case name), LISP_STRING
        int32_t number;     // LISP_NUMBER
        int code;           // LISP_SPECIAL: a LISP_Special code
        LISP_BuiltinFn fn;  // LISP_BUILTIN
        void* ptr;
    } data;
    union {
        LISP_Object* cdr;   // LISP_CONS
        const char* name;   // LISP_SPECIAL
        void* context;      // LISP_BUILTIN: handed to the function on every call
        size_t length;      // LISP_STRING: bytes of the text, without its final NUL
        void* ptr;
    } link;
};

// The static special records, indexed by code (entries 0 and 9 are unused placeholders).
extern LISP_Object LISP_SpecialRecords[LISP_SP_LAST + 1];
inline LISP_Object* const LISP_NIL = &LISP_SpecialRecords[LISP_SP_NIL];
inline LISP_Object* const LISP_T = &LISP_SpecialRecords[LISP_SP_T];

// The static record of a special code, or nullptr for an unassigned code.
LISP_Object* LISP_SpecialRecord(int code);
// The special record named `name` (lower-case), or nullptr.
LISP_Object* LISP_FindSpecial(const char* name);

// Constructors: every new record has count 1, internal 0, no flags. nullptr when memory runs out.
LISP_Object* LISP_MakeNumber(int32_t value);
LISP_Object* LISP_MakeString(const char* text);
LISP_Object* LISP_MakeStringN(const char* bytes, size_t length);  // text may contain no NUL; copies length bytes
// The same, sending `noMemoryMessage` when there is no memory for the text (LISP_OutOfMemory).
LISP_Object* LISP_MakeStringN(const char* bytes, size_t length, const char* noMemoryMessage);
// The bytes of a string's text (its text is NUL-terminated as well, for hosts that read it as C text).
inline size_t LISP_StringLength(const LISP_Object* s) { return s->link.length; }
LISP_Object* LISP_MakeBuiltin(LISP_BuiltinFn fn, void* context = nullptr);
// A symbol of the lower-cased name, or the static record when the name is one of the special names.
// Scripts get symbols from the reader; hosts use this to build call expressions.
LISP_Object* LISP_MakeSymbol(const char* name);
LISP_Object* LISP_Cons(LISP_Object* car, LISP_Object* cdr);      // adds a reference to each part
LISP_Object* LISP_ConsTake(LISP_Object* car, LISP_Object* cdr);  // takes over the caller's references
                                                                  // (released when the pair cannot be made)

// Reference counting. Null and static records are ignored.
LISP_Object* LISP_AddRef(LISP_Object* obj);
uint32_t LISP_Release(LISP_Object* obj);

// Pair access. LISP_Car/LISP_Cdr return borrowed pointers; the *Ref variants a new reference.
LISP_Object* LISP_Car(LISP_Object* obj);
LISP_Object* LISP_Cdr(LISP_Object* obj);
LISP_Object* LISP_CarRef(LISP_Object* obj);
LISP_Object* LISP_CdrRef(LISP_Object* obj);
LISP_Object* LISP_SetCar(LISP_Object* pair, LISP_Object* value);  // returns pair, borrowed
LISP_Object* LISP_SetCdr(LISP_Object* pair, LISP_Object* value);
// How many times LISP_SetCar and LISP_SetCdr have stored into a pair: every change made to a
// record that more than one holder can see goes through them, so a host can tell cheaply that a
// structure it keeps cannot have changed since it last looked.
uint64_t LISP_StoreCount();

// List measures.
int LISP_ListLength(LISP_Object* obj);                 // -1 for no value, a non-list, dotted or circular chain
bool LISP_CheckArgCount(LISP_Object* list, int n);     // exactly n pairs followed by nil

// Number of records now allocated (static records excluded); lets tests check that every record is freed.
size_t LISP_LiveObjects();
// Frees structures made circular by LISP_SetCar/LISP_SetCdr that nothing outside refers to any more.
// Runs by itself when an outermost evaluation, read or print ends and when an interpreter is destroyed.
void LISP_CollectCycles();
// True when the structure leads back into itself (setcar/setcdr made it so): the writer cannot
// write it so that the reader reads it back.
bool LISP_HasCycle(LISP_Object* obj);

// ---------------------------------------------------------------- output channels

typedef void (*LISP_Sink)(const char* text);
extern LISP_Sink LISP_ErrorSink;
extern LISP_Sink LISP_TraceSink;
extern bool LISP_TraceEnabled;

void LISP_Error(const char* text);     // one line on the error channel
void LISP_TraceOut(const char* text);  // one line on the trace channel
void LISP_Trace(const char* name);     // LISP_TraceOut while LISP_TraceEnabled

// ---------------------------------------------------------------- reader

class LISP_Reader {
public:
    virtual ~LISP_Reader() = default;
    virtual void pushBack(int c) = 0;
    virtual int get() = 0;  // 0..255, or -1 at end of input
};

class LISP_ReaderFile : public LISP_Reader {
public:
    explicit LISP_ReaderFile(FILE* file) : file(file) {}
    void pushBack(int c) override;
    int get() override;
    FILE* file;
};

class LISP_ReaderChar final : public LISP_Reader {
public:
    explicit LISP_ReaderChar(const char* text) : pos(text), pushed(-1) {}
    void pushBack(int c) override { pushed = c; }
    int get() override {
        if (pushed >= 0) {
            int c = pushed;
            pushed = -1;
            return c;
        }
        if (*pos == 0)
            return -1;
        return (unsigned char)*pos++;
    }
    const char* pos;
    int pushed;
};

LISP_Object* LISP_ReadFile(FILE* file);
LISP_Object* LISP_ReadText(const char* text);
// Script and data files written by older editors are in Windows-1250. Given a file just opened
// for reading, returns a file of the same text in UTF-8: the same one, rewound, when its content
// is UTF-8 already (or is not a regular file, or cannot be read whole), else a converted copy in
// memory, the original closed. Either way the caller closes what it gets. A UTF-8 byte-order mark
// at the start is skipped; a file in UTF-16 (its byte-order mark) is reported on the error channel
// and reads as empty.
FILE* LISP_Utf8File(FILE* file);
LISP_Object* LISP_Read(LISP_Reader* reader);  // one expression from any character source

// ---------------------------------------------------------------- writer

class LISP_Writer {
public:
    virtual ~LISP_Writer() = default;
    virtual bool put(char c) = 0;
    // Several characters at once; the default puts them one by one. Stops at the first failed put.
    virtual bool putText(const char* text, size_t n);
};

class LISP_WriterFile : public LISP_Writer {
public:
    explicit LISP_WriterFile(FILE* file);  // throws std::invalid_argument for nullptr
    bool put(char c) override;
    bool putText(const char* text, size_t n) override;
    FILE* file;
};

class LISP_WriterChar : public LISP_Writer {
public:
    LISP_WriterChar(char* buffer, int capacity);  // throws std::invalid_argument for nullptr
    bool put(char c) override;
    char* next;
    int remaining;
};

class LISP_WriterAS : public LISP_Writer {
public:
    explicit LISP_WriterAS(std::string* target);  // throws std::invalid_argument for nullptr
    bool put(char c) override;
    bool putText(const char* text, size_t n) override;
    std::string* target;
};

bool LISP_Write(LISP_Object* obj, LISP_Writer* writer);        // compact one-line layout
bool LISP_WritePretty(LISP_Object* obj, LISP_Writer* writer);  // indented, one element per line
std::string LISP_ToString(LISP_Object* obj);                   // compact layout into a new string

// ---------------------------------------------------------------- interpreter

struct LISP_Binding {
    const char* name;    // lower-case name (shared, owned through the symbol table)
    LISP_Object* value;  // owned reference
    uint8_t balance;     // 0 left higher, 1 even, 2 right higher
    LISP_Binding* left;
    LISP_Binding* right;
    LISP_Binding* shadow;  // the binding of the same name this one hides while its scope is in force
    LISP_Namespace* ns;    // the namespace holding this binding
};

struct LISP_Namespace {
    LISP_Binding* root;       // the binding tree; a lambda frame keeps its bindings in `params`
    bool lambdaFrame;
    bool inForce;             // a local scope between its push and its pop
    int paramCount;           // (these two fill what would be padding: frames live on the native stack)
    LISP_Namespace* outer;    // nullptr for the global namespace
    LISP_Namespace* globalNs; // the global namespace at the end of this chain
    LISP_Binding* params;     // lambda frame: its parameter bindings, in order
};

struct LISP_Interpreter {
    LISP_Namespace* global;
    LISP_Namespace* current;
};

LISP_Interpreter* LISP_CreateInterpreter();
void LISP_DestroyInterpreter(LISP_Interpreter* interp);
// Binds a built-in under the lower-cased name; every call of it gets `context`.
bool LISP_RegisterBuiltin(LISP_Interpreter* interp, const char* name, LISP_BuiltinFn fn, void* context = nullptr);
bool LISP_RegisterLibrary(LISP_Interpreter* interp);  // the library functions

LISP_Object* LISP_Eval(LISP_Interpreter* interp, LISP_Object* expr);
LISP_Object* LISP_EvalList(LISP_Interpreter* interp, LISP_Object* list);
LISP_Object* LISP_ApplyLambda(LISP_Interpreter* interp, LISP_Object* lambdaRest, LISP_Object* args);
LISP_Object* LISP_Lookup(LISP_Interpreter* interp, const char* name);
LISP_Object* LISP_LookupQuiet(LISP_Interpreter* interp, const char* name);
LISP_Object* LISP_SetVariable(LISP_Object* symbol, LISP_Object* value, LISP_Namespace* start);

// Runs the hook variable `name`: when bound, evaluates its value and releases value and result.
// Returns false when the name is unbound or the evaluation gave no value.
bool LISP_RunHook(LISP_Interpreter* interp, const char* name);
// Reads one expression from text and evaluates it; no value when either step fails.
LISP_Object* LISP_EvalText(LISP_Interpreter* interp, const char* text);

// Stack space evaluation may use below the point where the outermost evaluation started.
// 0 (the default) derives it from the stack size limit of the process.
void LISP_SetStackLimit(size_t bytes);

// ---------------------------------------------------------------- stopping an evaluation

// Asks the evaluation under way to stop. Safe from any thread and from a signal handler: it only
// sets a flag. The evaluator looks at the flag every few thousand steps and in the long loops of
// the library; it then sends "Skript byl přerušen!" to the error channel and fails like any other
// error, and every evaluation started before the outermost one ends fails at once too. When the
// outermost evaluation has ended, the request is over and the next evaluation runs normally. A
// request made while nothing is evaluated stops the next evaluation at its start.
void LISP_Interrupt();
// Withdraws a request not yet acted on (a host starting a fresh run).
void LISP_ClearInterrupt();
// True from a request until the outermost evaluation has ended.
bool LISP_InterruptPending();
// How many evaluations a stop has ended so far: a host loop that runs hooks one after another
// compares it to end the loop as well.
unsigned LISP_StopCount();
// How many records the last stop looked at to clear the return marks it may have left: the
// records marked at that moment, not the data the script holds (for tests and benchmarks).
size_t LISP_StopMarkWork();
// For the long loops of host functions: looks at the request (and runs the poll hook) every few
// calls; true when the evaluation must stop, after the message has been sent once.
bool LISP_CheckInterrupt();
// The same, looking at the request and running the poll hook on every call (loops that wait).
bool LISP_CheckInterruptNow();

// Memory ran out inside the interpreter (a record, a string, a frame) or in a library or host
// function: the message (null: "Nedostatek pameti!") goes to the error channel and the evaluation under way ends as a
// stopped one does, all of it, nested evaluations included; outside an evaluation only the
// message is sent. The allocation that failed gives no value.
void LISP_OutOfMemory(const char* message = nullptr);
// True when the evaluation under way, or the last one, ran out of memory: from the failure until
// the next outermost evaluation begins.
bool LISP_RanOutOfMemory();

// What a host may do while evaluations run on its thread: `poll` runs at the interrupt checks (a
// window system processes its paint events there), `begin` and `end` run when an outermost
// evaluation starts and when it has ended. Any of them may be null. The hooks must not evaluate.
struct LISP_RunHooks {
    void (*begin)();
    void (*poll)();
    void (*end)(bool interrupted);
};
void LISP_SetRunHooks(const LISP_RunHooks* hooks);  // copied; null removes them

// ---------------------------------------------------------------- host lists

LISP_Object* LISP_NewPropList();
LISP_Object* LISP_PropGet(LISP_Object* box, const char* key);
bool LISP_PropSet(LISP_Object* box, const char* key, LISP_Object* value);
void LISP_PropRemove(LISP_Object* box, const char* key);
bool LISP_PropListValid(LISP_Object* box);

LISP_Object* LISP_ListFromStrings(const std::vector<std::string>* strings);
bool LISP_ListToStrings(LISP_Object* list, std::vector<std::string>* strings);
LISP_Object* LISP_ListFromArgsReversed(int count, ...);

// Owns one reference to a value and releases it when it goes out of scope.
class LISP_Ref {
public:
    LISP_Ref() = default;
    explicit LISP_Ref(LISP_Object* owned) : obj(owned) {}
    LISP_Ref(const LISP_Ref& other) : obj(LISP_AddRef(other.obj)) {}
    LISP_Ref(LISP_Ref&& other) noexcept : obj(other.obj) { other.obj = nullptr; }
    ~LISP_Ref() { LISP_Release(obj); }
    LISP_Ref& operator=(LISP_Ref other) noexcept {
        std::swap(obj, other.obj);
        return *this;
    }
    LISP_Object* get() const { return obj; }
    LISP_Object* release() {
        LISP_Object* o = obj;
        obj = nullptr;
        return o;
    }
    void reset(LISP_Object* owned = nullptr) {
        LISP_Release(obj);
        obj = owned;
    }
    explicit operator bool() const { return obj != nullptr; }
    LISP_Object* operator->() const { return obj; }

private:
    LISP_Object* obj = nullptr;
};
