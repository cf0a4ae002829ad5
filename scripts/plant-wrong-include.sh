#!/usr/bin/env bash
# Shows that the layer check bites: in a copy of src/ (and a tests/ beside
# it), one wrong include of each kind is planted, and the check must refuse
# every one at its own line and for its own reason; the copy before planting
# must pass. All are planted at once so the check runs twice, not once per
# kind.
#
#   plant-wrong-include.sh [layers.txt]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
layers="${1:-${KEROVANE_BUILD_DIR:-$root/build}/layers.txt}"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$root/src" "$copy/"
mkdir "$copy/tests"

if ! bash "$root/scripts/check-layers.sh" "$layers" "$copy/src" >"$copy/out"; then
  echo "the untouched copy was refused:"
  cat "$copy/out"
  exit 1
fi

# file | include planted at its end | what the check must say
plants=(
  'src/store/backup.h|#include "actions/router.h"|store does not link actions'
  'src/images/data_uri.h|#include "archive/zip_archive.h"|images does not link archive'
  'src/cli/main.cpp|#include "pdf/paper.h"|cli does not link pdf'
  'src/pdf/paper.h|#include <QString>|Qt in the core'
  'src/ui/frame/sidebar.cpp|#include "ui/pages/page_table.h"|ui/frame/sidebar.cpp is below the pages'
  'src/ui/pages/bank/bank_page.cpp|#include "ui/pages/grades/grades_page.h"|the bank page includes the folder of another page'
  'src/cli/main.cpp|#include <actions/router.h>|our own header'
  'src/pdf/paper.h|#include <nlohmann/detail/macro_scope.hpp>|not a public header'
  'tests/planted_test.cpp|#include <QtCore/private/qobject_p.h>|not a public header'
  'tests/planted_test.cpp|#include <common/json.h>|our own header'
)
expected=()
for plant in "${plants[@]}"; do
  IFS='|' read -r file include reason <<<"$plant"
  echo "$include" >>"$copy/$file"
  expected+=("$file:$(wc -l <"$copy/$file"): $reason")
done

if bash "$root/scripts/check-layers.sh" "$layers" "$copy/src" >"$copy/out"; then
  echo "the check passed a tree with planted includes"
  exit 1
fi
status=0
for line in "${expected[@]}"; do
  if ! grep -qF "$line" "$copy/out"; then
    echo "not refused: $line"
    status=1
  fi
done
if [ $status -ne 0 ]; then
  echo "the check said:"
  cat "$copy/out"
fi
exit $status
