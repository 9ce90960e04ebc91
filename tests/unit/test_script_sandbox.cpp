// The sandbox against hostile scripts: each case is refused or stopped with its exact line and
// the host goes on; what scripts cannot reach; and the same output in two processes.
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lua.hpp"
#include "script.h"
#include "support.h"

namespace {

// wait(): a function of the engine's that makes the handler wait; counts its calls.
int waitCalls = 0;
// The count goes up before the wait is asked for, so a count still at zero proves that the host
// refused a script's wait before this function was entered.
int Wait(ScriptCall* call) {
    waitCalls++;
    call->waits = 1;
    return 0;
}

// What fn printed on standard output.
template <typename F> std::string Printed(F fn) {
    // gtest allows one capture of a stream at a time, so fn must not call Printed itself. A failed
    // EXPECT inside fn writes its message to standard output too, so that text lands in the
    // returned string.
    ConsoleCapture console;
    fn();
    // Pushes what stdio still buffers into the captured stream before the capture is taken.
    fflush(stdout);
    console.capturing = false;
    std::string out = testing::internal::GetCapturedStdout();
    // The text of standard error is dropped, but the call is still needed: it ends that capture,
    // and gtest refuses to start another while one is open.
    testing::internal::GetCapturedStderr();
    return out;
}

// Loads and runs text as path's top level, or starts its function main as a handler when the
// text has one; "" or the error line.
std::string RunText(ScriptHost* host, const char* path, const char* text) {
    int script = 0;
    // A load that fails returns here, before anything has run and without a call to FreeScript.
    if (LoadScript(host, path, text, strlen(text), &script) != 0)
        return host->error;
    // The top level has to run first, because running it is what defines main. If it fails, the
    // test of err below skips the handler, so the error reported is the first one.
    int err = RunScript(host, script);
    if (err == 0 && ScriptHasFunction(host, script, "main")) {
        int handler = 0;
        err = StartScriptHandler(host, script, "main", NULL, 0, &handler);
    }
    // The error is copied into a string of its own before FreeScript gets the host again, so
    // freeing cannot change what is returned.
    std::string line = err != 0 ? host->error : "";
    FreeScript(host, script);
    return line;
}

// One script and its expected end. The line is compared whole, with path, line number and message,
// so a change in the host's wording has to be made here as well.
struct HostileCase {
    const char* what;
    const char* text;
    const char* line; // the error line of hostile.lua
};

const HostileCase HOSTILE_CASES[] = {
    {"an infinite loop", "local n = 0\nwhile true do n = n + 1 end",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"an infinite loop in a handler", "function main()\n  while true do end\nend",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"a loop that catches its own stop",
     "while true do pcall(function() while true do end end) end",
     "hostile.lua: line 1: ran more than 10000000 instructions without waiting"},
    {"endless allocation",
     "local t, chunk = {}, string.rep('x', 4096)\nwhile true do t[#t + 1] = chunk .. #t end",
     "hostile.lua: line 2: not enough memory"},
    {"endless doubling", "local s = 'x'\n\nwhile true do s = s .. s end",
     "hostile.lua: line 3: not enough memory"},
    {"copies of megabytes, one instruction each",
     "local s = string.rep(string.rep('x', 1024), 4096)\nwhile true do local t = s .. 'y' end",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"deep recursion", "local function f(n)\n  return f(n + 1) + 1\nend\nf(1)",
     "hostile.lua: line 2: stack overflow"},
    {"deep recursion through a metamethod",
     "local t = setmetatable({}, {__index = function(t, k) return t[k] end})\nlocal x = t.a",
     "hostile.lua: line 1: C stack overflow"},
    {"backtracking pattern",
     "local s = string.rep('a', 5000)\nreturn string.find(s, '.-.-.-.-.-.-.-.-.-.-b')",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"nested repetitions", "return string.match(string.rep('a', 40), 'a*a*a*a*a*a*a*a*a*a*b')",
     "hostile.lua: line 1: ran more than 10000000 instructions without waiting"},
    {"unbalanced %b", "local s = string.rep('(', 100000)\nreturn s:find('%b()')",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"a huge class",
     "local class = '[' .. string.rep('b', 100000) .. ']'\n"
     "return string.rep('a', 200):gsub(class, '')",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"a plain find that compares long",
     "local s = string.rep('a', 1000000)\nreturn s:find(string.rep('a', 500000) .. 'b', 1, "
     "true)",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"a pattern in a loop", "while true do\n  string.find('aaaaaaaaaaaaaaaa', '(.-)%1b')\nend",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"string.rep of nothing", "return string.rep('', 1e15)",
     "hostile.lua: line 1: ran more than 10000000 instructions without waiting"},
    {"table.move over a huge range", "\ntable.move({}, 1, 1e12, 2)",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"table.insert under a huge length",
     "local t = setmetatable({}, {__len = function() return 1e15 end})\n"
     "table.insert(t, 1, 'x')",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"table.unpack in a loop", "for i = 1, 1e9 do\n  table.unpack({}, 1, 900000)\nend",
     "hostile.lua: line 2: ran more than 10000000 instructions without waiting"},
    {"load of a huge text",
     "local s = 'x = 1 '\nfor i = 1, 22 do s = s .. s end\nwhile true do load(s) end",
     "hostile.lua: line 3: ran more than 10000000 instructions without waiting"},
    {"io", "io.write('x')", "hostile.lua: line 1: attempt to index a nil value (global 'io')"},
    {"os", "\nreturn os.time()", "hostile.lua: line 2: attempt to index a nil value (global 'os')"},
    {"package", "package.path = ''",
     "hostile.lua: line 1: attempt to index a nil value (global 'package')"},
    {"require", "require('os')",
     "hostile.lua: line 1: attempt to call a nil value (global 'require')"},
    {"debug", "debug.getregistry()",
     "hostile.lua: line 1: attempt to index a nil value (global 'debug')"},
    {"dofile", "dofile('x')", "hostile.lua: line 1: attempt to call a nil value (global 'dofile')"},
    {"loadfile", "loadfile('x')",
     "hostile.lua: line 1: attempt to call a nil value (global 'loadfile')"},
    {"string.dump", "string.dump(print)",
     "hostile.lua: line 1: attempt to call a nil value (field 'dump')"},
    {"string.dump through a string", "('').dump(print)",
     "hostile.lua: line 1: attempt to call a nil value (field 'dump')"},
    {"coroutine", "coroutine.wrap(print)",
     "hostile.lua: line 1: attempt to index a nil value (global 'coroutine')"},
    {"collectgarbage", "collectgarbage()",
     "hostile.lua: line 1: attempt to call a nil value (global 'collectgarbage')"},
    {"_G", "_G.x = 1", "hostile.lua: line 1: attempt to index a nil value (global '_G')"},
    {"__gc", "setmetatable({}, {__gc = print})",
     "hostile.lua: line 1: '__gc' is not available to scripts"},
    {"__mode", "\nsetmetatable({}, {__mode = 'k'})",
     "hostile.lua: line 2: '__mode' is not available to scripts"},
    {"the string metatable", "getmetatable('').__index.upper = nil",
     "hostile.lua: line 1: attempt to index a boolean value"},
    {"writing the string library", "string.x = 1",
     "hostile.lua: line 1: cannot set 'x': string is read-only"},
    {"writing math", "\n\nmath.pi = 3", "hostile.lua: line 3: cannot set 'pi': math is read-only"},
    {"rawset on table", "rawset(table, 'insert', print)",
     "hostile.lua: line 1: cannot rawset: table is read-only"},
    {"the library's metatable", "setmetatable(utf8, nil)",
     "hostile.lua: line 1: cannot change a protected metatable"},
    {"a binary chunk", "assert(load('\\27Lua\\x54\\0'))",
     "hostile.lua: line 1: attempt to load a binary chunk (mode is 't')"},
    {"an address through %p", "return string.format('%p', {})",
     "hostile.lua: line 1: invalid conversion '%p' to 'format'"},
    {"a yield across C",
     "function main()\n  table.sort({3, 1, 2}, function(a, b)\n    wait()\n    return a < b\n  "
     "end)\nend",
     "hostile.lua: line 3: wait cannot wait here, inside a library function's call"},
    {"a wait in a gsub callback", "function main()\n  return ('ab'):gsub('.', wait)\nend",
     "hostile.lua: line 2: wait cannot wait here, inside a library function's call"},
    {"a syntax error", "local x = \n\n", "hostile.lua: line 3: unexpected symbol near <eof>"},
    {"a run-time error", "local t = {}\nreturn t.a.b",
     "hostile.lua: line 2: attempt to index a nil value (field 'a')"},
};

// All cases share one host and run in table order, so damage that one case does to the shared
// state can show up in the cases after it.
TEST(ScriptSandbox, EachHostileScriptIsStoppedWithItsLineAndTheHostGoesOn) {
    std::unique_ptr<ScriptHost> host{new ScriptHost()};
    ASSERT_EQ(OpenScriptHost(host.get()), 0) << host->error;
    // The two cases that wait inside a library callback need this name. Without it, wait would be
    // nil to the script and they would fail with another message than the refusal they expect.
    ASSERT_EQ(
        SetScriptFunction(host.get(), SCRIPT_SHARED, "wait", Wait, NULL, 0, SCRIPT_FUNCTION_WAITS),
        0);
    int heavyCases = 0;
    for (const HostileCase& c : HOSTILE_CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunText(host.get(), "hostile.lua", c.text), c.line);
        // Checked after RunText has freed the script. Memory may still be high here, since garbage
        // can remain until a collection, but it must not have passed the limit.
        EXPECT_LE(host->memory, (size_t)SCRIPT_MEMORY_LIMIT);
        // A later script runs; after a case that left much behind, it makes a string of 24 MiB
        // (its buffer and the string hold 48): what the case held is free again.
        bool heavy = host->memory > SCRIPT_MEMORY_LIMIT / 4;
        // The size is worked out as 1024 bytes times 24 * 1024 copies, which is 25165824, the
        // number expected below. It is asked for only when more than a quarter of the limit is
        // still in use; otherwise a short print is enough to show that the host still runs
        // scripts.
        std::string out = Printed([&] {
            EXPECT_EQ(RunText(host.get(), "later.lua",
                              heavy ? "print(#string.rep(string.rep('y', 1024), 24 * 1024))"
                                    : "print('later')"),
                      "");
        });
        // The host puts the script's path before each printed line, so the prefix also shows that
        // the output came from the later script.
        EXPECT_EQ(out, heavy ? "later.lua: 25165824\n" : "later.lua: later\n");
        heavyCases += heavy;
        // Neither a handler stopped by an error nor one refused a wait may stay behind in the
        // host.
        EXPECT_EQ(CountScriptHandlers(host.get()), 0);
    }
    EXPECT_EQ(waitCalls, 0) << "a refused wait never reaches the engine";
    // Guards the test itself: if no case left memory behind, the large string above would never be
    // tried and the loop would pass without testing that memory comes back.
    EXPECT_GE(heavyCases, 3) << "the allocations and the recursion leave their memory behind";
    // The close needs the ScriptHost object, so it comes before the unique_ptr deletes it at the
    // end of the scope.
    CloseScriptHost(host.get());
}

