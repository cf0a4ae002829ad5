#!/usr/bin/env bash
# Shows that the layer check bites: a copy of src/ with an include from the
# window into the shell, a Qt header in the core, a libharu header or a
# library's private or detail header (in src/ or in tests/) must be refused.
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
for planted in '<hpdf_objects.h>' '<nlohmann/detail/macro_scope.hpp>' '<QtCore/private/qobject_p.h>'; do
  cp -r "$root/src/." "$copy/src/"
  echo "#include $planted" >>"$copy/src/pdf/pdf_writer.cpp"
  if bash "$root/scripts/check-layers.sh" "$copy/src" >/dev/null; then
    echo "$planted in src/pdf was not refused"
    exit 1
  fi
done
cp -r "$root/src/." "$copy/src/"
mkdir -p "$copy/tests/pdf"
echo '#include <hpdf.h>' >"$copy/tests/pdf/planted_test.cpp"
if bash "$root/scripts/check-layers.sh" "$copy/src" >/dev/null; then
  echo "a libharu include in tests/ was not refused"
  exit 1
fi
rm -r "$copy/tests"
bash "$root/scripts/check-layers.sh" "$copy/src" >/dev/null || {
  echo "the untouched copy was refused"
  exit 1
}
