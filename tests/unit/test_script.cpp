// The script host, frame by frame: error lines, engine functions and tables, handlers that wait
// and are resumed or ended, the instruction budget and math.random's state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "script.h"
#include "support.h"

namespace {

// What the test's engine functions saw and answer.
struct Engine {
    // Raised by Say and Hide but not by ObjectField, so a script that only reads an object's
    // fields leaves the count as it was.
    int calls = 0;
    int lastHandler = 0;
    // The id that was given when the function or field getter was registered: the tests use 3 for
    // say, 2 for the keeper's fields and 5 for hide, so the number tells which one ran last.
    int lastId = 0;
    std::vector<std::string> texts; // each call's first argument, or its items for a table
    // 0 means no failure is wanted. Otherwise the calls before this count succeed and the one that
    // reaches it fails, as does a later one, since Say compares with >=.
    int fail = 0;                   // the next call fails with this many calls seen
};

// say(text): records the text; with SCRIPT_FUNCTION_WAITS it makes the handler wait.
int Say(ScriptCall* call) {
    // The pointer handed over at registration comes back untyped in call->engine, so it must be
    // the test's Engine for this cast to hold.
    Engine* engine = (Engine*)call->engine;
    engine->calls++;
    engine->lastHandler = call->handler;
    engine->lastId = call->id;
    if (call->argc >= 1 && call->args[0].type == SCRIPT_STRING)
        engine->texts.push_back(call->args[0].text);
    // Items are numbered from 1, as in Lua, while the argument itself is counted from 0. Items
    // that are not strings are passed over without ending the loop, so the strings after them are
    // still recorded.
    if (call->argc >= 1 && call->args[0].type == SCRIPT_TABLE) {
        for (long long i = 1; i <= (long long)call->args[0].length; i++) {
            ScriptValue item = {};
            if (ScriptCallItem(call, 0, i, &item) == 0 && item.type == SCRIPT_STRING)
                engine->texts.push_back(item.text);
        }
    }
    // This check comes after the text is recorded, so a failing call still shows up in calls and
    // texts. The message carries no path or line: the host puts those in front of it.
    if (engine->fail != 0 && engine->calls >= engine->fail) {
        snprintf(call->error, sizeof call->error, "say failed on call %d", engine->calls);
        return 1;
    }
    // Reached only when the call succeeds; a failing call must end the handler, not suspend it.
    call->waits = 1;
    return 0;
}

// A getter of an object's fields: x is 40 plus the object's id, name its name; else nil.
int ObjectField(ScriptCall* call) {
    Engine* engine = (Engine*)call->engine;
    engine->lastId = call->id;
    // The key is the second argument; a key that is no string becomes "" and so matches neither
    // field.
    std::string key =
        call->argc >= 2 && call->args[1].type == SCRIPT_STRING ? call->args[1].text : "";
    // One result is announced before the key is looked at. For an unknown key its value is left as
    // the host prepared it, which the script reads as nil.
    call->resultc = 1;
    if (key == "x") {
        call->results[0].type = SCRIPT_INTEGER;
        // For the keeper, registered with id 2, this gives 40 + 2 = 42.
        call->results[0].integer = 40 + call->id;
    } else if (key == "name") {
        call->results[0].type = SCRIPT_STRING;
        call->results[0].text = "keeper";
    }
    return 0;
}

// hide(self): counts, and answers two results.
int Hide(ScriptCall* call) {
    Engine* engine = (Engine*)call->engine;
    engine->calls++;
    engine->lastId = call->id;
    call->resultc = 2;
    call->results[0].type = SCRIPT_BOOLEAN;
    // A boolean travels in the integer field. It is 1 only if the table alone was passed, which is
    // what the colon in self:hide() does.
    call->results[0].integer = call->argc == 1 && call->args[0].type == SCRIPT_TABLE;
    call->results[1].type = SCRIPT_NUMBER;
    call->results[1].number = 0.5;
    return 0;
}

// Starts a handler from inside a running one: refused.
int StartInside(ScriptCall* call) {
    int handler = 0;
    // The shared table has no function called "nothing", so the error that comes back shows which
    // check is made first: that a script is running, not that the name is missing.
    int err = StartScriptHandler(call->host, SCRIPT_SHARED, "nothing", NULL, 0, &handler);
    call->resultc = 1;
    call->results[0].type = SCRIPT_STRING;
    // The refusal is handed to the script as an ordinary string and the function still returns 0,
    // so the script goes on and can print it.
    call->results[0].text = err != 0 ? call->host->error : "started";
    return 0;
}

// Closes the host from inside a script's call: refused.
int CloseInside(ScriptCall* call) {
    CloseScriptHost(call->host);
    call->resultc = 1;
    call->results[0].type = SCRIPT_BOOLEAN;
    // Read after the close was asked for, so true means that the host kept its Lua state.
    call->results[0].integer = call->host->state != NULL;
    return 0;
}

// Gives each test its own open host and its own Engine, with say registered for all scripts under
// id 3. Load and RunText turn the host's return codes into a handle or an error line to compare,
// and Printed collects what scripts write.
class ScriptHostTest : public testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion here makes GoogleTest skip the test's body, so the tests can count on
        // an open host that has say.
        ASSERT_EQ(OpenScriptHost(host.get()), 0) << host->error;
        ASSERT_EQ(SetScriptFunction(host.get(), SCRIPT_SHARED, "say", Say, &engine, 3,
                                    SCRIPT_FUNCTION_WAITS),
                  0)
            << host->error;
    }
    // The host holds a pointer to the engine member, so it is closed here, before the fixture's
    // members are destroyed. Tests that close the host themselves come through here as well.
    void TearDown() override { CloseScriptHost(host.get()); }

    // Loads text as the script at path; its handle, or 0 with host->error.
    int Load(const char* path, const char* text) {
        int script = 0;
        // 0 can stand for failure because a loaded script's handle is never 0 in these tests; the
        // reason stays in host->error for the caller to print.
        if (LoadScript(host.get(), path, text, strlen(text), &script) != 0)
            return 0;
        return script;
    }
    // Loads and runs text; "" or the error line.
    std::string RunText(const char* path, const char* text) {
        int script = Load(path, text);
        // The order matters: when loading fails, RunScript is not called and cannot replace the
        // load error with one of its own.
        if (script == 0 || RunScript(host.get(), script) != 0)
            return host->error;
        return "";
    }
    // What fn printed on standard output.
    template <typename F> std::string Printed(F fn) {
        ConsoleCapture console;
        fn();
        fflush(stdout);
        // The capture is ended by hand in the next lines, so the guard object is told that it no
        // longer has one to end.
        console.capturing = false;
        std::string out = testing::internal::GetCapturedStdout();
        // The error output is thrown away, but it must still be fetched: GoogleTest allows one
        // capture of a stream at a time, and this call ends it so that the next Printed can start
        // another.
        testing::internal::GetCapturedStderr();
        return out;
    }

    std::unique_ptr<ScriptHost> host{new ScriptHost()};
    Engine engine;
};

