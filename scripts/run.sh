#!/usr/bin/env bash
# Installs what is missing, builds the program (the window and the command
# line, without the tests and benchmarks), and starts the window.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" kerovane kerovane-cli
exec "${KEROVANE_BUILD_DIR:-$root/build}/kerovane"