// Two views of the environment are compared: pairs(_ENV) lists the names it holds itself, while
// _ENV[k] also finds the shared ones. A shared name that is absent prints a "missing" line, which
// breaks the exact comparison at the end.
TEST(ScriptSandbox, OnlyTheSandboxsGlobalsExist) {
    std::unique_ptr<ScriptHost> host{new ScriptHost()};
    ASSERT_EQ(OpenScriptHost(host.get()), 0);
    std::string out = Printed([&] {
        // getmetatable gives nil for a value with no metatable, so the three false results mean
        // that a metatable exists and is hidden by its __metatable field. In the last print, 2.25
        // is an exact tie and rounds to the even 2.2, then is padded to five characters.
        EXPECT_EQ(RunText(host.get(), "g.lua",
                          "local names = {}\n"
                          "for k in pairs(_ENV) do names[#names + 1] = k end\n"
                          "local shared = {'assert', 'error', 'ipairs', 'next', 'pairs', 'pcall',\n"
                          "  'xpcall', 'select', 'tonumber', 'tostring', 'type', 'rawequal',\n"
                          "  'rawget', 'rawset', 'rawlen', 'setmetatable', 'getmetatable',\n"
                          "  'string', 'table', 'math', 'utf8'}\n"
                          "for _, k in ipairs(shared) do\n"
                          "  if _ENV[k] == nil then print('missing', k) end\n"
                          "end\n"
                          "table.sort(names)\n"
                          "print(table.concat(names, ' '))\n"
                          "print(getmetatable(_ENV), getmetatable(string), getmetatable(''))\n"
                          "local libs = {}\n"
                          "for k in pairs(string) do libs[#libs + 1] = k end\n"
                          "print(#libs, string.dump, string.format('%5.1f|%s', 2.25, 'x'))"),
                  "");
    });
    // An environment holds its own print and load; string has its 16 functions less dump.
    EXPECT_EQ(out, "g.lua: load print\ng.lua: false\tfalse\tfalse\ng.lua: 16\tnil\t  2.2|x\n");
    CloseScriptHost(host.get());
}

