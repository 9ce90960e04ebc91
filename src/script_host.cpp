// The script host: the one Lua state with its capped allocator and instruction budget, and the
// scripts, tables and handlers the engine loads, sets, starts, resumes and ends. Every call into
// Lua runs inside a protected call made here (a ScriptRequest handed to runProtected) or inside
// a handler's own thread, so a Lua error never reaches an unprotected frame.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "script_lua.h"
#include "script_luaconf.h"

enum {
    SCRIPT_HOOK_PERIOD = 1000,  // instructions between two charges of the count hook
    SCRIPT_BYTES_PER_STEP = 16, // bytes a handler allocates for one step of its budget
};

// Keys by their addresses: the handles table, in the registry; a script's compiled top level, in
// its environment's hidden metatable.
static const char HANDLES_KEY = 0;
static const char CHUNK_KEY = 0;

// What one protected call does, with its inputs and outputs; work returns 0, or 1 with
// host->error set.
typedef struct ScriptRequest {
    ScriptHost* host;
    int (*work)(lua_State* L, struct ScriptRequest* request);
    int result;
    const char* path;
    const char* text;
    size_t length;
    const char* name;
    int handle;
    int flags;
    const ScriptValue* values;
    int count;
    ScriptFunction function;
    void* engine;
    int id;
    int* out;
    ScriptRandomState* random;
} ScriptRequest;

// The count hook: charges the instructions run since its last call to the budget, and stops the
// handler past it with the same error as Lua's C loops (script_luaconf.h). Its period shrinks to
// end exactly at the limit; once past, every instruction stops again, so that no pcall in the
// script can carry on.
static void countHook(lua_State* L, lua_Debug* ar) {
    (void)ar;
    long long* stepsLeft = *(long long**)lua_getextraspace(L);
    *stepsLeft -= lua_gethookcount(L);
    if (*stepsLeft < 0) {
        lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
        luaL_where(L, 0);
        lua_pushstring(L, SCRIPT_STEPS_TEXT);
        lua_concat(L, 2);
        lua_error(L);
    }
    long long period = SCRIPT_HOOK_PERIOD;
    if (*stepsLeft + 1 < period)
        period = *stepsLeft + 1;
    if (period != lua_gethookcount(L))
        lua_sethook(L, countHook, LUA_MASKCOUNT, (int)period);
}

// Lua's allocator, holding Lua to SCRIPT_MEMORY_LIMIT bytes in all: past it a request fails,
// which Lua answers with a full collection, then a "not enough memory" error. What a running
// handler allocates is charged to its budget too, a step for SCRIPT_BYTES_PER_STEP bytes: one
// instruction can copy a string of megabytes, and a loop of them would run for hours within
// the instruction count. Past the budget, the handler's next instruction stops it.
static void* allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
    ScriptHost* host = (ScriptHost*)ud;
    size_t held = block != NULL ? oldSize : 0;
    if (newSize == 0) {
        free(block);
        host->memory -= held;
        return NULL;
    }
    if (newSize > held && newSize - held > (size_t)SCRIPT_MEMORY_LIMIT - host->memory)
        return NULL;
    void* grown = realloc(block, newSize);
    if (grown == NULL)
        return NULL;
    host->memory = host->memory - held + newSize;
    if (newSize > held && host->thread != NULL) {
        host->stepsLeft -= (long long)((newSize - held) / SCRIPT_BYTES_PER_STEP);
        if (host->stepsLeft < 0)
            lua_sethook(host->thread, countHook, LUA_MASKCOUNT, 1);
    }
    return grown;
}

// Called by Lua for an error outside any protected call, which the host never makes; Lua
// aborts after it.
static int panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    fprintf(stderr, "scripts: unprotected Lua error: %s\n", message != NULL ? message : "?");
    return 0;
}

static int protectedWork(lua_State* L) {
    ScriptRequest* request = (ScriptRequest*)lua_touserdata(L, 1);
    request->result = request->work(L, request);
    return 0;
}

