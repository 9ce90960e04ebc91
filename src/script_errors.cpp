// A script's failure as the one line the game prints: `<path>: line <n>: <what>`. Lua's own
// messages start with the chunk name and line ("path:3: ..."), which becomes the line's place;
// a message without one takes the innermost script line on the failed thread's stack.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "script_lua.h"

void ScriptChunkName(const char* path, char* out, size_t size) {
    snprintf(out, size, "=%s", path);
}

// Where the place in a message of Lua's, "<chunk id>:<line>: ", ends when it names path: the
// chunk id is the path, cut to LUA_IDSIZE - 1 bytes as Lua cuts it. Sets *line; 0 when the
// message does not start with path's place.
static size_t placeEnd(const char* message, size_t length, const char* path, int* line) {
    size_t id = strlen(path);
    if (id > LUA_IDSIZE - 1)
        id = LUA_IDSIZE - 1;
    if (length < id + 4 || memcmp(message, path, id) != 0 || message[id] != ':')
        return 0;
    size_t at = id + 1;
    int value = 0;
    while (at < length && isdigit((unsigned char)message[at]) && value < 100000000) {
        value = value * 10 + (message[at] - '0');
        at++;
    }
    if (at == id + 1 || at + 1 >= length || message[at] != ':' || message[at + 1] != ' ')
        return 0;
    *line = value;
    return at + 2;
}

// The innermost line of a script on thread's stack: its path (the chunk name after '=') and
// line. 0 when no script's code is on it.
static int innermostLine(lua_State* thread, const char** path, int* line) {
    lua_Debug ar;
    for (int level = 0; lua_getstack(thread, level, &ar); level++) {
        if (lua_getinfo(thread, "Sl", &ar) && ar.currentline > 0 && ar.source[0] == '=') {
            *path = ar.source + 1;
            *line = ar.currentline;
            return 1;
        }
    }
    return 0;
}

void SetScriptError(ScriptHost* host, lua_State* L, int index, lua_State* thread,
                    const char* fallbackPath) {
    char number[64] = "";
    const char* message = number;
    size_t length = 0;
    switch (lua_type(L, index)) {
        case LUA_TSTRING:
            message = lua_tolstring(L, index, &length);
            break;
        case LUA_TNUMBER:
            if (lua_isinteger(L, index))
                snprintf(number, sizeof number, "%lld", (long long)lua_tointeger(L, index));
            else
                snprintf(number, sizeof number, "%.14g", (double)lua_tonumber(L, index));
            length = strlen(number);
            break;
        default:
            snprintf(number, sizeof number, "(error object is a %s value)",
                     luaL_typename(L, index));
            length = strlen(number);
            break;
    }

    const char* stackPath = NULL;
    int stackLine = 0;
    int onStack = thread != NULL && innermostLine(thread, &stackPath, &stackLine);

    // Lua's own place: a loaded script's, the stack's or the fallback's path.
    const char* path = NULL;
    int line = 0;
    size_t what = 0;
    for (int i = 0; i < SCRIPT_MAX_SCRIPTS && what == 0; i++) {
        if (host->scripts[i].handle != 0) {
            path = host->scripts[i].path;
            what = placeEnd(message, length, path, &line);
        }
    }
    if (what == 0 && onStack) {
        path = stackPath;
        what = placeEnd(message, length, path, &line);
    }
    if (what == 0 && fallbackPath != NULL) {
        path = fallbackPath;
        what = placeEnd(message, length, path, &line);
    }
    if (what == 0 && onStack) {
        path = stackPath;
        line = stackLine;
    }
    if (what == 0 && !onStack) {
        snprintf(host->error, sizeof host->error, "%s: %.*s",
                 fallbackPath != NULL ? fallbackPath : "scripts", (int)length, message);
        return;
    }
    snprintf(host->error, sizeof host->error, "%s: line %d: %.*s", path, line, (int)(length - what),
             message + what);
}