// Standard Lua prints such values with their address, which differs from run to run and tells a
// script about the host's memory. Each way to text is tried: tostring, %s in string.format, and
// print.
TEST(ScriptSandbox, TablesAndFunctionsPrintWithoutAnAddress) {
    std::unique_ptr<ScriptHost> host{new ScriptHost()};
    ASSERT_EQ(OpenScriptHost(host.get()), 0);
    std::string out = Printed([&] {
        // A __name replaces the word for the type but must not bring the address back, while a
        // __tostring decides the whole text.
        EXPECT_EQ(RunText(host.get(), "t.lua",
                          "print(tostring({}), tostring(print), tostring(function() end))\n"
                          "print(string.format('%s %s', {}, string.rep))\n"
                          "print(setmetatable({}, {__name = 'Lamp'}), {}, print)\n"
                          "print(setmetatable({}, {__tostring = function() return 'lamp' end}))"),
                  "");
    });
    // print puts a tab between its arguments; the single space in the second line comes from the
    // format string.
    EXPECT_EQ(out, "t.lua: table\tfunction\tfunction\nt.lua: table function\n"
                   "t.lua: Lamp\ttable\tfunction\nt.lua: lamp\n");
    CloseScriptHost(host.get());
}

// Setting __mode in a metatable before setmetatable is refused, as a hostile case shows. Here the
// field is added afterwards, when setmetatable can no longer see it, so the table has to stay
// strong by other means.
TEST(ScriptSandbox, AModeAddedAfterSetmetatableMakesNoTableWeak) {
    std::unique_ptr<ScriptHost> host{new ScriptHost()};
    ASSERT_EQ(OpenScriptHost(host.get()), 0);
    // Nothing else refers to the table used as a key, nor to either table stored as a value. If
    // the mode took effect, a full collection would remove both entries and count would print 0.
    const char* text = "local mt = {}\n"
                       "cache = setmetatable({}, mt)\n"
                       "mt.__mode = 'kv'\n"
                       "cache[{}] = {}\n"
                       "cache[1] = {}\n"
                       "function count() local n = 0 for _ in pairs(cache) do n = n + 1 end\n"
                       "  print(n) end";
    // The steps are written out instead of calling RunText, which would free the script, and with
    // it the cache, before the collection could be tried.
    int script = 0;
    ASSERT_EQ(LoadScript(host.get(), "w.lua", text, strlen(text), &script), 0);
    ASSERT_EQ(RunScript(host.get(), script), 0) << host->error;
    // A full collection of the state, as it could come at any time on any platform.
    lua_gc(host->state, LUA_GCCOLLECT);
    int handler = 0;
    std::string out = Printed(
        [&] { EXPECT_EQ(StartScriptHandler(host.get(), script, "count", NULL, 0, &handler), 0); });
    // Both entries survived: the one under a table key and the one under the key 1.
    EXPECT_EQ(out, "w.lua: 2\n");
    CloseScriptHost(host.get());
}

