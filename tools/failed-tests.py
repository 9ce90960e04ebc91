#!/usr/bin/env python3
"""Repeats, as the last lines of a failed ctest run, why each failed test failed: ctest prints a
failing test's output where it ended, often hundreds of lines above the end, and a CI log is
often read from its end. `failed-tests.py BUILD` reads BUILD/Testing/Temporary."""
import os
import re
import sys

# Lines that say a test failed, in the forms GoogleTest, the Python and Node harnesses, the
# sanitizers and CMake's scripts print.
FAILURE = re.compile(r"FAILED|Failure|Error|error:|assert|Assert|Traceback|did not|timed? ?out|"
                     r"Timeout|Segmentation|SUMMARY:")
KEPT_LINES = 4
LINE_CAP = 400


def outputs(log):
    """{test name: its output lines} from ctest's LastTest.log."""
    found = {}
    name = None
    lines = None
    for line in log.splitlines():
        header = re.match(r"^\d+/\d+ Testing: (.+)$", line)
        if header:
            name, lines = header.group(1), None
        elif name and line == "Output:":
            lines = []
        elif name and lines is not None:
            if line == "<end of output>":
                found[name] = lines[1:] if lines[:1] == ["-" * 58] else lines
                name, lines = None, None
            else:
                lines.append(line)
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = os.path.join(sys.argv[1], "Testing", "Temporary")
    log_path = os.path.join(folder, "LastTest.log")
    failed_path = os.path.join(folder, "LastTestsFailed.log")
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            by_name = outputs(f.read())
        with open(failed_path, encoding="utf-8") as f:
            failed = [line.split(":", 1)[1].strip() for line in f if ":" in line]
    except OSError as e:
        print(f"ctest failed, and its log names no failed test: {e}")
        return 0
    # ctest leaves the list of an earlier run in place when a later run fails no test; every test
    # that ran, even one whose command is missing, has its place in this run's log.
    failed = [name for name in failed if name in by_name]
    if not failed:
        print("ctest failed, but its log names no test of this run that failed")
        return 0
    print(f"Why the {len(failed)} failed test(s) failed, from the end of each one's output:")
    for name in failed:
        lines = [line for line in by_name.get(name, []) if line.strip()]
        said = [line for line in lines if FAILURE.search(line)] or lines
        print(f"{name}:")
        for line in said[-KEPT_LINES:] or ["(no output)"]:
            print(f"  {line[:LINE_CAP]}{' ...' if len(line) > LINE_CAP else ''}")
    return 0


sys.exit(main())
