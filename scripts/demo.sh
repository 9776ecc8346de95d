#!/usr/bin/env bash
# Sets everything up, builds Lunvex and starts it against its built-in demo service.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target lunvex
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "demo: no display found; starting Lunvex in a virtual X server"
    exec xvfb-run -a -s "-screen 0 1280x800x24" ./build/default/src/app/lunvex --demo "$@"
fi
exec ./build/default/src/app/lunvex --demo "$@"
