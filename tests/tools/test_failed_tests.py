"""tools/failed-tests.py on the log of a real ctest run: a small CMake project whose tests print
what the project's runners print when they fail is run in a temporary folder, and what the script
repeats of it is checked."""
import os
import subprocess
import sys
import tempfile

from harness import run_cases

SCRIPT = sys.argv[1]
LONG = "x" * 450
# Each test prints its file and fails; "passes" passes and "slow" outlives its timeout.
OUTPUTS = {
    "gtest": """Running main() from ./googletest/src/gtest_main.cc
[==========] Running 2 tests from 1 test suite.
[ RUN      ] Frames/Walk.Start
[       OK ] Frames/Walk.Start (0 ms)
[ RUN      ] Frames/Walk.Arrival
/src/tests/unit/test_walk.cpp:259: Failure
Expected equality of these values:
  got.problem
    Which is: "12 pixels differ from meadow.png, the first at (3, 4)"
  ""
meadow
[  FAILED  ] Frames/Walk.Arrival (0 ms)
[----------] 2 tests from Frames (0 ms total)

[==========] 2 tests from 1 test suite ran. (0 ms total)
[  PASSED  ] 1 test.
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Frames/Walk.Arrival

 1 FAILED TEST
""",
    "tap": """TAP version 13
# Subtest: golden frames
    # Subtest: first_frame matches
    not ok 1 - first_frame matches
      ---
      duration_ms: 17.2
      location: '/src/tests/web/test_frames.mjs:76:5'
      failureType: 'testCodeFailure'
      error: |-
        12 pixels differ from first_frame.png
      code: 'ERR_ASSERTION'
      name: 'AssertionError'
      ...
    1..1
not ok 1 - golden frames
  ---
  ...
# fail 1
""",
    "harness": f"""[  PASSED ] case one (1.0 s)
[  FAILED ] case two (2.5 s): AssertionError: {LONG}
[  PASSED ] case three (0.4 s)
1 passed, 1 failed
""",
    # A sanitizer's report at exit, after every case passed, belongs to no case.
    "leak": """[==========] Running 1 test from 1 test suite.
[ RUN      ] Reload.HundredReloads
[       OK ] Reload.HundredReloads (5 ms)
[==========] 1 test from 1 test suite ran. (5 ms total)
[  PASSED  ] 1 test.

=================================================================
==4242==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 64 byte(s) in 1 object(s) allocated from:
    #0 0x7f3a in malloc
    #1 0x55d1 in LoadImage src/utils.cpp:22

SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 allocation(s).
""",
    "chatter": "one\ntwo\nthree\nfour\nfive\n",
    "silent": "",
}
PROJECT = """cmake_minimum_required(VERSION 3.10)
project(failing NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "echo all good")
foreach(name gtest leak tap harness chatter silent)
  add_test(NAME ${name} COMMAND sh -c "cat '${CMAKE_CURRENT_SOURCE_DIR}/${name}.txt'; exit 1")
endforeach()
add_test(NAME missing COMMAND /nonexistent/command)
add_test(NAME slow COMMAND sh -c "echo waiting; sleep 5")
set_tests_properties(slow PROPERTIES TIMEOUT 1)
"""


def ctest(build, *args):
    return subprocess.run(["ctest", *args], cwd=build, capture_output=True, text=True, timeout=60)


def script(*args):
    r = subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True,
                       timeout=60)
    return r.returncode, r.stdout.splitlines()


def project(root):
    """A configured build folder of PROJECT in the folder root."""
    with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as f:
        f.write(PROJECT)
    for name, text in OUTPUTS.items():
        with open(os.path.join(root, f"{name}.txt"), "w", encoding="utf-8") as f:
            f.write(text)
    build = os.path.join(root, "b")
    subprocess.run(["cmake", "-S", root, "-B", build], check=True, capture_output=True,
                   timeout=120)
    return build


