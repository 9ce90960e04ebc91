"""tools/commit-msg on a table of messages, and `make hooks` in a worktree of a scratch
repository, where git itself then runs the hook on real commits."""
import os
import shutil
import subprocess
import sys
import tempfile

from harness import run_cases

SCRIPT = sys.argv[1]
MAKEFILE = sys.argv[2]
SCISSORS = "# ------------------------ >8 ------------------------"
# git commit's template under the message, with the diff that commit --verbose adds.
TEMPLATE = ("# Please enter the commit message for your changes. Lines starting\n"
            "# with '#' will be ignored, and an empty message aborts the commit.\n#\n"
            "# On branch tools\n")
VERBOSE = (f"{SCISSORS}\n# Do not modify or remove the line above.\n"
           "diff --git a/src/a.cpp b/src/a.cpp\n+int a = 0;\n")
SUBJECT_72 = "The include check reads who includes whom from the include lines of src/"
SUBJECT_73 = SUBJECT_72 + "."
# 72 characters, 79 bytes in UTF-8.
SUBJECT_72_ACCENTS = "Drawing: é" * 7 + "ab"
assert (len(SUBJECT_72), len(SUBJECT_73), len(SUBJECT_72_ACCENTS)) == (72, 73, 72)
LONG = "commit-msg: the subject has {} characters; at most 72"
BLANK = "commit-msg: the second line must be blank: the subject, a blank line, then the body"
EMPTY = "commit-msg: the message is empty: write a subject of at most 72 characters"
MESSAGES = [
    ("a subject and a body", "Add the include check\n\nIt reads the include lines.\n", []),
    ("a subject alone, without a newline", "Add the include check", []),
    ("72 characters", f"{SUBJECT_72}\n\nBody.\n", []),
    ("72 characters of which some are two bytes", f"{SUBJECT_72_ACCENTS}\n", []),
    ("73 characters", f"{SUBJECT_73}\n\nBody.\n", [LONG.format(73)]),
    ("no blank second line", "Add the include check\nIt reads the include lines.\n", [BLANK]),
    ("both", f"{SUBJECT_73}xxxxxxxx\nBody.\n", [LONG.format(81), BLANK]),
    # Git drops the comment, which leaves the body right under the subject.
    ("a comment between the subject and the body", "Subject\n# a note\nBody.\n", [BLANK]),
    ("git's template", f"Subject\n\nBody.\n\n{TEMPLATE}", []),
    ("comments before the subject", f"{TEMPLATE}\n\nSubject\n\nBody.\n", []),
    ("the diff under the scissors line", f"Subject\n{VERBOSE}", []),
    ("the scissors line with nothing above it", f"{TEMPLATE}{VERBOSE}", [EMPTY]),
    ("blank lines around and between", "\n \nSubject  \n\t\n\n\nBody.\n\n\n", []),
    ("empty", "", [EMPTY]),
    ("comments alone", TEMPLATE, [EMPTY]),
    ("git's merge subject", "Merge remote-tracking branch 'origin/the-house-by-its-jobs' into "
     "the-include-check\n\n# Conflicts:\n#\ttools/check-includes.py\n", []),
    ("a long subject that starts with Merge", "Merged the two PNG readers of the Python tests "
     "into the one module they share\n", [LONG.format(77)]),
]


def hook(text):
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".msg") as f:
        f.write(text)
        f.flush()
        r = subprocess.run([sys.executable, SCRIPT, f.name], capture_output=True, text=True,
                           timeout=30)
    return r.returncode, r.stderr.splitlines()


def message_case(text, expected):
    def run():
        assert hook(text) == (1 if expected else 0, expected), hook(text)
    return run


# The scratch repository's git sees none of the caller's settings: not its repository (GIT_DIR
# when run from a hook), not its configuration.
GIT_ENV = dict({k: v for k, v in os.environ.items() if not k.startswith("GIT_")},
               GIT_AUTHOR_NAME="T", GIT_AUTHOR_EMAIL="t@example.invalid", GIT_COMMITTER_NAME="T",
               GIT_COMMITTER_EMAIL="t@example.invalid", GIT_CONFIG_GLOBAL=os.devnull,
               GIT_CONFIG_NOSYSTEM="1")


def git(cwd, *args, check=True):
    return subprocess.run(["git", *args], cwd=cwd, capture_output=True, text=True, check=check,
                          env=GIT_ENV, timeout=60)


def make_hooks(cwd):
    return subprocess.run(["make", "--no-print-directory", "-f", MAKEFILE, "hooks"], cwd=cwd,
                          capture_output=True, text=True, env=GIT_ENV, timeout=60)


def hooks_in_a_worktree():
    with tempfile.TemporaryDirectory(prefix="commit-msg-") as root:
        main = os.path.join(root, "main")
        os.makedirs(os.path.join(main, "tools"))
        shutil.copy(SCRIPT, os.path.join(main, "tools", "commit-msg"))
        git(main, "init", "-q", "-b", "main")
        git(main, "add", ".")
        git(main, "commit", "-q", "-m", "First")
        tree = os.path.join(root, "tree")
        git(main, "worktree", "add", "-q", tree, "-b", "work")
        hooks = os.path.join(main, ".git", "hooks")
        before = set(os.listdir(hooks)) if os.path.isdir(hooks) else set()
        # Twice: the second run finds its own link and leaves the same one.
        for _ in range(2):
            r = make_hooks(tree)
            assert r.returncode == 0, r.stderr
            link = os.path.join(hooks, "commit-msg")
            assert os.path.realpath(link) == os.path.join(os.path.realpath(tree), "tools",
                                                          "commit-msg"), os.readlink(link)
            assert r.stdout == f"{link} -> {os.readlink(link)}\n", r.stdout
        assert set(os.listdir(hooks)) == before | {"commit-msg"}, os.listdir(hooks)
        with open(os.path.join(tree, "a.txt"), "w", encoding="utf-8") as f:
            f.write("a\n")
        git(tree, "add", "a.txt")
        refused = git(tree, "commit", "-q", "-m", SUBJECT_73, check=False)
        assert refused.returncode == 1, refused
        assert LONG.format(73) in refused.stderr.splitlines(), refused.stderr
        assert git(tree, "rev-list", "--count", "HEAD").stdout == "1\n"
        git(tree, "commit", "-q", "-m", SUBJECT_72, "-m", "Body.")
        assert git(tree, "log", "-1", "--format=%s").stdout == SUBJECT_72 + "\n"
        # The main checkout uses the same hook, and a hook of one's own is kept.
        assert git(main, "commit", "-q", "--allow-empty", "-m", "A\nB", check=False).returncode \
            == 1
        os.remove(link)
        with open(link, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\n")
        r = make_hooks(main)
        assert r.returncode != 0 and "is a hook of your own" in r.stderr, r
        with open(link, encoding="utf-8") as f:
            assert f.read() == "#!/bin/sh\n"


run_cases([(name, message_case(text, expected)) for name, text, expected in MESSAGES]
          + [("make hooks in a worktree", hooks_in_a_worktree)])