// One script and the exact text expected in host->error, whether the fault is found while
// compiling or while running.
struct ErrorCase {
    const char* what;
    const char* path;
    const char* text;
    const char* line; // the error line
};

// Lua's own messages, placed on the script's path and line; the long path is longer than the 59
// bytes Lua keeps of a chunk's name.
const ErrorCase ERROR_CASES[] = {
    {"syntax error", "rooms/a.lua", "local x = 1\nx = = 2\n",
     "rooms/a.lua: line 2: unexpected symbol near '='"},
    {"unfinished function", "a.lua", "function f()\n  return 1\n",
     "a.lua: line 3: 'end' expected (to close 'function' at line 1) near <eof>"},
    {"index of nil", "a.lua", "local t = nil\n\nprint(t.x)\n",
     "a.lua: line 3: attempt to index a nil value (local 't')"},
    {"call of a missing global", "a.lua", "\nfoo()\n",
     "a.lua: line 2: attempt to call a nil value (global 'foo')"},
    {"error with a message", "a.lua", "local x = 1\nlocal y = 2\nerror(\"boom\")\n",
     "a.lua: line 3: boom"},
    {"error without a place", "a.lua", "\nerror(\"bare\", 0)\n", "a.lua: line 2: bare"},
    {"error with a table", "a.lua", "error({})\n",
     "a.lua: line 1: (error object is a table value)"},
    {"error with a number", "a.lua", "\n\nerror(42)\n", "a.lua: line 3: 42"},
    {"error in a function", "a.lua", "local function f(n)\n  return n.x\nend\nf(3)\n",
     "a.lua: line 2: attempt to index a number value (local 'n')"},
    {"error named by its caller", "a.lua", "local function f()\n  error(\"up\", 2)\nend\nf()\n",
     "a.lua: line 4: up"},
    {"long path", "rooms/the/far/north/of/the/adventure/where/nobody/goes/tower.lua",
     "\nerror(\"far\")\n",
     "rooms/the/far/north/of/the/adventure/where/nobody/goes/tower.lua: line 2: far"},
    {"long path, syntax error", "rooms/the/far/north/of/the/adventure/where/nobody/goes/tower.lua",
     "x = }\n",
     "rooms/the/far/north/of/the/adventure/where/nobody/goes/tower.lua: line 1: unexpected "
     "symbol near '}'"},
    {"a binary chunk", "a.lua", "\x1bLua\x54",
     "a.lua: attempt to load a binary chunk (mode is 't')"},
};

