#!/usr/bin/env python3
"""Repeats, as the last lines of a failed ctest run, why each failed test failed: ctest prints a
failing test's output where it ended, often hundreds of lines above the end, and a CI log is
often read from its end. `failed-tests.py BUILD` reads BUILD/Testing/Temporary."""
import os
import re
import sys

# Where an account of a failure starts, in the forms the project's tests print: GoogleTest's
# "file:line: Failure", the Python case runner's "[  FAILED ] case (s): ...", node's TAP
# "not ok N - test", a Python traceback, the sanitizers' reports.
START = re.compile(r": Failure$|^\[  FAILED \] .*\): |^\s*not ok \d+ |^Traceback |"
                   r"^==\d+==ERROR: |runtime error: ")
# Where such an account ends: the next record of a runner.
RECORD = re.compile(r"^\[|^\s*# Subtest: |^\s*ok \d+ |^\s*\.\.\.$")
# A GoogleTest executable runs all of its cases in one test; these lines start and end a case,
# and list the failed ones at the end.
CASE = re.compile(r"^\[ RUN      \] ")
CASE_END = re.compile(r"^\[       OK \] |^\[  FAILED  \] |^\[  SKIPPED \] |^\[==========\] ")
FAILED_LIST = re.compile(r"^\[  FAILED  \] \d+ tests?, listed below:$")
FAILED_CASE = re.compile(r"^\[  FAILED  \] ([^ ,]+)")
ACCOUNTS = 3
ACCOUNT_LINES = 8
TAIL_LINES = 4
LINE_CAP = 400


def outputs(log):
    """{test name: (its output lines, ctest's "Test time" line)} from ctest's LastTest.log."""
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
                found[name] = (lines[1:] if lines[:1] == ["-" * 58] else lines, "")
                lines = None
            else:
                lines.append(line)
        elif name in found and line.startswith("Test time ="):
            found[name] = (found[name][0], " ".join(line.split()))
            name = None
    return found


def accounts(lines):
    """The first few accounts of a failure in lines, each its first line and what follows it up
    to the next record, under the line of the GoogleTest case they came from; without any, the
    last few lines."""
    said = []
    count = 0
    at = 0
    case = None
    while at < len(lines) and count < ACCOUNTS:
        if CASE.search(lines[at]):
            case = lines[at]
            at += 1
        elif CASE_END.search(lines[at]):
            # What follows, such as a leak found at exit, belongs to no case.
            case = None
            at += 1
        elif START.search(lines[at]):
            count += 1
            if case:
                said.append(case)
                case = None
            said.append(lines[at])
            at += 1
            taken = 1
            while (at < len(lines) and taken < ACCOUNT_LINES and not RECORD.search(lines[at])
                   and not START.search(lines[at])):
                said.append(lines[at])
                at += 1
                taken += 1
        else:
            at += 1
    return said or lines[-TAIL_LINES:]


def failed_cases(lines):
    """GoogleTest's closing list of the cases that failed, as one line, or None."""
    for at, line in enumerate(lines):
        if FAILED_LIST.search(line):
            names = [m.group(1) for m in map(FAILED_CASE.search, lines[at + 1:]) if m]
            return f"GoogleTest's failed cases ({len(names)}): {', '.join(names)}"
    return None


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
    print(f"Why the {len(failed)} failed test(s) failed, from each one's output:")
    for name in failed:
        lines, took = by_name[name]
        print(f"{name}: {took}" if took else f"{name}:")
        kept = [line for line in lines if line.strip()]
        listed = failed_cases(kept)
        for line in ([listed] if listed else []) + accounts(kept) or ["(no output)"]:
            print(f"  {line[:LINE_CAP]}{' ...' if len(line) > LINE_CAP else ''}")
    return 0


sys.exit(main())
