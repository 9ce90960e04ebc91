// Lua's configuration for the game's scripts: forced into every C file of Lua's library
// (tools/lua/lua.cmake) through the hooks Lua leaves for it, and read by the script host for the
// budget that Lua's own C loops charge. C as well as C++, and no include of its own: it is read
// before anything else in Lua's files.
#ifndef SCRIPT_LUACONF_H
#define SCRIPT_LUACONF_H

// Stock Lua seeds string hashing from the time and from addresses, so that pairs() visits string
// keys in another order in every run. One seed for every run and every platform.
#define luai_makeseed(L) ((unsigned int)0x51554e44u)

// table.sort takes a pivot from clock() and time() when a partition comes out unbalanced, which
// an order that is not strict can turn into another result; a fixed pivot gives one result.
#define l_randomizePivot() (~0u)

// The steps of Lua's C loops whose length a script chooses (tools/lua/sandbox.patch), charged to
// the budget of the running handler: Lua's instruction count never sees them. The state's extra
// space points at the host's count of steps left (or is NULL: no budget); below zero, the loop
// stops with an error at the script's line, the same that the instruction count gives.
#define luai_chargesteps(L, n)                                                                     \
    do {                                                                                           \
        long long* stepsLeft_ = *(long long**)lua_getextraspace(L);                                \
        if (stepsLeft_ != NULL && (*stepsLeft_ -= (long long)(n)) < 0)                             \
            luaL_error((L), "%s", SCRIPT_STEPS_TEXT);                                              \
    } while (0)

// The error of a handler that ran out of its budget.
#define SCRIPT_STEPS_TEXT "ran more than 10000000 instructions without waiting"

#endif
