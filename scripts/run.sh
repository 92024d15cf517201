#!/usr/bin/env bash
# Installs what is missing, builds and starts tovren (with the sample project when none is given).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "${JOBS:-$(nproc)}" --target tovren

if [ $# -eq 0 ]; then
    set -- examples/sample.TovrenR
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: start tovren on a virtual one instead:"
    echo "    xvfb-run -a build/app/tovren $*"
    exit 1
fi
exec build/app/tovren "$@"
