#!/usr/bin/env bash
# Fails when an include line crosses a layer upwards or sideways (see
# ARCHITECTURE.md), when the core includes Qt, or when any source (src/, and
# tests/ and bench/ beside it) includes a header outside a library's public
# API: libharu's (no longer used, and we once reached into its private
# records), or a private, internal or detail header of any library. Run by
# CTest.
set -euo pipefail
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"

# The folders each folder may include, besides its own.
declare -A allowed=(
  [common]=""
  [database]="common"
  [store]="database common"
  [images]="common"
  [archive]="common"
  [pdf]="images archive common"
  [bulletins]="pdf images archive store database common"
  [sheets]="common"
  [actions]="sheets bulletins pdf images archive store database common"
  [ui]="actions bulletins pdf images archive common"
  [shell]="ui actions sheets bulletins pdf images archive store database common"
  [cli]="actions sheets bulletins pdf images archive store database common"
)
core="common database store images archive pdf bulletins sheets actions cli"

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$src/$folder" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    number=${rest%%:*}
    # Matched in bash rather than with a process per line: the check stays
    # quick on a busy machine.
    [[ ${rest#*:} =~ \"([^/\"]+)/ ]]
    target=${BASH_REMATCH[1]}
    if [ "$target" != "$folder" ] && [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "${file#"$src"/}:$number: $folder may not include $target (${rest#*:})"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$src/$folder" --include='*.h' --include='*.cpp' || true)
done

for folder in $core; do
  [ -d "$src/$folder" ] || continue
  if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$src/$folder" --include='*.h' --include='*.cpp'; then
    echo "the core ($folder) may not include Qt"
    status=1
  fi
done
# Third-party headers are included with <…>; our own with "folder/…", whose
# paths never hold these words either.
trees=("$src")
for sibling in tests bench; do
  [ -d "$src/../$sibling" ] && trees+=("$src/../$sibling")
done
while IFS= read -r line; do
  echo "${line}: not a public header (libharu, or a library's private/internal/detail header)"
  status=1
done < <(grep -rniE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*(hpdf|private|internal|detail/)[^>"]*[>"]' \
  "${trees[@]}" --include='*.h' --include='*.hh' --include='*.hpp' --include='*.cpp' --include='*.c' || true)
exit $status
