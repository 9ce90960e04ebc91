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
    try:
        with open(os.path.join(folder, "LastTestsFailed.log"), encoding="utf-8") as f:
            failed = [line.split(":", 1)[1].strip() for line in f if ":" in line]
        with open(os.path.join(folder, "LastTest.log"), encoding="utf-8",
                  errors="replace") as f:
            by_name = outputs(f.read())
    except OSError as e:
        print(f"failed-tests: no record of the last run: {e}")
        return 0
    if not failed:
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
