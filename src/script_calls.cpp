// Engine functions as scripts call them: the arguments read into a plain ScriptCall record, the
// engine's function called with it, its results pushed, its error raised, and its wait turned
// into a yield of the handler's thread. Lua errors are raised here only after the engine's
// function has returned, so none crosses the engine's frames.
#include <string.h>

#include "script_lua.h"

// An engine function, kept in a userdata that is its closure's upvalue.
typedef struct ScriptNative {
    ScriptHost* host;
    ScriptFunction function;
    void* engine;
    int id;
    int flags;
    char name[SCRIPT_NAME_CAPACITY];
} ScriptNative;

void ReadScriptValue(lua_State* L, int index, ScriptValue* value) {
    *value = ScriptValue{};
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL:
            value->type = SCRIPT_NIL;
            break;
        case LUA_TBOOLEAN:
            value->type = SCRIPT_BOOLEAN;
            value->integer = lua_toboolean(L, index);
            break;
        case LUA_TNUMBER: {
            int isInteger = 0;
            lua_Integer integer = lua_tointegerx(L, index, &isInteger);
            value->type = isInteger ? SCRIPT_INTEGER : SCRIPT_NUMBER;
            value->integer = isInteger ? (long long)integer : 0;
            value->number = (double)lua_tonumber(L, index);
            break;
        }
        case LUA_TSTRING:
            value->type = SCRIPT_STRING;
            value->text = lua_tolstring(L, index, &value->length);
            break;
        case LUA_TTABLE:
            value->type = SCRIPT_TABLE;
            value->length = (size_t)lua_rawlen(L, index);
            break;
        default:
            value->type = SCRIPT_OTHER;
            break;
    }
}

void PushScriptValue(lua_State* L, const ScriptValue* value) {
    switch (value->type) {
        case SCRIPT_BOOLEAN:
            lua_pushboolean(L, value->integer != 0);
            break;
        case SCRIPT_INTEGER:
            lua_pushinteger(L, (lua_Integer)value->integer);
            break;
        case SCRIPT_NUMBER:
            lua_pushnumber(L, (lua_Number)value->number);
            break;
        case SCRIPT_STRING:
            if (value->text == NULL)
                lua_pushliteral(L, "");
            else
                lua_pushlstring(L, value->text,
                                value->length != 0 ? value->length : strlen(value->text));
            break;
        case SCRIPT_TABLE:
            PushScriptHandle(L, value->table);
            if (!lua_istable(L, -1)) {
                lua_pop(L, 1);
                lua_pushnil(L);
            }
            break;
        default:
            lua_pushnil(L);
            break;
    }
}

int ScriptCallItem(const ScriptCall* call, int arg, long long index, ScriptValue* item) {
    if (arg < 0 || arg >= call->argc || arg >= SCRIPT_MAX_ARGS ||
        call->args[arg].type != SCRIPT_TABLE || !lua_checkstack(call->state, 1))
        return 1;
    lua_rawgeti(call->state, arg + 1, (lua_Integer)index);
    ReadScriptValue(call->state, -1, item);
    // The table still holds a text read from it, so the text stays valid during the call.
    lua_pop(call->state, 1);
    return 0;
}

// The closure scripts call: reads the arguments, calls the engine, and answers its results, its
// error or its wait.
static int callNative(lua_State* L) {
    const ScriptNative* native = (const ScriptNative*)lua_touserdata(L, lua_upvalueindex(1));
    ScriptHost* host = native->host;
    if (native->flags & SCRIPT_FUNCTION_WAITS) {
        if (host->runningTopLevel)
            return luaL_error(L, "%s cannot wait in a script's top level", native->name);
        if (!lua_isyieldable(L))
            return luaL_error(L, "%s cannot wait here, inside a library function's call",
                              native->name);
    }
    ScriptCall call = {};
    call.host = host;
    call.engine = native->engine;
    call.id = native->id;
    call.handler = host->running;
    call.state = L;
    call.argc = lua_gettop(L);
    for (int i = 0; i < call.argc && i < SCRIPT_MAX_ARGS; i++)
        ReadScriptValue(L, i + 1, &call.args[i]);

    int err = native->function(&call);

    if (err != 0) {
        call.error[sizeof call.error - 1] = '\0';
        return luaL_error(L, "%s", call.error[0] != '\0' ? call.error : "failed");
    }
    if (call.waits) {
        if (!(native->flags & SCRIPT_FUNCTION_WAITS))
            return luaL_error(L, "%s cannot wait", native->name);
        return lua_yield(L, 0);
    }
    int count = call.resultc < 0                    ? 0
                : call.resultc > SCRIPT_MAX_RESULTS ? SCRIPT_MAX_RESULTS
                                                    : call.resultc;
    luaL_checkstack(L, count, NULL);
    for (int i = 0; i < count; i++)
        PushScriptValue(L, &call.results[i]);
    return count;
}

void PushScriptNative(lua_State* L, ScriptHost* host, const char* name, ScriptFunction function,
                      void* engine, int id, int flags) {
    ScriptNative* native = (ScriptNative*)lua_newuserdatauv(L, sizeof(ScriptNative), 0);
    memset(native, 0, sizeof *native);
    native->host = host;
    native->function = function;
    native->engine = engine;
    native->id = id;
    native->flags = flags;
    strncpy(native->name, name, sizeof native->name - 1);
    lua_pushcclosure(L, callNative, 1);
}
