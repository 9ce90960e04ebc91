// The script host: one sandboxed Lua 5.4 state for the game's scripts, which the engine drives
// frame by frame. It knows nothing of rooms, the dialogue box or the player: the engine gives
// scripts its functions and tables through the calls below, starts handlers, and resumes the
// ones that wait on a later frame. Every failure is one error line, `<path>: line <n>: <what>`.
//
// A handler runs at most SCRIPT_INSTRUCTION_LIMIT Lua instructions between two waits. The string
// library keeps its pattern functions (find, match, gmatch, gsub): the matcher, and the other C
// loops of Lua's library whose length a script chooses, charge their steps to the same budget
// (tools/lua/sandbox.patch), so a pathological pattern stops with the same error line; so do
// the bytes a handler allocates, a step for every 16.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct lua_State;

enum {
    SCRIPT_MEMORY_LIMIT = 64 * 1024 * 1024, // bytes Lua may hold in all
    SCRIPT_INSTRUCTION_LIMIT = 10000000,    // instructions a handler may run between two waits
    SCRIPT_MAX_SCRIPTS = 64,                // scripts loaded at once
    SCRIPT_MAX_HANDLERS = 32,               // handlers alive (waiting) at once
    SCRIPT_PATH_CAPACITY = 4096,            // bytes of a script's path, its NUL included
    SCRIPT_ERROR_CAPACITY = SCRIPT_PATH_CAPACITY + 1024, // bytes of an error line, NUL included
    SCRIPT_MAX_ARGS = 8,                                 // arguments an engine function reads
    SCRIPT_MAX_RESULTS = 4,                              // results an engine function gives
    SCRIPT_NAME_CAPACITY = 64,        // bytes of an engine function's name, NUL included
    SCRIPT_CALL_ERROR_CAPACITY = 512, // bytes of an engine function's error, NUL included
    SCRIPT_SHARED = 1,                // the table every script's globals fall back on
};

// ScriptValue.type: the kinds of value the engine and scripts exchange.
enum {
    SCRIPT_NIL,
    SCRIPT_BOOLEAN,
    SCRIPT_INTEGER, // a Lua integer, or a float with an integer's value
    SCRIPT_NUMBER,  // any other number
    SCRIPT_STRING,
    SCRIPT_TABLE,
    SCRIPT_OTHER, // a function, or what scripts cannot make; read only
};

// ScriptHandlerState: what a handler is doing.
enum {
    SCRIPT_HANDLER_ENDED,   // finished, failed, ended from outside, or never was
    SCRIPT_HANDLER_RUNNING, // running now: the engine is inside one of its calls
    SCRIPT_HANDLER_WAITING, // waits to be resumed
};

// SetScriptFunction flags.
enum {
    SCRIPT_FUNCTION_WAITS = 1, // may set ScriptCall.waits: refused where a handler cannot wait
};

// NewScriptTable flags.
enum {
    SCRIPT_TABLE_READ_ONLY = 1, // scripts cannot set fields (the player, libraries)
};

// A value between the engine and a script. Texts read from a script stay valid during the call
// that read them; the engine's texts are copied at once.
typedef struct ScriptValue {
    int type;          // SCRIPT_NIL ...
    long long integer; // SCRIPT_BOOLEAN: 0 or 1; SCRIPT_INTEGER: the value
    double number;     // SCRIPT_INTEGER and SCRIPT_NUMBER: the value
    const char* text;  // SCRIPT_STRING: the bytes, NUL-terminated
    size_t length;     // SCRIPT_STRING: bytes, or 0 for up to the NUL when the engine gives it;
                       // SCRIPT_TABLE from a script: its length (raw, as ipairs reads it)
    int table;         // SCRIPT_TABLE: a table of the host's (NewScriptTable, a script), or 0
                       // for a table a script made
} ScriptValue;

struct ScriptHost;

// One call of an engine function by a script: the arguments, and what the function gives back.
typedef struct ScriptCall {
    struct ScriptHost* host;
    void* engine; // as given to SetScriptFunction or SetScriptFields
    int id;       // as given to SetScriptFunction or SetScriptFields
    int handler;  // the handler that called, or 0 from a script's top level
    int argc;     // arguments given; the first SCRIPT_MAX_ARGS are in args
    ScriptValue args[SCRIPT_MAX_ARGS];
    int resultc; // set by the function: how many of results it gives
    ScriptValue results[SCRIPT_MAX_RESULTS];
    int waits; // set by a SCRIPT_FUNCTION_WAITS function: the handler waits, and
               // ResumeScriptHandler's values become the call's results
    char error[SCRIPT_CALL_ERROR_CAPACITY]; // set with a result of 1: what went wrong
    struct lua_State* state;                // the calling thread, for ScriptCallItem
} ScriptCall;

// An engine function as scripts call it: 0, or 1 with call->error set (the script then stops
// with that error at its line). It never calls Lua; Lua errors never cross it.
typedef int (*ScriptFunction)(ScriptCall* call);

