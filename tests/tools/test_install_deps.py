"""tools/install-deps.sh on machines it cannot install on, and what it hands to apt: each case runs
the script with a PATH of stand-ins (dpkg-query, apt-get, sudo, id) that record their calls."""
import os
import subprocess
import sys
import tempfile

from harness import run_cases

SCRIPT = sys.argv[1]
# Real tools the script uses besides the ones each case stands in for.
REAL_TOOLS = ("grep", "env")

# dpkg-query's answer for a package whose name starts with "have-", and for any other.
FAKE_DPKG_QUERY = """#!/bin/sh
for last; do :; done
case "$last" in
    have-*) printf 'install ok installed' ;;
    *) exit 1 ;;
esac
"""
# Records its arguments and the DEBIAN_FRONTEND it sees; "update" fails while the count file
# says so.
FAKE_APT_GET = """#!/bin/sh
echo "apt-get DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-unset} $*" >> "$LOG"
case " $* " in
    *" update "*)
        read -r left < "$UPDATE_FAILURES"
        if [ "$left" -gt 0 ]; then
            echo $((left - 1)) > "$UPDATE_FAILURES"
            exit 100
        fi ;;
esac
"""
# Like the real sudo, runs the command with a cleared environment.
FAKE_SUDO = """#!/bin/sh
echo "sudo $*" >> "$LOG"
exec env -i PATH="$PATH" LOG="$LOG" UPDATE_FAILURES="$UPDATE_FAILURES" "$@"
"""
FAKE_SLEEP = "#!/bin/sh\n"  # the retry's pause, skipped


def fake_id(uid):
    return f"#!/bin/sh\necho {uid}\n"


LOCK = "-o DPkg::Lock::Timeout=600"
UPDATE = f"DEBIAN_FRONTEND=noninteractive {LOCK} update -qq"
INSTALL = f"DEBIAN_FRONTEND=noninteractive {LOCK} install -y -qq --no-install-recommends"


def run(tools, packages, update_failures=0):
    """Runs the script with only `tools` (name -> script text) and the real helpers on PATH;
    returns (exit code, stdout, stderr, recorded calls)."""
    with tempfile.TemporaryDirectory() as tmp:
        bindir = os.path.join(tmp, "bin")
        os.mkdir(bindir)
        for name in REAL_TOOLS:
            os.symlink(subprocess.run(["sh", "-c", f"command -v {name}"], capture_output=True,
                                      text=True, check=True).stdout.strip(),
                       os.path.join(bindir, name))
        for name, text in tools.items():
            path = os.path.join(bindir, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        log = os.path.join(tmp, "log")
        failures = os.path.join(tmp, "update-failures")
        with open(failures, "w") as f:
            f.write(str(update_failures))
        env = {"PATH": bindir, "LOG": log, "UPDATE_FAILURES": failures}
        r = subprocess.run(["/bin/sh", SCRIPT, *packages], env=env, capture_output=True,
                           text=True, timeout=30)
        calls = open(log).read().splitlines() if os.path.exists(log) else []
        return r.returncode, r.stdout, r.stderr, calls


def no_dpkg_query_names_every_package():
    code, out, err, calls = run({"id": fake_id(0), "apt-get": FAKE_APT_GET},
                                ["have-one", "two"])
    assert code == 2, code
    assert out == "", out
    assert err == ("install-deps: cannot install packages here: dpkg-query not found "
                   "(not a Debian-like system?).\n"
                   "install-deps: install these with your system's package manager, "
                   "then run again:\n"
                   "   have-one two\n"), err
    assert calls == [], calls


def no_apt_get_names_the_missing_packages():
    code, out, err, calls = run({"id": fake_id(0), "dpkg-query": FAKE_DPKG_QUERY},
                                ["have-one", "two", "three"])
    assert code == 2, code
    assert out == "", out
    assert err == ("install-deps: cannot install packages here: apt-get not found.\n"
                   "install-deps: install these with your system's package manager, "
                   "then run again:\n"
                   "   two three\n"), err


def not_root_without_sudo_names_the_missing_packages():
    code, _, err, calls = run({"id": fake_id(1000), "dpkg-query": FAKE_DPKG_QUERY,
                               "apt-get": FAKE_APT_GET}, ["two"])
    assert code == 2, code
    assert "cannot install packages here: not root, and sudo not found.\n" in err, err
    assert err.endswith("\n   two\n"), err
    assert calls == [], calls


def nothing_missing_does_nothing():
    code, out, err, calls = run({"id": fake_id(1000), "dpkg-query": FAKE_DPKG_QUERY,
                                 "apt-get": FAKE_APT_GET, "sudo": FAKE_SUDO},
                                ["have-one", "have-two"])
    assert (code, out, err, calls) == (0, "", "", []), (code, out, err, calls)


def root_installs_only_the_missing_ones():
    code, out, err, calls = run({"id": fake_id(0), "dpkg-query": FAKE_DPKG_QUERY,
                                 "apt-get": FAKE_APT_GET}, ["have-one", "two", "three"])
    assert code == 0, (code, err)
    assert out == "Installing missing packages: two three\n", out
    assert calls == [f"apt-get {UPDATE}", f"apt-get {INSTALL} two three"], calls


def sudo_keeps_apt_from_asking():
    # sudo clears the environment: the variable must reach apt-get through sudo's command.
    code, _, err, calls = run({"id": fake_id(1000), "dpkg-query": FAKE_DPKG_QUERY,
                               "apt-get": FAKE_APT_GET, "sudo": FAKE_SUDO}, ["two"])
    assert code == 0, (code, err)
    assert calls == [
        f"sudo env DEBIAN_FRONTEND=noninteractive apt-get {LOCK} update -qq",
        f"apt-get {UPDATE}",
        f"sudo env DEBIAN_FRONTEND=noninteractive apt-get {LOCK} install -y -qq "
        "--no-install-recommends two",
        f"apt-get {INSTALL} two",
    ], calls


def a_failed_update_is_tried_again():
    code, _, err, calls = run({"id": fake_id(0), "dpkg-query": FAKE_DPKG_QUERY,
                               "apt-get": FAKE_APT_GET, "sleep": FAKE_SLEEP}, ["two"],
                              update_failures=2)
    assert code == 0, (code, err)
    assert calls == [f"apt-get {UPDATE}"] * 3 + [f"apt-get {INSTALL} two"], calls


def an_update_that_keeps_failing_stops_before_installing():
    code, _, err, calls = run({"id": fake_id(0), "dpkg-query": FAKE_DPKG_QUERY,
                               "apt-get": FAKE_APT_GET, "sleep": FAKE_SLEEP}, ["two"],
                              update_failures=99)
    assert code == 1, code
    assert err == "install-deps: apt-get update failed 5 times\n", err
    assert calls == [f"apt-get {UPDATE}"] * 5, calls


CASES = (
    ("no dpkg-query: every package named, exit 2", no_dpkg_query_names_every_package),
    ("no apt-get: the missing packages named, exit 2", no_apt_get_names_the_missing_packages),
    ("neither root nor sudo: the missing packages named, exit 2",
     not_root_without_sudo_names_the_missing_packages),
    ("nothing missing: no apt, no output", nothing_missing_does_nothing),
    ("as root: one update, then only the missing packages", root_installs_only_the_missing_ones),
    ("through sudo: DEBIAN_FRONTEND passed on with env", sudo_keeps_apt_from_asking),
    ("a failed update is tried again", a_failed_update_is_tried_again),
    ("an update failing 5 times stops before installing",
     an_update_that_keeps_failing_stops_before_installing),
)

run_cases(CASES)
