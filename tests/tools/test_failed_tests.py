"""tools/failed-tests.py on the log of a real ctest run: a small CMake project of shell tests is
run in a temporary folder, and what the script repeats of it is checked."""
import os
import subprocess
import sys
import tempfile

from harness import run_cases

SCRIPT = sys.argv[1]
LONG = "x" * 450
PROJECT = f"""cmake_minimum_required(VERSION 3.10)
project(failing NONE)
enable_testing()
add_test(NAME passes COMMAND sh -c "echo all good")
add_test(NAME noisy COMMAND sh -c "echo start; echo '[  FAILED ] case one: AssertionError: 1 != 2';
  echo 'Error: {LONG}'; echo a last line of chatter; exit 1")
add_test(NAME silent COMMAND sh -c "exit 3")
add_test(NAME chatter COMMAND sh -c "echo one; echo two; echo three; echo four; echo five; exit 1")
add_test(NAME missing COMMAND /nonexistent/command)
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
    build = os.path.join(root, "b")
    subprocess.run(["cmake", "-S", root, "-B", build], check=True, capture_output=True,
                   timeout=120)
    return build


def every_failed_test_with_its_failure_lines(root):
    build = project(root)
    assert ctest(build, "-j", "2").returncode != 0
    code, out = script(build)
    assert code == 0, out
    assert out[0] == "Why the 4 failed test(s) failed, from the end of each one's output:", out
    by_test = {}
    for line in out[1:]:
        if line.startswith("  "):
            by_test[current].append(line[2:])
        else:
            current = line.rstrip(":")
            by_test[current] = []
    # Lines that say what failed are picked out of the chatter around them; a long one is cut.
    assert by_test["noisy"] == ["[  FAILED ] case one: AssertionError: 1 != 2",
                                f"Error: {LONG[:393]} ..."], by_test
    assert by_test["silent"] == ["(no output)"], by_test
    # Without such a line, the last four lines stand for the output.
    assert by_test["chatter"] == ["two", "three", "four", "five"], by_test
    assert "missing" in by_test and "passes" not in by_test, by_test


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
    ("every failed test with its failure lines", every_failed_test_with_its_failure_lines),
    ("an earlier run's failures are not repeated", an_earlier_runs_failures_are_not_repeated),
    ("no log and no folder", no_log_and_no_folder),
]])