def said_by_test(out):
    """{test: (what follows its name on its own line, [its indented lines])}."""
    by_test = {}
    current = None
    for line in out:
        if line.startswith("  "):
            by_test[current][1].append(line[2:])
        else:
            current, _, took = line.partition(":")
            by_test[current] = (took.strip(), [])
    return by_test


def every_failed_test_with_why_it_failed(root):
    build = project(root)
    assert ctest(build, "-j", "2").returncode != 0
    code, out = script(build)
    assert code == 0, out
    assert out[0] == "Why the 8 failed test(s) failed, from each one's output:", out
    by_test = said_by_test(out[1:])
    assert sorted(by_test) == ["chatter", "gtest", "harness", "leak", "missing", "silent",
                               "slow", "tap"], by_test
    # GoogleTest: the cases that failed, then each one's failure and its message under its case,
    # not the summary after them.
    assert by_test["gtest"][1] == [
        "GoogleTest's failed cases (1): Frames/Walk.Arrival",
        "[ RUN      ] Frames/Walk.Arrival", "/src/tests/unit/test_walk.cpp:259: Failure",
        "Expected equality of these values:",
        "  got.problem",
        '    Which is: "12 pixels differ from meadow.png, the first at (3, 4)"', '  ""',
        "meadow"], by_test["gtest"]
    assert by_test["leak"][1] == [
        "==4242==ERROR: LeakSanitizer: detected memory leaks",
        "Direct leak of 64 byte(s) in 1 object(s) allocated from:", "    #0 0x7f3a in malloc",
        "    #1 0x55d1 in LoadImage src/utils.cpp:22",
        "SUMMARY: AddressSanitizer: 64 byte(s) leaked in 1 allocation(s)."], by_test["leak"]
    # node's TAP: the failed test and the message under its error, then the suite around it.
    tap = by_test["tap"][1]
    assert tap[0] == "    not ok 1 - first_frame matches", tap
    assert "        12 pixels differ from first_frame.png" in tap, tap
    assert tap[-2:] == ["not ok 1 - golden frames", "  ---"], tap
    # The case runner: the failed case alone, its long message cut.
    failed = f"[  FAILED ] case two (2.5 s): AssertionError: {LONG}"
    assert by_test["harness"][1] == [failed[:400] + " ..."], by_test["harness"]
    # Without an account of a failure, the last lines stand for the output.
    assert by_test["chatter"][1] == ["two", "three", "four", "five"], by_test["chatter"]
    assert by_test["silent"][1] == ["(no output)"], by_test["silent"]
    assert by_test["missing"][1] == ["(no output)"], by_test["missing"]
    # A timeout shows in the time the test took, next to its name.
    took, lines = by_test["slow"]
    assert took.startswith("Test time =") and float(took.split()[3]) >= 1.0, by_test["slow"]
    assert lines == ["waiting"], by_test["slow"]


def an_earlier_runs_failures_are_not_repeated(root):
    build = project(root)
    assert ctest(build, "-j", "2").returncode != 0
    # ctest keeps the earlier list of failed tests when this run fails none of its own.
    assert ctest(build, "-R", "^passes$").returncode == 0
    assert script(build) == (0, ["ctest failed, but its log names no test of this run that "
                                 "failed"])


def no_log_and_no_folder(root):
    code, out = script(root)
    assert code == 0 and len(out) == 1, out
    assert out[0].startswith("ctest failed, and its log names no failed test: "), out
    assert script()[0] == 2


def in_temporary_folder(body):
    def run():
        with tempfile.TemporaryDirectory(prefix="failed-tests-") as root:
            body(root)
    return run


run_cases([(name, in_temporary_folder(body)) for name, body in [
    ("every failed test with why it failed", every_failed_test_with_why_it_failed),
    ("an earlier run's failures are not repeated", an_earlier_runs_failures_are_not_repeated),
    ("no log and no folder", no_log_and_no_folder),
]])
