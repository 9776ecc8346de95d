#!/usr/bin/env bash
# Fails when any tracked C++ file differs from what clang-format makes of it, and names the files.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/lunvex-format.$$; then
    grep -oE '^[^: ]+\.(cpp|h):[0-9]+:' /tmp/lunvex-format.$$ | cut -d: -f1 | sort -u | sed 's/^/format: differs: /'
    rm -f /tmp/lunvex-format.$$
    echo "format: run clang-format -i on the files above"
    exit 1
fi
rm -f /tmp/lunvex-format.$$
echo "format: ${#files[@]} files as clang-format makes them"
