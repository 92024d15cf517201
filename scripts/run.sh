#!/usr/bin/env bash
# Installs what is missing, builds and starts tovren (with the sample project when none is given).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

if [ ! -x build/app/tovren ]; then
    echo "tovren is not built yet: the program window comes with a later step."
    exit 0
fi
if [ $# -eq 0 ]; then
    set -- examples/sample.TovrenR
fi
exec build/app/tovren "$@"
