#!/usr/bin/env bash
# Sets everything up, checks the sources' format, and runs the whole test suite: the normal
# build, the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer, and the
# threaded tests under ThreadSanitizer. The sanitizer builds treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/check-format.sh
source scripts/test-env.sh

run_preset() {
    local preset=$1 started=$SECONDS
    build_preset "$preset"
    echo "=== ${preset}: test"
    ctest --preset "$preset"
    echo "=== ${preset}: built and tested in $((SECONDS - started)) s"
}

run_preset default
run_preset asan
run_preset tsan
echo "=== all test runs passed"