// Runs request->work in a protected call. 0, or 1 with host->error set (a Lua error there names
// fallbackPath when its message has no place).
static int runProtected(ScriptHost* host, ScriptRequest* request, const char* fallbackPath) {
    lua_State* L = host->state;
    if (L == NULL) {
        snprintf(host->error, sizeof host->error, "scripts: the script host is not open");
        return 1;
    }
    request->host = host;
    request->result = 0;
    int top = lua_gettop(L);
    lua_pushcfunction(L, protectedWork);
    lua_pushlightuserdata(L, request);
    int err = lua_pcall(L, 1, 0, 0) != LUA_OK;
    if (err)
        SetScriptError(host, L, -1, NULL, fallbackPath);
    else
        err = request->result;
    lua_settop(L, top);
    return err;
}

void PushScriptHandle(lua_State* L, int handle) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &HANDLES_KEY);
    lua_rawgeti(L, -1, handle);
    lua_remove(L, -2);
}

int NewScriptHandle(lua_State* L, ScriptHost* host) {
    int handle = host->lastHandle + 1;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &HANDLES_KEY);
    lua_insert(L, -2);
    lua_rawseti(L, -2, handle);
    lua_pop(L, 1);
    host->lastHandle = handle;
    return handle;
}

void DropScriptHandle(lua_State* L, int handle) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &HANDLES_KEY);
    lua_pushnil(L);
    lua_rawseti(L, -2, handle);
    lua_pop(L, 1);
}

static ScriptSource* findScript(ScriptHost* host, int handle) {
    for (int i = 0; i < SCRIPT_MAX_SCRIPTS && handle != 0; i++) {
        if (host->scripts[i].handle == handle)
            return &host->scripts[i];
    }
    return NULL;
}

static ScriptHandler* findHandler(const ScriptHost* host, int handle) {
    for (int i = 0; i < SCRIPT_MAX_HANDLERS && handle != 0; i++) {
        if (host->handlers[i].handle == handle)
            return (ScriptHandler*)&host->handlers[i];
    }
    return NULL;
}

// The path a failure about table names when Lua's message has no place: its script's, or a
// word for an engine table.
static const char* tablePath(ScriptHost* host, int table) {
    const ScriptSource* script = findScript(host, table);
    return script != NULL ? script->path : "scripts";
}

// Refuses what would run a script while one runs: the engine's functions are called from inside
// a running handler, and must not start or resume another.
static int refuseWhileRunning(ScriptHost* host) {
    if (host->running == 0 && !host->runningTopLevel)
        return 0;
    snprintf(host->error, sizeof host->error, "scripts: a script is running already");
    return 1;
}

// Runs thread (its function and nargs arguments pushed) as handler (0 for a script's top level)
// with a full budget, until it waits or ends. SCRIPT_HANDLER_WAITING or SCRIPT_HANDLER_ENDED, or
// -1 with host->error set.
static int runThread(ScriptHost* host, lua_State* L, lua_State* thread, int nargs, int handler,
                     const char* fallbackPath) {
    host->stepsLeft = SCRIPT_INSTRUCTION_LIMIT;
    lua_sethook(thread, countHook, LUA_MASKCOUNT, SCRIPT_HOOK_PERIOD);
    host->running = handler;
    host->runningTopLevel = handler == 0;
    host->thread = thread;
    int nresults = 0;
    int status = lua_resume(thread, L, nargs, &nresults);
    host->thread = NULL;
    host->running = 0;
    host->runningTopLevel = 0;
    if (status == LUA_YIELD || status == LUA_OK) {
        lua_pop(thread, nresults);
        return status == LUA_YIELD ? SCRIPT_HANDLER_WAITING : SCRIPT_HANDLER_ENDED;
    }
    SetScriptError(host, thread, -1, thread, fallbackPath);
    return -1;
}

