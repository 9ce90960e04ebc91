// What a script's environment holds: the base functions a script may call, the string, table,
// math and utf8 libraries behind read-only tables, print and load of the script's own, and
// nothing that reaches files, the clock, the collector or another script's globals.
#include <stdio.h>
#include <string.h>

#include "script_lua.h"
#include "script_luaconf.h"

// Keys by their addresses: math.random as Lua made it, in the registry; the back of a table for
// scripts, in its hidden metatable.
static const char RANDOM_KEY = 0;
static const char BACK_KEY = 0;

// math.random's seed after the libraries open: the same numbers in every run on every platform.
static const lua_Integer RANDOM_SEED_HIGH = 0x51554e44;
static const lua_Integer RANDOM_SEED_LOW = 0x5241564c;

// The base library's functions that scripts get as Lua made them.
static const char* const BASE_FUNCTIONS[] = {
    "assert",   "error",    "ipairs", "next",     "pairs",  "pcall",  "xpcall",       "select",
    "tonumber", "tostring", "type",   "rawequal", "rawget", "rawlen", "getmetatable",
};

// Metatable fields scripts cannot use: what the collector does with them depends on when it
// runs, which differs from platform to platform.
static const char* const REFUSED_METAFIELDS[] = {"__gc", "__mode"};

// __newindex of a read-only table; its upvalue is the table's name.
static int refuseWrite(lua_State* L) {
    const char* name = lua_tostring(L, lua_upvalueindex(1));
    if (lua_type(L, 2) == LUA_TSTRING)
        return luaL_error(L, "cannot set '%s': %s is read-only", lua_tostring(L, 2), name);
    return luaL_error(L, "cannot set a field: %s is read-only", name);
}

// The iterator of pairs() over a read-only table: the fields of its back (the upvalue), which
// never reaches the script itself.
static int frontNext(lua_State* L) {
    lua_settop(L, 2);
    if (lua_next(L, lua_upvalueindex(1)))
        return 2;
    lua_pushnil(L);
    return 1;
}

// __pairs of a read-only table.
static int frontPairs(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, frontNext, 1);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

// rawset, which cannot write past a read-only table's __newindex either.
static int sandboxRawset(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    if (lua_getmetatable(L, 1)) {
        lua_pushliteral(L, "__newindex");
        lua_rawget(L, -2);
        if (lua_tocfunction(L, -1) == refuseWrite) {
            lua_getupvalue(L, -1, 1);
            return luaL_error(L, "cannot rawset: %s is read-only", lua_tostring(L, -1));
        }
        lua_pop(L, 2);
    }
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 1;
}

// setmetatable, refusing the fields the collector reads. Lua reads __gc only when the
// metatable is set; a __mode added later has no effect, as Lua is compiled without weak tables.
static int sandboxSetmetatable(lua_State* L) {
    int type = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argexpected(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table");
    if (type == LUA_TTABLE) {
        for (const char* field : REFUSED_METAFIELDS) {
            lua_pushstring(L, field);
            if (lua_rawget(L, 2) != LUA_TNIL)
                return luaL_error(L, "'%s' is not available to scripts", field);
            lua_pop(L, 1);
        }
    }
    if (luaL_getmetafield(L, 1, "__metatable") != LUA_TNIL)
        return luaL_error(L, "cannot change a protected metatable");
    lua_settop(L, 2);
    lua_setmetatable(L, 1);
    return 1;
}

// math.randomseed with a seed: without one, Lua would take the time.
static int sandboxRandomseed(lua_State* L) {
    luaL_checkinteger(L, 1);
    int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

// print: one line on standard output, "<path>: " (the upvalue) and the arguments through
// tostring, tab-separated, in one write.
static int sandboxPrint(lua_State* L) {
    int n = lua_gettop(L);
    luaL_Buffer line;
    luaL_buffinit(L, &line);
    lua_pushvalue(L, lua_upvalueindex(1));
    luaL_addvalue(&line);
    for (int i = 1; i <= n; i++) {
        if (i > 1)
            luaL_addchar(&line, '\t');
        luaL_tolstring(L, i, NULL);
        luaL_addvalue(&line);
    }
    luaL_addchar(&line, '\n');
    luaL_pushresult(&line);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    fwrite(text, 1, length, stdout);
    return 0;
}

// load: text only, compiled under the script's own chunk name (upvalue 2), in the script's
// environment (upvalue 1) unless a table is given as the fourth argument. The chunk name and
// mode a script gives are ignored. Compiling costs one step per byte, as pattern matching does.
static int sandboxLoad(lua_State* L) {
    size_t length = 0;
    luaL_checktype(L, 1, LUA_TSTRING);
    const char* text = lua_tolstring(L, 1, &length);
    luai_chargesteps(L, length);
    int env = lua_type(L, 4) == LUA_TTABLE ? 4 : lua_upvalueindex(1);
    if (luaL_loadbufferx(L, text, length, lua_tostring(L, lua_upvalueindex(2)), "t") != LUA_OK) {
        luaL_pushfail(L);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushvalue(L, env);
    lua_setupvalue(L, -2, 1);
    return 1;
}

void NewScriptFront(lua_State* L, const char* name, int readOnly) {
    int back = lua_absindex(L, -1);
    lua_newtable(L);
    lua_createtable(L, 0, 5);
    lua_pushvalue(L, back);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, back);
    lua_rawsetp(L, -2, &BACK_KEY);
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    if (readOnly) {
        lua_pushstring(L, name);
        lua_pushcclosure(L, refuseWrite, 1);
        lua_setfield(L, -2, "__newindex");
        lua_pushvalue(L, back);
        lua_pushcclosure(L, frontPairs, 1);
        lua_setfield(L, -2, "__pairs");
    }
    lua_setmetatable(L, -2);
    lua_remove(L, back);
}

void PushScriptBack(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) {
        lua_pushnil(L);
        return;
    }
    lua_rawgetp(L, -1, &BACK_KEY);
    lua_remove(L, -2);
}

void PushScriptRandom(lua_State* L) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &RANDOM_KEY);
}

