#!/bin/sh
# Installs the named Debian packages that are missing; does nothing (and asks nothing) otherwise.
# Where it cannot install (no dpkg-query or apt-get, or neither root nor sudo), it names the
# packages to install by hand and fails, so that a build never goes on without them.
set -eu

# Several installs may run at once on one machine: apt waits this long for another's lock.
LOCK_WAIT_SECONDS=600
UPDATE_TRIES=5

cannot_install() {
    echo "install-deps: cannot install packages here: $1." >&2
    echo "install-deps: install these with your system's package manager, then run again:" >&2
    echo "   $2" >&2
    exit 2
}

if ! command -v dpkg-query >/dev/null 2>&1; then
    cannot_install "dpkg-query not found (not a Debian-like system?)" "$*"
fi

missing=""
for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done
[ -z "$missing" ] && exit 0
missing=${missing# }

if ! command -v apt-get >/dev/null 2>&1; then
    cannot_install "apt-get not found" "$missing"
fi

# sudo clears the environment, so the variable that keeps apt from asking is passed through env.
RUN="env"
if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        cannot_install "not root, and sudo not found" "$missing"
    fi
    RUN="sudo env"
fi

echo "Installing missing packages: $missing"
LOCK_OPT="DPkg::Lock::Timeout=$LOCK_WAIT_SECONDS"
# The package lists have a lock of their own that the option above may not wait for: retry.
try=1
until $RUN DEBIAN_FRONTEND=noninteractive apt-get -o "$LOCK_OPT" update -qq; do
    if [ "$try" -ge "$UPDATE_TRIES" ]; then
        echo "install-deps: apt-get update failed $try times" >&2
        exit 1
    fi
    try=$((try + 1))
    sleep 10
done
# shellcheck disable=SC2086 # one word per package
$RUN DEBIAN_FRONTEND=noninteractive apt-get -o "$LOCK_OPT" install -y -qq \
    --no-install-recommends $missing
