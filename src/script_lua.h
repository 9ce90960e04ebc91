// The script host's parts that speak Lua, shared by src/script*.cpp and by nothing else. Every
// function here may raise a Lua error, so each runs inside a protected call or a Lua thread, and
// no frame that a Lua error can cross holds a C++ object with a destructor.
#pragma once

#include <lua.hpp>

#include "script.h"

// The host's handles: every table, environment and thread the engine names by a number.
// Pushes the value of handle, or nil for a handle that names nothing.
void PushScriptHandle(lua_State* L, int handle);
// Pops the value on top of the stack into a new handle, which it returns.
int NewScriptHandle(lua_State* L, ScriptHost* host);
// Forgets handle.
void DropScriptHandle(lua_State* L, int handle);

// The value at index as the engine reads it (texts stay Lua's), and a value of the engine's
// pushed (texts copied).
void ReadScriptValue(lua_State* L, int index, ScriptValue* value);
void PushScriptValue(lua_State* L, const ScriptValue* value);

// Pushes a function that calls the engine's function (script_calls.cpp), named name in errors.
void PushScriptNative(lua_State* L, ScriptHost* host, const char* name, ScriptFunction function,
                      void* engine, int id, int flags);

// The sandbox (script_sandbox.cpp). Opens the libraries into the shared table, pushed, which
// the caller keeps as SCRIPT_SHARED; math.random is seeded.
void OpenScriptSandbox(lua_State* L);
// Pushes a new environment for the script at path, its globals falling back on shared (at
// sharedIndex): its own print and load.
void NewScriptEnvironment(lua_State* L, int sharedIndex, const char* path);
// Pushes a table for scripts over the table back (popped): reads fall through to back; with
// readOnly, writes are refused with an error naming it name; its metatable is hidden.
void NewScriptFront(lua_State* L, const char* name, int readOnly);
// The table an engine table's engine-set fields live in (its back), pushed; or nil for a table
// that has none (an environment, the shared table).
void PushScriptBack(lua_State* L, int index);
// Pushes math.random, whose first upvalue is its state.
void PushScriptRandom(lua_State* L);

// Error lines (script_errors.cpp). Writes host->error from the error value at index of L: its
// place is the script and line Lua's message names, or else the innermost line of a script on
// thread's stack (when thread is not NULL), or else fallbackPath alone. Calls nothing that
// allocates, so it is safe outside a protected call.
void SetScriptError(ScriptHost* host, lua_State* L, int index, lua_State* thread,
                    const char* fallbackPath);
// The chunk name a script's code is compiled under, "=" and its path (bytes of out).
void ScriptChunkName(const char* path, char* out, size_t size);