void NewScriptEnvironment(lua_State* L, int sharedIndex, const char* path) {
    char chunkName[SCRIPT_PATH_CAPACITY + 1] = "";
    sharedIndex = lua_absindex(L, sharedIndex);
    lua_newtable(L);
    lua_createtable(L, 0, 2);
    lua_pushvalue(L, sharedIndex);
    lua_setfield(L, -2, "__index");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_pushfstring(L, "%s: ", path);
    lua_pushcclosure(L, sandboxPrint, 1);
    lua_setfield(L, -2, "print");
    ScriptChunkName(path, chunkName, sizeof chunkName);
    lua_pushvalue(L, -1);
    lua_pushstring(L, chunkName);
    lua_pushcclosure(L, sandboxLoad, 2);
    lua_setfield(L, -2, "load");
}

// Opens a library of Lua's into shared[name], behind a read-only table.
static void openLibrary(lua_State* L, int shared, const char* name, lua_CFunction open) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 1);
    NewScriptFront(L, name, 1);
    lua_setfield(L, shared, name);
}

void OpenScriptSandbox(lua_State* L) {
    luaL_checkstack(L, 8, NULL);
    lua_newtable(L);
    int shared = lua_gettop(L);
    // The base library fills the state's own globals, which no script sees.
    lua_pushcfunction(L, luaopen_base);
    lua_call(L, 0, 1);
    for (const char* name : BASE_FUNCTIONS) {
        lua_getfield(L, -1, name);
        lua_setfield(L, shared, name);
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, sandboxRawset);
    lua_setfield(L, shared, "rawset");
    lua_pushcfunction(L, sandboxSetmetatable);
    lua_setfield(L, shared, "setmetatable");

    // string: no dump (bytecode); its metatable, through which every string reaches the real
    // table, is hidden.
    lua_pushcfunction(L, luaopen_string);
    lua_call(L, 0, 1);
    lua_pushnil(L);
    lua_setfield(L, -2, "dump");
    NewScriptFront(L, "string", 1);
    lua_setfield(L, shared, "string");
    lua_pushliteral(L, "");
    lua_getmetatable(L, -1);
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 2);

    // math: seeded with a constant; randomseed needs a seed.
    lua_pushcfunction(L, luaopen_math);
    lua_call(L, 0, 1);
    lua_getfield(L, -1, "random");
    lua_rawsetp(L, LUA_REGISTRYINDEX, &RANDOM_KEY);
    lua_getfield(L, -1, "randomseed");
    lua_pushvalue(L, -1);
    lua_pushinteger(L, RANDOM_SEED_HIGH);
    lua_pushinteger(L, RANDOM_SEED_LOW);
    lua_call(L, 2, 0);
    lua_pushcclosure(L, sandboxRandomseed, 1);
    lua_setfield(L, -2, "randomseed");
    NewScriptFront(L, "math", 1);
    lua_setfield(L, shared, "math");

    openLibrary(L, shared, "table", luaopen_table);
    openLibrary(L, shared, "utf8", luaopen_utf8);
}
