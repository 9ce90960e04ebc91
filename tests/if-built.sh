#!/bin/sh
# Runs a test that needs what another build folder makes (the browser site, the Windows zip).
# When a file it needs is missing, the test is skipped with the reason and the make target that
# builds it (exit 77, the tests' SKIP_RETURN_CODE); with QUENDRAVIL_REQUIRE_BUILDS=1, as make test
# sets it after building them, a missing file fails the test instead.
# Usage: if-built.sh TARGET FILE... -- COMMAND [ARG...]
set -eu
target=$1
shift
missing=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    [ -e "$1" ] || missing="$missing $1"
    shift
done
[ $# -gt 0 ] || { echo "usage: if-built.sh TARGET FILE... -- COMMAND [ARG...]" >&2; exit 2; }
shift
if [ -n "$missing" ]; then
    if [ "${QUENDRAVIL_REQUIRE_BUILDS:-}" = 1 ]; then
        echo "missing:$missing (make $target builds it)"
        exit 1
    fi
    echo "skipped: missing$missing; make $target builds it, and make test runs this test"
    exit 77
fi
exec "$@"