static int openWork(lua_State* L, ScriptRequest* request) {
    lua_newtable(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &HANDLES_KEY);
    OpenScriptSandbox(L);
    if (NewScriptHandle(L, request->host) != SCRIPT_SHARED)
        return luaL_error(L, "the shared table did not get its handle");
    return 0;
}

int OpenScriptHost(ScriptHost* host) {
    if (refuseWhileRunning(host))
        return 1;
    if (host->state != NULL)
        CloseScriptHost(host);
    memset(host, 0, sizeof *host);
    lua_State* L = lua_newstate(allocate, host);
    if (L == NULL) {
        snprintf(host->error, sizeof host->error, "scripts: not enough memory to open Lua");
        return 1;
    }
    host->state = L;
    lua_atpanic(L, panic);
    // Lua's C loops charge the running handler's budget through the extra space, which every
    // thread copies from this one when it is made.
    *(long long**)lua_getextraspace(L) = &host->stepsLeft;
    host->stepsLeft = SCRIPT_INSTRUCTION_LIMIT;
    ScriptRequest request = {};
    request.work = openWork;
    if (runProtected(host, &request, "scripts") != 0) {
        char error[SCRIPT_ERROR_CAPACITY] = "";
        memcpy(error, host->error, sizeof error);
        CloseScriptHost(host);
        memcpy(host->error, error, sizeof error);
        return 1;
    }
    return 0;
}

void CloseScriptHost(ScriptHost* host) {
    // From inside an engine function the state is still running a script: it stays open.
    if (host->running != 0 || host->runningTopLevel)
        return;
    if (host->state != NULL)
        lua_close(host->state);
    host->state = NULL;
    host->running = 0;
    host->runningTopLevel = 0;
    memset(host->scripts, 0, sizeof host->scripts);
    memset(host->handlers, 0, sizeof host->handlers);
}

static int loadWork(lua_State* L, ScriptRequest* request) {
    ScriptHost* host = request->host;
    ScriptSource* script = NULL;
    for (int i = 0; i < SCRIPT_MAX_SCRIPTS && script == NULL; i++) {
        if (host->scripts[i].handle == 0)
            script = &host->scripts[i];
    }
    if (script == NULL) {
        snprintf(host->error, sizeof host->error, "%s: more than %d scripts are loaded",
                 request->path, SCRIPT_MAX_SCRIPTS);
        return 1;
    }
    snprintf(script->path, sizeof script->path, "%s", request->path);
    char chunkName[SCRIPT_PATH_CAPACITY + 1] = "";
    ScriptChunkName(script->path, chunkName, sizeof chunkName);
    if (luaL_loadbufferx(L, request->text, request->length, chunkName, "t") != LUA_OK) {
        SetScriptError(host, L, -1, NULL, script->path);
        return 1;
    }
    PushScriptHandle(L, SCRIPT_SHARED);
    NewScriptEnvironment(L, -1, script->path);
    lua_remove(L, -2);
    lua_pushvalue(L, -1);
    lua_setupvalue(L, -3, 1);
    lua_getmetatable(L, -1);
    lua_pushvalue(L, -3);
    lua_rawsetp(L, -2, &CHUNK_KEY);
    lua_pop(L, 1);
    int handle = NewScriptHandle(L, host);
    script->handle = handle;
    *request->out = handle;
    return 0;
}

int LoadScript(ScriptHost* host, const char* path, const char* text, size_t length, int* script) {
    ScriptRequest request = {};
    request.work = loadWork;
    request.path = path;
    request.text = text;
    request.length = length;
    request.out = script;
    return runProtected(host, &request, path);
}

