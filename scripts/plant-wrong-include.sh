#!/usr/bin/env bash
# Shows that the layer check bites: a copy of src/ with an include from the
# window into the shell and a Qt header in the core must be refused.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$root/src" "$copy/"
echo '#include "shell/database_worker.h"' >>"$copy/src/ui/backend.h"
if bash "$root/scripts/check-layers.sh" "$copy/src" >/dev/null; then
  echo "an include from ui into shell was not refused"
  exit 1
fi
cp -r "$root/src/." "$copy/src/"
echo '#include <QString>' >>"$copy/src/pdf/paper.h"
if bash "$root/scripts/check-layers.sh" "$copy/src" >/dev/null; then
  echo "a Qt include in the core was not refused"
  exit 1
fi
