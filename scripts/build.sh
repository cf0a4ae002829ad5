#!/usr/bin/env bash
# Configures (once) and builds Kerovane in ./build. Incremental: a second run
# with nothing changed only checks timestamps.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KEROVANE_BUILD_DIR:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release ${KEROVANE_CMAKE_ARGS:-}
fi
cmake --build "$build" --parallel "$(nproc)"