static int runWork(lua_State* L, ScriptRequest* request) {
    ScriptHost* host = request->host;
    const ScriptSource* script = findScript(host, request->handle);
    if (script == NULL) {
        snprintf(host->error, sizeof host->error, "scripts: no script %d", request->handle);
        return 1;
    }
    PushScriptHandle(L, request->handle);
    lua_getmetatable(L, -1);
    lua_rawgetp(L, -1, &CHUNK_KEY);
    lua_State* thread = lua_newthread(L);
    lua_pushvalue(L, -2);
    lua_xmove(L, thread, 1);
    int state = runThread(host, L, thread, 0, 0, script->path);
    if (state == SCRIPT_HANDLER_WAITING) {
        snprintf(host->error, sizeof host->error, "%s: the top level waited", script->path);
        return 1;
    }
    return state < 0;
}

int RunScript(ScriptHost* host, int script) {
    if (refuseWhileRunning(host))
        return 1;
    ScriptRequest request = {};
    request.work = runWork;
    request.handle = script;
    return runProtected(host, &request, tablePath(host, script));
}

static int dropWork(lua_State* L, ScriptRequest* request) {
    DropScriptHandle(L, request->handle);
    return 0;
}

void FreeScript(ScriptHost* host, int script) {
    ScriptSource* source = findScript(host, script);
    if (source == NULL)
        return;
    source->handle = 0;
    ScriptRequest request = {};
    request.work = dropWork;
    request.handle = script;
    runProtected(host, &request, "scripts");
}

static int newTableWork(lua_State* L, ScriptRequest* request) {
    lua_newtable(L);
    NewScriptFront(L, request->name, request->flags & SCRIPT_TABLE_READ_ONLY);
    *request->out = NewScriptHandle(L, request->host);
    return 0;
}

int NewScriptTable(ScriptHost* host, const char* name, int flags, int* table) {
    ScriptRequest request = {};
    request.work = newTableWork;
    request.name = name;
    request.flags = flags;
    request.out = table;
    return runProtected(host, &request, "scripts");
}

void FreeScriptTable(ScriptHost* host, int table) {
    if (table == SCRIPT_SHARED || findScript(host, table) != NULL)
        return;
    ScriptRequest request = {};
    request.work = dropWork;
    request.handle = table;
    runProtected(host, &request, "scripts");
}

// Pushes the table the engine sets fields of: an engine table's back, or the table itself.
static int pushFieldTable(lua_State* L, ScriptRequest* request) {
    PushScriptHandle(L, request->handle);
    if (!lua_istable(L, -1)) {
        snprintf(request->host->error, sizeof request->host->error, "scripts: no table %d",
                 request->handle);
        return 1;
    }
    PushScriptBack(L, -1);
    if (lua_isnil(L, -1))
        lua_pop(L, 1);
    else
        lua_remove(L, -2);
    return 0;
}

static int setValueWork(lua_State* L, ScriptRequest* request) {
    if (pushFieldTable(L, request) != 0)
        return 1;
    lua_pushstring(L, request->name);
    if (request->function != NULL)
        PushScriptNative(L, request->host, request->name, request->function, request->engine,
                         request->id, request->flags);
    else
        PushScriptValue(L, request->values);
    lua_rawset(L, -3);
    return 0;
}

int SetScriptValue(ScriptHost* host, int table, const char* name, const ScriptValue* value) {
    ScriptRequest request = {};
    request.work = setValueWork;
    request.handle = table;
    request.name = name;
    request.values = value;
    return runProtected(host, &request, tablePath(host, table));
}

int SetScriptFunction(ScriptHost* host, int table, const char* name, ScriptFunction function,
                      void* engine, int id, int flags) {
    ScriptRequest request = {};
    request.work = setValueWork;
    request.handle = table;
    request.name = name;
    request.function = function;
    request.engine = engine;
    request.id = id;
    request.flags = flags;
    return runProtected(host, &request, tablePath(host, table));
}

static int setFieldsWork(lua_State* L, ScriptRequest* request) {
    PushScriptHandle(L, request->handle);
    PushScriptBack(L, -1);
    if (!lua_istable(L, -1)) {
        snprintf(request->host->error, sizeof request->host->error,
                 "scripts: %d is no table of the engine's", request->handle);
        return 1;
    }
    lua_createtable(L, 0, 1);
    PushScriptNative(L, request->host, "field", request->function, request->engine, request->id, 0);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    return 0;
}