TEST_F(ScriptHostTest, EachErrorIsOneLineWithThePathAndLine) {
    // The cases share one host, so each also shows that the failed script before it left the host
    // fit to load and run another. Where Lua gives no position, as in error("bare", 0), the line
    // in the result is added by the host.
    for (const ErrorCase& c : ERROR_CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunText(c.path, c.text), c.line);
    }
}

TEST_F(ScriptHostTest, ASyntaxErrorIsALoadErrorAndARunTimeErrorARunError) {
    int script = 0;
    // 7 is the length of the text in bytes. The handle must stay 0, since nothing was loaded.
    EXPECT_EQ(LoadScript(host.get(), "s.lua", "x = = 1", 7, &script), 1);
    EXPECT_EQ(script, 0);
    // Reading an undefined global is valid Lua and gives nil, so the text compiles; only the
    // addition fails, once the script runs.
    int loaded = Load("r.lua", "x = y + 1");
    ASSERT_NE(loaded, 0) << "a run-time error is no load error";
    EXPECT_EQ(RunScript(host.get(), loaded), 1);
    EXPECT_EQ(std::string(host->error),
              "r.lua: line 1: attempt to perform arithmetic on a nil value (global 'y')");
}

TEST_F(ScriptHostTest, PrintWritesOneLineWithThePathThroughTostring) {
    std::string out = Printed([&] {
        EXPECT_EQ(RunText("rooms/hall.lua", "print(\"a\", 1, 2.5, nil, true, {}, print)\nprint()"),
                  "");
    });
    // Tables and functions are printed as their bare type name, without the address that plain Lua
    // adds, so the output is the same from run to run. An empty print still writes the path, the
    // colon and a space.
    EXPECT_EQ(out, "rooms/hall.lua: a\t1\t2.5\tnil\ttrue\ttable\tfunction\nrooms/hall.lua: \n");
}

TEST_F(ScriptHostTest, EachScriptHasItsOwnGlobalsOverTheSharedOnes) {
    ScriptValue shared = {};
    shared.type = SCRIPT_STRING;
    shared.text = "everyone";
    ASSERT_EQ(SetScriptValue(host.get(), SCRIPT_SHARED, "motto", &shared), 0);
    std::string out = Printed([&] {
        // Assigning motto makes a global of a.lua's own that hides the shared one from this script
        // only; b.lua below still reads "everyone" and finds no x.
        EXPECT_EQ(RunText("a.lua", "x = 1\nmotto = 'mine'\nprint(x, motto)"), "");
        EXPECT_EQ(RunText("b.lua", "print(x, motto, type(say))"), "");
    });
    EXPECT_EQ(out, "a.lua: 1\tmine\nb.lua: nil\teveryone\tfunction\n");
}

TEST_F(ScriptHostTest, LoadCompilesTextInTheScriptsEnvironment) {
    std::string out = Printed([&] {
        // f sees a.lua's own y, so it gives 5 * 2 = 10, while g is handed a table of its own and
        // gives 7. The mode 'b' passed for g, which in plain Lua would refuse text, changes
        // nothing here.
        EXPECT_EQ(RunText("a.lua", "y = 5\n"
                                   "local f = load('return y * 2')\n"
                                   "print(f())\n"
                                   "local g = load('return y', 'other', 'b', {y = 7})\n"
                                   "print(g())\n"
                                   "print(load('x = = 1'))\n"
                                   "print(load('\\27Lua'))"),
                  "");
    });
    // A failed load hands nil and a message back to the script instead of stopping it. That
    // message keeps Lua's own form, "a.lua:1:", because it does not pass through the host's error
    // line.
    EXPECT_EQ(out, "a.lua: 10\na.lua: 7\na.lua: nil\ta.lua:1: unexpected symbol near '='\n"
                   "a.lua: nil\tattempt to load a binary chunk (mode is 't')\n");
    // Plain Lua also accepts a function that supplies the text in pieces; here load takes a string
    // only.
    EXPECT_EQ(RunText("b.lua", "load(function() return nil end)"),
              "b.lua: line 1: bad argument #1 to 'load' (string expected, got function)");
}