// The script whose output must be the same in every process: the order pairs() visits string
// and number keys in, and random numbers.
const char* const ORDER_SCRIPT =
    "local t = {}\n"
    "for i = 1, 40 do t['key' .. i] = i end\n"
    "for _, n in ipairs({3, 1e9, -7, 2.5, 1 << 40, 0}) do t[n] = 'n' end\n"
    "t.name, t.x, t.y, t.on_enter = 1, 2, 3, 4\n"
    "local keys = {}\n"
    "for k in pairs(t) do keys[#keys + 1] = tostring(k) end\n"
    "print(table.concat(keys, ' '))\n"
    "print(math.random(1000), math.random(1000), math.random(), tostring({}))";

// Runs ORDER_SCRIPT and prints its lines to standard output, for the case below to read from two
// processes.
TEST(ScriptDeterminism, PrintsTheOrderOfPairsAndRandomNumbers) {
    std::unique_ptr<ScriptHost> host{new ScriptHost()};
    ASSERT_EQ(OpenScriptHost(host.get()), 0);
    std::string out =
        Printed([&] { EXPECT_EQ(RunText(host.get(), "order.lua", ORDER_SCRIPT), ""); });
    // Every key once: 40 named ones, 6 numbers, 4 fields.
    size_t first = out.find('\n');
    // The loop below runs up to first, so it must be a real position and not npos.
    ASSERT_NE(first, std::string::npos);
    // Words are counted as spaces plus one, which works because none of the keys contains a space.
    // The 50 keys and the path prefix make 51 words with 50 spaces between them.
    int keys = 1;
    for (size_t i = 0; i < first; i++)
        keys += out[i] == ' ';
    EXPECT_EQ(keys, 1 + 40 + 6 + 4) << out; // "order.lua:" is one word more
    // Printed took the lines away from standard output, so they are written again for the parent
    // process to read through its pipe.
    fputs(out.c_str(), stdout);
    fflush(stdout);
    CloseScriptHost(host.get());
}