int SetScriptFields(ScriptHost* host, int table, ScriptFunction getter, void* engine, int id) {
    ScriptRequest request = {};
    request.work = setFieldsWork;
    request.handle = table;
    request.function = getter;
    request.engine = engine;
    request.id = id;
    return runProtected(host, &request, "scripts");
}

// Pushes the function at path from the table at index, reading fields raw, or nil.
static void pushPath(lua_State* L, int index, const char* path) {
    lua_pushvalue(L, index);
    const char* name = path;
    while (lua_istable(L, -1)) {
        const char* dot = strchr(name, '.');
        size_t length = dot != NULL ? (size_t)(dot - name) : strlen(name);
        lua_pushlstring(L, name, length);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == NULL)
            break;
        name = dot + 1;
    }
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

static int hasFunctionWork(lua_State* L, ScriptRequest* request) {
    PushScriptHandle(L, request->handle);
    pushPath(L, -1, request->path);
    *request->out = lua_isfunction(L, -1);
    return 0;
}

int ScriptHasFunction(ScriptHost* host, int table, const char* path) {
    int found = 0;
    ScriptRequest request = {};
    request.work = hasFunctionWork;
    request.handle = table;
    request.path = path;
    request.out = &found;
    return runProtected(host, &request, "scripts") == 0 && found;
}

// Ends handler's slot and forgets its thread.
static void releaseHandler(lua_State* L, ScriptHandler* handler) {
    int handle = handler->handle;
    handler->handle = 0;
    handler->state = SCRIPT_HANDLER_ENDED;
    DropScriptHandle(L, handle);
}

// Pushes count values to L, then moves them to thread.
static void moveValues(lua_State* L, lua_State* thread, const ScriptValue* values, int count) {
    luaL_checkstack(L, count + 1, NULL);
    if (!lua_checkstack(thread, count + 1))
        luaL_error(L, "not enough memory");
    for (int i = 0; i < count; i++)
        PushScriptValue(L, &values[i]);
    lua_xmove(L, thread, count);
}

static int startWork(lua_State* L, ScriptRequest* request) {
    ScriptHost* host = request->host;
    const char* path = tablePath(host, request->handle);
    ScriptHandler* handler = NULL;
    for (int i = 0; i < SCRIPT_MAX_HANDLERS && handler == NULL; i++) {
        if (host->handlers[i].handle == 0)
            handler = &host->handlers[i];
    }
    if (handler == NULL) {
        snprintf(host->error, sizeof host->error, "%s: more than %d handlers are alive", path,
                 SCRIPT_MAX_HANDLERS);
        return 1;
    }
    PushScriptHandle(L, request->handle);
    pushPath(L, -1, request->path);
    if (lua_isnil(L, -1)) {
        snprintf(host->error, sizeof host->error, "%s: no function %s", path, request->path);
        return 1;
    }
    lua_State* thread = lua_newthread(L);
    lua_pushvalue(L, -1);
    int handle = NewScriptHandle(L, host);
    lua_pushvalue(L, -2);
    lua_xmove(L, thread, 1);
    moveValues(L, thread, request->values, request->count);
    handler->handle = handle;
    handler->state = SCRIPT_HANDLER_RUNNING;
    *request->out = handle;
    int state = runThread(host, L, thread, request->count, handle, path);
    if (state == SCRIPT_HANDLER_WAITING) {
        handler->state = SCRIPT_HANDLER_WAITING;
        return 0;
    }
    releaseHandler(L, handler);
    return state < 0;
}

int StartScriptHandler(ScriptHost* host, int table, const char* path, const ScriptValue* args,
                       int argc, int* handler) {
    *handler = 0;
    if (refuseWhileRunning(host))
        return 1;
    ScriptRequest request = {};
    request.work = startWork;
    request.handle = table;
    request.path = path;
    request.values = args;
    request.count = argc;
    request.out = handler;
    return runProtected(host, &request, tablePath(host, table));
}

