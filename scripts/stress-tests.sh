#!/usr/bin/env bash
# Flake hunting for developers: builds the presets as the test command does, then runs each
# preset's tests again and again while a CPU hog keeps every core busy, and stops at the first
# failure. CI does not run this; it runs the README's test command.
#
#   scripts/stress-tests.sh [-n REPEATS] [-p PRESET]... [-R REGEX]
#
# REPEATS (5 by default) is how many times in a row each test must pass; -p picks presets
# (default, asan and tsan by default); -R runs only the tests whose names match.
set -euo pipefail
cd "$(dirname "$0")/.."

repeats=5
presets=()
filter=()
while getopts "n:p:R:" option; do
    case $option in
        n) repeats=$OPTARG ;;
        p) presets+=("$OPTARG") ;;
        R) filter=(-R "$OPTARG") ;;
        *) echo "usage: $0 [-n REPEATS] [-p PRESET]... [-R REGEX]" >&2; exit 2 ;;
    esac
done
[ ${#presets[@]} -gt 0 ] || presets=(default asan tsan)

./scripts/setup.sh
if ! command -v stress-ng >/dev/null; then
    echo "stress-tests: stress-ng is missing (scripts/setup.sh installs it)" >&2
    exit 1
fi
source scripts/test-env.sh

for preset in "${presets[@]}"; do
    build_preset "$preset"
done

hog_pid=
stop_hog() { [ -z "$hog_pid" ] || kill "$hog_pid" 2>/dev/null || true; }
trap stop_hog EXIT
# One hog per core, at full load, for as long as the runs take.
stress-ng --cpu "$(nproc)" --cpu-load 100 --quiet &
hog_pid=$!

for preset in "${presets[@]}"; do
    started=$SECONDS
    echo "=== ${preset}: ${repeats} passes in a row of each test under a CPU hog"
    ctest --preset "$preset" --repeat "until-fail:${repeats}" "${filter[@]}"
    echo "=== ${preset}: passed in $((SECONDS - started)) s"
done
echo "=== stress: every test passed ${repeats} times in a row under load"