TEST_F(ScriptHostTest, AHandlerWaitsTwiceAndGetsTheValuesItIsResumedWith) {
    int script = Load("rooms/hall.lua", "function room_talk(who, times)\n"
                                        "  local a = say('first ' .. who)\n"
                                        "  local b, c = say('second')\n"
                                        "  print(who, times, a, b, c)\n"
                                        "end\n");
    ASSERT_NE(script, 0) << host->error;
    ASSERT_EQ(RunScript(host.get(), script), 0) << host->error;
    EXPECT_EQ(engine.calls, 0) << "the top level only defines the handler";

    // Frame 1: the handler starts and waits in its first say.
    ScriptValue args[2] = {};
    args[0].type = SCRIPT_STRING;
    args[0].text = "keeper";
    args[1].type = SCRIPT_INTEGER;
    args[1].integer = 3;
    int handler = 0;
    // Starting returns 0 as soon as the handler waits, not just when it has finished, so the state
    // has to be asked for separately.
    ASSERT_EQ(StartScriptHandler(host.get(), script, "room_talk", args, 2, &handler), 0)
        << host->error;
    EXPECT_NE(handler, 0);
    EXPECT_EQ(ScriptHandlerState(host.get(), handler), SCRIPT_HANDLER_WAITING);
    EXPECT_EQ(CountScriptHandlers(host.get()), 1);
    EXPECT_EQ(engine.calls, 1);
    // The engine function is told the same handle that the start returns. That is how an engine
    // can know which handler to resume later, as the call happens before the start returns.
    EXPECT_EQ(engine.lastHandler, handler);
    EXPECT_EQ(engine.lastId, 3);

    // Frame 2: nothing resumes it; it waits on.
    EXPECT_EQ(ScriptHandlerState(host.get(), handler), SCRIPT_HANDLER_WAITING);

    // Frame 3: resumed with 2, it waits in the second say.
    ScriptValue two = {};
    two.type = SCRIPT_INTEGER;
    two.integer = 2;
    // The values passed to a resume become the results of the say that was waiting, so a is now 2
    // in the script.
    ASSERT_EQ(ResumeScriptHandler(host.get(), handler, &two, 1), 0) << host->error;
    EXPECT_EQ(ScriptHandlerState(host.get(), handler), SCRIPT_HANDLER_WAITING);
    EXPECT_EQ(engine.calls, 2);

    // Frame 4: resumed with two values, it prints and ends.
    ScriptValue last[2] = {};
    last[0].type = SCRIPT_STRING;
    last[0].text = "no";
    last[1].type = SCRIPT_BOOLEAN;
    last[1].integer = 1;
    // The assertion sits in a lambda, so a failure leaves only the lambda; the output is still
    // collected and compared.
    std::string out = Printed(
        [&] { ASSERT_EQ(ResumeScriptHandler(host.get(), handler, last, 2), 0) << host->error; });
    EXPECT_EQ(out, "rooms/hall.lua: keeper\t3\t2\tno\ttrue\n");
    // An ended handler no longer counts as alive, yet its handle can still be asked about.
    EXPECT_EQ(ScriptHandlerState(host.get(), handler), SCRIPT_HANDLER_ENDED);
    EXPECT_EQ(CountScriptHandlers(host.get()), 0);
    EXPECT_EQ(engine.texts, (std::vector<std::string>{"first keeper", "second"}));
}

TEST_F(ScriptHostTest, AWaitingHandlerEndedFromOutsideRunsNoFurther) {
    int script = Load("a.lua", "function f() say('one') print('after one') end\n"
                               "function g() say('two') print('after two') end");
    ASSERT_EQ(RunScript(host.get(), script), 0) << host->error;
    int first = 0;
    int second = 0;
    ASSERT_EQ(StartScriptHandler(host.get(), script, "f", NULL, 0, &first), 0);
    ASSERT_EQ(StartScriptHandler(host.get(), script, "g", NULL, 0, &second), 0);
    EXPECT_EQ(CountScriptHandlers(host.get()), 2);

    EndScriptHandler(host.get(), first);
    EXPECT_EQ(ScriptHandlerState(host.get(), first), SCRIPT_HANDLER_ENDED);
    EXPECT_EQ(ScriptHandlerState(host.get(), second), SCRIPT_HANDLER_WAITING);
    // Resuming an ended handler is refused with an error, not ignored. The line begins with
    // "scripts:" and not with a script's path, since no script was running.
    EXPECT_EQ(ResumeScriptHandler(host.get(), first, NULL, 0), 1);
    EXPECT_EQ(std::string(host->error),
              "scripts: handler " + std::to_string(first) + " is not waiting");

    // The first handler has already ended, so this call meets one ended and one waiting handler.
    EndScriptHandlers(host.get());
    EXPECT_EQ(ScriptHandlerState(host.get(), second), SCRIPT_HANDLER_ENDED);
    EXPECT_EQ(CountScriptHandlers(host.get()), 0);
    std::string out = Printed([&] { EXPECT_EQ(RunText("b.lua", "print('later')"), ""); });
    EXPECT_EQ(out, "b.lua: later\n") << "nothing of the ended handlers ran";
}