// The lines a run of this executable, limited to the case above, prints from order.lua.
std::string OrderLinesOfAChild(void) {
    char self[4096] = "";
    // readlink does not end the text with a zero, so one byte is kept free for the terminator set
    // below.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    // This message, like the one for popen, holds no newline, so the caller's count of two lines
    // fails and shows it as the reason.
    if (length <= 0)
        return "no /proc/self/exe";
    self[length] = '\0';
    // The quotes keep a path with spaces as one word for the shell. The filter must follow the
    // names of the test above: if it matched nothing, no order.lua line would come back. It leaves
    // out the test that calls this function, so a child starts no children of its own.
    std::string command = std::string("'") + self +
                          "' --gtest_filter=ScriptDeterminism."
                          "PrintsTheOrderOfPairsAndRandomNumbers 2>&1";
    FILE* child = popen(command.c_str(), "r");
    if (child == NULL)
        return "popen failed";
    std::string lines;
    char line[4096];
    while (fgets(line, sizeof line, child) != NULL) {
        // The 11 characters are the length of the prefix "order.lua: ". gtest's own lines, which
        // hold things like run times that differ between runs, are dropped here.
        if (strncmp(line, "order.lua: ", 11) == 0)
            lines += line;
    }
    int status = pclose(child);
    if (status != 0)
        lines += "exit status " + std::to_string(status);
    return lines;
}

// Two runs in one process would share its address layout and anything seeded once at start.
// Separate children can differ in both, so a dependence on either can show up as a different order
// or different random numbers.
TEST(ScriptDeterminism, TwoProcessesPrintTheSameLines) {
    std::string first = OrderLinesOfAChild();
    std::string second = OrderLinesOfAChild();
    // The script prints twice, so two lines are expected. Without this check, two children that
    // both printed nothing would compare equal. Only first is counted, since the comparison below
    // holds second to the same text.
    ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 2) << first;
    EXPECT_EQ(first, second);
    // tostring({}) is the last argument of the second print, so it must stand between a tab and
    // the end of the line, with nothing after the word.
    EXPECT_NE(first.find("\ttable\n"), std::string::npos) << "tostring({}) has no address";
}

} // namespace