static int resumeWork(lua_State* L, ScriptRequest* request) {
    ScriptHost* host = request->host;
    ScriptHandler* handler = findHandler(host, request->handle);
    if (handler == NULL || handler->state != SCRIPT_HANDLER_WAITING) {
        snprintf(host->error, sizeof host->error, "scripts: handler %d is not waiting",
                 request->handle);
        return 1;
    }
    PushScriptHandle(L, handler->handle);
    lua_State* thread = lua_tothread(L, -1);
    if (thread == NULL)
        return luaL_error(L, "handler %d has no thread", handler->handle);
    moveValues(L, thread, request->values, request->count);
    handler->state = SCRIPT_HANDLER_RUNNING;
    int state = runThread(host, L, thread, request->count, handler->handle, "scripts");
    if (state == SCRIPT_HANDLER_WAITING) {
        handler->state = SCRIPT_HANDLER_WAITING;
        return 0;
    }
    releaseHandler(L, handler);
    return state < 0;
}

int ResumeScriptHandler(ScriptHost* host, int handler, const ScriptValue* values, int count) {
    if (refuseWhileRunning(host))
        return 1;
    ScriptRequest request = {};
    request.work = resumeWork;
    request.handle = handler;
    request.values = values;
    request.count = count;
    return runProtected(host, &request, "scripts");
}

int ScriptHandlerState(const ScriptHost* host, int handler) {
    const ScriptHandler* found = findHandler(host, handler);
    return found != NULL ? found->state : SCRIPT_HANDLER_ENDED;
}

static int endWork(lua_State* L, ScriptRequest* request) {
    ScriptHandler* handler = findHandler(request->host, request->handle);
    if (handler != NULL && handler->state == SCRIPT_HANDLER_WAITING)
        releaseHandler(L, handler);
    return 0;
}

void EndScriptHandler(ScriptHost* host, int handler) {
    ScriptRequest request = {};
    request.work = endWork;
    request.handle = handler;
    runProtected(host, &request, "scripts");
}

void EndScriptHandlers(ScriptHost* host) {
    for (int i = 0; i < SCRIPT_MAX_HANDLERS; i++) {
        if (host->handlers[i].state == SCRIPT_HANDLER_WAITING)
            EndScriptHandler(host, host->handlers[i].handle);
    }
}

int CountScriptHandlers(const ScriptHost* host) {
    int count = 0;
    for (int i = 0; i < SCRIPT_MAX_HANDLERS; i++)
        count += host->handlers[i].handle != 0;
    return count;
}

static_assert(sizeof(lua_Unsigned) == sizeof(uint64_t), "math.random's words are 64-bit");

static int randomWork(lua_State* L, ScriptRequest* request) {
    PushScriptRandom(L);
    lua_getupvalue(L, -1, 1);
    if (lua_type(L, -1) != LUA_TUSERDATA || lua_rawlen(L, -1) != sizeof(ScriptRandomState))
        return luaL_error(L, "math.random keeps no state the host knows");
    void* state = lua_touserdata(L, -1);
    if (request->flags)
        memcpy(state, request->random, sizeof(ScriptRandomState));
    else
        memcpy(request->random, state, sizeof(ScriptRandomState));
    return 0;
}

int GetScriptRandomState(ScriptHost* host, ScriptRandomState* state) {
    ScriptRequest request = {};
    request.work = randomWork;
    request.random = state;
    return runProtected(host, &request, "scripts");
}

int SetScriptRandomState(ScriptHost* host, const ScriptRandomState* state) {
    ScriptRandomState copy = *state;
    ScriptRequest request = {};
    request.work = randomWork;
    request.random = &copy;
    request.flags = 1;
    return runProtected(host, &request, "scripts");
}