TEST_F(ScriptHostTest, ARunTimeErrorAfterAResumeEndsTheHandlerWithItsLine) {
    int script = Load("quest.lua", "function ask()\n"
                                   "  local n = say('how many?')\n"
                                   "  return n + 1\n"
                                   "end");
    ASSERT_EQ(RunScript(host.get(), script), 0);
    int handler = 0;
    ASSERT_EQ(StartScriptHandler(host.get(), script, "ask", NULL, 0, &handler), 0);
    // Resumed without values, so say returns nothing and n is nil. The wait itself is fine; the
    // addition on the next line of the script fails, and the resume reports it.
    EXPECT_EQ(ResumeScriptHandler(host.get(), handler, NULL, 0), 1);
    EXPECT_EQ(std::string(host->error),
              "quest.lua: line 3: attempt to perform arithmetic on a nil value (local 'n')");
    EXPECT_EQ(ScriptHandlerState(host.get(), handler), SCRIPT_HANDLER_ENDED);
}

TEST_F(ScriptHostTest, AnEngineFunctionsErrorStopsTheScriptAtItsLine) {
    // The first say, made during the start, succeeds and waits. The second is made during the
    // resume, so it is the resume that returns the error.
    engine.fail = 2;
    int script = Load("a.lua", "function f()\n  say('one')\n  say('two')\nend");
    ASSERT_EQ(RunScript(host.get(), script), 0);
    int handler = 0;
    ASSERT_EQ(StartScriptHandler(host.get(), script, "f", NULL, 0, &handler), 0);
    EXPECT_EQ(ResumeScriptHandler(host.get(), handler, NULL, 0), 1);
    EXPECT_EQ(std::string(host->error), "a.lua: line 3: say failed on call 2");
}

TEST_F(ScriptHostTest, WaitingIsRefusedInTheTopLevelAndInsideLibraryCalls) {
    // A script's top level is run by RunScript and has no handler that could be resumed, so a wait
    // has nothing to suspend.
    EXPECT_EQ(RunText("top.lua", "\nsay('hello')"),
              "top.lua: line 2: say cannot wait in a script's top level");
    int script = Load("sort.lua", "function f()\n"
                                  "  local t = {3, 1, 2}\n"
                                  "  table.sort(t, function(a, b)\n"
                                  "    say('compare')\n"
                                  "    return a < b\n"
                                  "  end)\n"
                                  "end\n"
                                  "function g() return tostring(setmetatable({}, {__tostring =\n"
                                  "  function() say('x') return 'x' end})) end\n"
                                  "function h() local ok, v = pcall(say, 'in pcall') return v end");
    ASSERT_EQ(RunScript(host.get(), script), 0);
    int handler = 0;
    // table.sort is a C function that calls back into Lua, and a coroutine cannot be suspended
    // across such a call. The __tostring function in g is reached from tostring in the same way.
    EXPECT_EQ(StartScriptHandler(host.get(), script, "f", NULL, 0, &handler), 1);
    EXPECT_EQ(std::string(host->error),
              "sort.lua: line 4: say cannot wait here, inside a library function's call");
    EXPECT_EQ(StartScriptHandler(host.get(), script, "g", NULL, 0, &handler), 1);
    EXPECT_EQ(std::string(host->error),
              "sort.lua: line 9: say cannot wait here, inside a library function's call");
    // Still 0 after three refusals: the host checks whether waiting is possible before it calls
    // Say, so the engine has nothing to undo.
    EXPECT_EQ(engine.calls, 0) << "a refused wait never reaches the engine";
    EXPECT_EQ(CountScriptHandlers(host.get()), 0);
    // pcall lets a handler wait.
    ASSERT_EQ(StartScriptHandler(host.get(), script, "h", NULL, 0, &handler), 0) << host->error;
    EXPECT_EQ(ScriptHandlerState(host.get(), handler), SCRIPT_HANDLER_WAITING);
}