// A handler the host runs: a Lua thread of the host's own.
typedef struct ScriptHandler {
    int handle; // the handle of its thread; 0: the slot is free
    int state;  // SCRIPT_HANDLER_RUNNING or SCRIPT_HANDLER_WAITING
} ScriptHandler;

// A loaded script: its environment and the path its errors name.
typedef struct ScriptSource {
    int handle; // its environment's handle; 0: the slot is free
    char path[SCRIPT_PATH_CAPACITY];
} ScriptSource;

// math.random's state (xoshiro256**), part of the game's progress.
typedef struct ScriptRandomState {
    uint64_t words[4];
} ScriptRandomState;

typedef struct ScriptHost {
    struct lua_State* state;  // NULL while closed
    long long stepsLeft;      // the running handler's budget; the state's extra space points here
    size_t memory;            // bytes Lua holds
    int lastHandle;           // the last handle given: handles are never given twice
    int running;              // the handler running, or 0
    int runningTopLevel;      // 1 while a script's top level runs
    struct lua_State* thread; // the thread running a handler or a top level, or NULL
    ScriptSource scripts[SCRIPT_MAX_SCRIPTS];
    ScriptHandler handlers[SCRIPT_MAX_HANDLERS];
    char error[SCRIPT_ERROR_CAPACITY]; // the last failure's error line
} ScriptHost;

// Opens the host on a zero-filled or closed *host: the sandbox's libraries, the shared table
// SCRIPT_SHARED, math.random seeded with a constant. 0, or 1 with host->error set.
int OpenScriptHost(ScriptHost* host);
// Ends every handler, frees every script and table, and closes the state; refused (nothing
// happens) from inside an engine function, while a script runs.
void CloseScriptHost(ScriptHost* host);

// Compiles text as the script at path, in an environment of its own whose globals fall back on
// SCRIPT_SHARED. 0 and *script (its environment's handle), or 1 with the syntax error's line.
int LoadScript(ScriptHost* host, const char* path, const char* text, size_t length, int* script);
// Runs the script's top level, which registers its handlers and returns; it may not wait.
// 0, or 1 with the error line.
int RunScript(ScriptHost* host, int script);
// Forgets the script; handlers already started from it run on.
void FreeScript(ScriptHost* host, int script);

// A new table for scripts: *table, whose fields the engine sets with the calls below. name
// names it in errors. 0, or 1 with host->error set.
int NewScriptTable(ScriptHost* host, const char* name, int flags, int* table);
// Forgets an engine table; scripts that hold it keep it.
void FreeScriptTable(ScriptHost* host, int table);
// Sets table's field name (the engine's own layer of an engine table, the globals of a script or
// of SCRIPT_SHARED). 0, or 1 with host->error set.
int SetScriptValue(ScriptHost* host, int table, const char* name, const ScriptValue* value);
// Sets table's field name to a function calling function(engine, id, ...). 0, or 1.
int SetScriptFunction(ScriptHost* host, int table, const char* name, ScriptFunction function,
                      void* engine, int id, int flags);
// Fields of an engine table that the engine reads live (obj.x): a field that neither scripts nor
// the engine have set calls getter with the table and the field's name, its result the value.
int SetScriptFields(ScriptHost* host, int table, ScriptFunction getter, void* engine, int id);
// Item index of the call's argument arg, a table of the script's, read raw into *item. 0, or 1
// when the argument is no table.
int ScriptCallItem(const ScriptCall* call, int arg, long long index, ScriptValue* item);

// 1 when path ("room.on_enter", "on_interact") names a function, reading table's fields raw
// from table on; else 0.
int ScriptHasFunction(ScriptHost* host, int table, const char* path);
// Starts the function at path from table as a handler with args, and runs it until it waits or
// ends. 0 and *handler (ended, or waiting), or 1 with the error line (the handler has ended).
int StartScriptHandler(ScriptHost* host, int table, const char* path, const ScriptValue* args,
                       int argc, int* handler);
// Resumes a waiting handler: values become the results of the call it waits in. 0 (it waits
// again, or has ended), or 1 with the error line (it has ended).
int ResumeScriptHandler(ScriptHost* host, int handler, const ScriptValue* values, int count);
// SCRIPT_HANDLER_ENDED, SCRIPT_HANDLER_RUNNING or SCRIPT_HANDLER_WAITING.
int ScriptHandlerState(const ScriptHost* host, int handler);
// Ends a waiting handler where it waits; nothing more of it runs.
void EndScriptHandler(ScriptHost* host, int handler);
// Ends every waiting handler.
void EndScriptHandlers(ScriptHost* host);
// The handlers alive: running or waiting.
int CountScriptHandlers(const ScriptHost* host);

// math.random's state, saved and restored with the game's progress. 0, or 1.
int GetScriptRandomState(ScriptHost* host, ScriptRandomState* state);
int SetScriptRandomState(ScriptHost* host, const ScriptRandomState* state);