TEST_F(ScriptHostTest, TablesOfTheEngineHaveLiveFieldsMethodsAndHandlers) {
    int keeper = 0;
    ASSERT_EQ(NewScriptTable(host.get(), "keeper", 0, &keeper), 0);
    // The getter is asked at each read, so scripts see the engine's current value and not a stored
    // copy.
    ASSERT_EQ(SetScriptFields(host.get(), keeper, ObjectField, &engine, 2), 0);
    ASSERT_EQ(SetScriptFunction(host.get(), keeper, "hide", Hide, &engine, 5, 0), 0);
    int script = Load("hall.lua", "function keeper:on_interact(n)\n"
                                  "  print(self == keeper, n, self.x, self.name, self.y)\n"
                                  "  print(self:hide())\n"
                                  "end\n"
                                  "keeper.note = 'mine'\n");
    ASSERT_NE(script, 0);
    ScriptValue table = {};
    table.type = SCRIPT_TABLE;
    table.table = keeper;
    // The table is put into this script's globals after loading and before running. It must be
    // there by then, because running the top level executes function keeper:on_interact, which
    // stores into it.
    ASSERT_EQ(SetScriptValue(host.get(), script, "keeper", &table), 0);
    ASSERT_EQ(RunScript(host.get(), script), 0) << host->error;
    // One function is found by two routes: directly on the engine's table, and by a dotted path
    // from the script's globals. A value that is no function, or a path whose first part is
    // missing, gives false rather than an error.
    EXPECT_TRUE(ScriptHasFunction(host.get(), keeper, "on_interact"));
    EXPECT_TRUE(ScriptHasFunction(host.get(), script, "keeper.on_interact"));
    EXPECT_FALSE(ScriptHasFunction(host.get(), script, "keeper.note"));
    EXPECT_FALSE(ScriptHasFunction(host.get(), keeper, "on_touch"));
    EXPECT_FALSE(ScriptHasFunction(host.get(), script, "room.on_enter"));

    // The colon in the script's definition adds a hidden first parameter, self, so the table
    // itself must be passed before the 9.
    ScriptValue args[2] = {table, {}};
    args[1].type = SCRIPT_INTEGER;
    args[1].integer = 9;
    int handler = 0;
    std::string out = Printed([&] {
        EXPECT_EQ(StartScriptHandler(host.get(), keeper, "on_interact", args, 2, &handler), 0)
            << host->error;
    });
    EXPECT_EQ(out, "hall.lua: true\t9\t42\tkeeper\tnil\nhall.lua: true\t0.5\n");
    // The field reads of x, name and y went through ObjectField, which does not count; only hide
    // did. It also ran last, which is why lastId is 5 and no longer 2.
    EXPECT_EQ(engine.calls, 1);
    EXPECT_EQ(engine.lastId, 5);
    EXPECT_EQ(RunText("other.lua", "assert(keeper == nil)"), "")
        << "another script does not see this script's keeper";
}

TEST_F(ScriptHostTest, AReadOnlyTableRefusesScriptsWrites) {
    int player = 0;
    ASSERT_EQ(NewScriptTable(host.get(), "player", SCRIPT_TABLE_READ_ONLY, &player), 0);
    ScriptValue facing = {};
    facing.type = SCRIPT_STRING;
    facing.text = "up";
    // Read-only binds scripts, not the engine: this write from outside succeeds on the same table.
    ASSERT_EQ(SetScriptValue(host.get(), player, "facing", &facing), 0);
    ScriptValue table = {};
    table.type = SCRIPT_TABLE;
    table.table = player;
    ASSERT_EQ(SetScriptValue(host.get(), SCRIPT_SHARED, "player", &table), 0);
    std::string out = Printed([&] {
        // Reading and pairs both work, so only the assignment on the third line stops the script.
        // What was printed before it is kept.
        EXPECT_EQ(RunText("a.lua", "print(player.facing)\nfor k, v in pairs(player) do print(k, v) "
                                   "end\nplayer.facing = 'down'"),
                  "a.lua: line 3: cannot set 'facing': player is read-only");
    });
    EXPECT_EQ(out, "a.lua: up\na.lua: facing\tup\n");
    // In plain Lua rawset bypasses metatables and would get around the protection, so the host has
    // to refuse it separately.
    EXPECT_EQ(RunText("b.lua", "rawset(player, 'x', 1)"),
              "b.lua: line 1: cannot rawset: player is read-only");
}

TEST_F(ScriptHostTest, AnEngineFunctionCannotStartAHandlerWhileOneRuns) {
    ASSERT_EQ(SetScriptFunction(host.get(), SCRIPT_SHARED, "start", StartInside, &engine, 0, 0), 0);
    // A script's top level counts as running too, so the refusal does not depend on a handler
    // being alive.
    std::string out = Printed([&] { EXPECT_EQ(RunText("a.lua", "print(start())"), ""); });
    EXPECT_EQ(out, "a.lua: scripts: a script is running already\n");
}

TEST_F(ScriptHostTest, ClosingEndsEveryHandlerAndTheHostOpensAgain) {
    ASSERT_EQ(SetScriptFunction(host.get(), SCRIPT_SHARED, "close", CloseInside, &engine, 0, 0), 0);
    std::string out = Printed([&] { EXPECT_EQ(RunText("a.lua", "print(close())"), ""); });
    EXPECT_EQ(out, "a.lua: true\n") << "the host stays open while a script runs";
    int script = Load("b.lua", "function f() say('wait') print('never') end");
    ASSERT_EQ(RunScript(host.get(), script), 0);
    int handler = 0;
    ASSERT_EQ(StartScriptHandler(host.get(), script, "f", NULL, 0, &handler), 0);
    // Closes with a handler still waiting; it is ended and not resumed, so its print never runs.
    CloseScriptHost(host.get());
    EXPECT_EQ(host->state, nullptr);
    EXPECT_EQ(host->memory, 0u);
    EXPECT_EQ(CountScriptHandlers(host.get()), 0);
    // An old handle can still be asked about on a closed host, and reads as ended.
    EXPECT_EQ(ScriptHandlerState(host.get(), handler), SCRIPT_HANDLER_ENDED);
    ASSERT_EQ(OpenScriptHost(host.get()), 0);
    // SetUp registered say in the state that was closed. Opening again starts from nothing, so
    // whoever reopens a host must register its functions anew.
    out = Printed([&] { EXPECT_EQ(RunText("c.lua", "print(say)"), ""); });
    EXPECT_EQ(out, "c.lua: nil\n") << "a host opened again holds none of the old functions";
}

TEST_F(ScriptHostTest, TableArgumentsAreReadItemByItem) {
    int script = Load("a.lua", "function f() say({'yes', 'no', 3, 'maybe'}) end");
    ASSERT_EQ(RunScript(host.get(), script), 0);
    int handler = 0;
    ASSERT_EQ(StartScriptHandler(host.get(), script, "f", NULL, 0, &handler), 0);
    // The 3 is an integer and is skipped by Say, but the loop goes on by the table's length of 4
    // and still reaches "maybe".
    EXPECT_EQ(engine.texts, (std::vector<std::string>{"yes", "no", "maybe"}));
}

TEST_F(ScriptHostTest, NoMoreHandlersThanTheSlotsAndTheSlotsComeBack) {
    int script = Load("a.lua", "function f() say('wait') end");
    ASSERT_EQ(RunScript(host.get(), script), 0);
    int extra = 0;
    // A start that finds no function must not use up a slot: the loop below can still start
    // SCRIPT_MAX_HANDLERS handlers.
    EXPECT_EQ(StartScriptHandler(host.get(), script, "missing", NULL, 0, &extra), 1);
    EXPECT_EQ(std::string(host->error), "a.lua: no function missing");
    std::vector<int> handlers;
    for (int i = 0; i < SCRIPT_MAX_HANDLERS; i++) {
        int handler = 0;
        ASSERT_EQ(StartScriptHandler(host.get(), script, "f", NULL, 0, &handler), 0);
        handlers.push_back(handler);
    }
    EXPECT_EQ(StartScriptHandler(host.get(), script, "f", NULL, 0, &extra), 1);
    EXPECT_EQ(std::string(host->error), "a.lua: more than 32 handlers are alive");
    // Frees exactly one slot, which the next start takes.
    EndScriptHandler(host.get(), handlers[7]);
    EXPECT_EQ(StartScriptHandler(host.get(), script, "f", NULL, 0, &extra), 0);
    // If the freed slot's handle were reused, the engine's old handle would suddenly refer to the
    // new handler and could resume or end it by mistake.
    EXPECT_NE(extra, handlers[7]) << "a handle is never given twice";
    EXPECT_EQ(ScriptHandlerState(host.get(), handlers[7]), SCRIPT_HANDLER_ENDED);
}

// A handler that runs n empty loop iterations (one instruction each) and a few more.
const char* const SPIN = "function spin(n) for i = 1, n do end end\n"
                         "function twice(n) spin(n) say('rest') spin(n) end";

TEST_F(ScriptHostTest, TheBudgetIsTenMillionInstructionsBetweenWaits) {
    int script = Load("spin.lua", SPIN);
    ASSERT_EQ(RunScript(host.get(), script), 0);
    ScriptValue n = {};
    n.type = SCRIPT_INTEGER;
    int handler = 0;
    // The margin of 100 on either side of the limit covers the few instructions around the loop:
    // 9,999,900 iterations stay within the budget and 10,000,100 exceed it.
    n.integer = SCRIPT_INSTRUCTION_LIMIT - 100;
    EXPECT_EQ(StartScriptHandler(host.get(), script, "spin", &n, 1, &handler), 0) << host->error;
    n.integer = SCRIPT_INSTRUCTION_LIMIT + 100;
    EXPECT_EQ(StartScriptHandler(host.get(), script, "spin", &n, 1, &handler), 1);
    EXPECT_EQ(std::string(host->error),
              "spin.lua: line 1: ran more than 10000000 instructions without waiting");
    // 6 million before and after a wait: each resume has its own budget.
    n.integer = 6000000;
    // The two loops together run 12 million iterations, more than one budget allows, so the
    // handler can finish only if the count starts again when it is resumed.
    ASSERT_EQ(StartScriptHandler(host.get(), script, "twice", &n, 1, &handler), 0) << host->error;
    EXPECT_EQ(ResumeScriptHandler(host.get(), handler, NULL, 0), 0) << host->error;
    EXPECT_EQ(ScriptHandlerState(host.get(), handler), SCRIPT_HANDLER_ENDED);
}

TEST_F(ScriptHostTest, TheRandomStateIsReadAndSetAsXoshiroWords) {
    // xoshiro256** from {1, 2, 3, 4}: the result is rotl(2 * 5, 7) * 9 = 11520, and the state
    // becomes {1 ^ (4 ^ 2), 2 ^ (3 ^ 1), (3 ^ 1) ^ (2 << 17), rotl(4 ^ 2, 45)}.
    ScriptRandomState state = {{1, 2, 3, 4}};
    ASSERT_EQ(SetScriptRandomState(host.get(), &state), 0) << host->error;
    // math.random(0) returns the generator's whole 64-bit result as an integer, so it can be
    // compared exactly: rotl(10, 7) is 1280, and 1280 * 9 = 11520.
    std::string out = Printed([&] { EXPECT_EQ(RunText("a.lua", "print(math.random(0))"), ""); });
    EXPECT_EQ(out, "a.lua: 11520\n");
    ScriptRandomState after = {};
    ASSERT_EQ(GetScriptRandomState(host.get(), &after), 0);
    // 4 ^ 2 is 6 and 3 ^ 1 is 2, so the words are 1 ^ 6 = 7, 2 ^ 2 = 0, 2 ^ 262144 = 262146, and 6
    // rotated left by 45, which loses no bits off the top.
    EXPECT_EQ(after.words[0], 7u);
    EXPECT_EQ(after.words[1], 0u);
    EXPECT_EQ(after.words[2], 262146u);
    EXPECT_EQ(after.words[3], 6ull << 45);
}

TEST_F(ScriptHostTest, RandomNumbersStartTheSameInEveryHostAndRestoreWithTheirState) {
    const char* draw = "print(math.random(1000000), math.random(1000000), math.random())";
    std::string first = Printed([&] { EXPECT_EQ(RunText("a.lua", draw), ""); });
    ScriptHost* other = new ScriptHost();
    ASSERT_EQ(OpenScriptHost(other), 0);
    int script = 0;
    // The same path is used as for the first host because print writes it at the start of the
    // line, and the two outputs are compared whole.
    ASSERT_EQ(LoadScript(other, "a.lua", draw, strlen(draw), &script), 0);
    std::string again = Printed([&] { EXPECT_EQ(RunScript(other, script), 0); });
    CloseScriptHost(other);
    delete other;
    EXPECT_EQ(first, again) << "math.random starts from a constant seed";

    ScriptRandomState saved = {};
    // Saved after the first draws, so next continues the sequence from here. Setting the state
    // back makes replay repeat next, not first.
    ASSERT_EQ(GetScriptRandomState(host.get(), &saved), 0);
    std::string next = Printed([&] { EXPECT_EQ(RunText("a.lua", draw), ""); });
    ASSERT_EQ(SetScriptRandomState(host.get(), &saved), 0);
    std::string replay = Printed([&] { EXPECT_EQ(RunText("a.lua", draw), ""); });
    EXPECT_EQ(next, replay);
    EXPECT_NE(next, first);
    // Without an argument, newer Lua versions pick a seed that differs from run to run. Requiring
    // a number keeps the draws repeatable.
    EXPECT_EQ(RunText("b.lua", "math.randomseed()"),
              "b.lua: line 1: bad argument #1 to 'randomseed' (number expected, got no value)");
}

TEST(ScriptHostClosed, RefusesWithAnErrorLine) {
    std::unique_ptr<ScriptHost> host{new ScriptHost()};
    int script = 0;
    // This host was created but never opened, so the refusal must work without a Lua state.
    EXPECT_EQ(LoadScript(host.get(), "a.lua", "x = 1", 5, &script), 1);
    EXPECT_EQ(std::string(host->error), "scripts: the script host is not open");
    ASSERT_EQ(OpenScriptHost(host.get()), 0);
    CloseScriptHost(host.get());
    // The host has been opened and closed again, and 2 is not a handle it gave out here. Both
    // calls must answer from the closed host alone: an error for the run, and ended for the
    // handler.
    EXPECT_EQ(RunScript(host.get(), 2), 1);
    EXPECT_EQ(ScriptHandlerState(host.get(), 2), SCRIPT_HANDLER_ENDED);
}

} // namespace
