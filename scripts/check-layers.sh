#!/usr/bin/env bash
# Fails when an include line crosses a layer upwards or sideways (see
# ARCHITECTURE.md), or when the core includes Qt. Run by CTest.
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
  [actions]="bulletins pdf images archive store database common"
  [ui]="actions bulletins pdf images archive common"
  [shell]="ui actions bulletins pdf images archive store database common"
  [cli]="actions bulletins pdf images archive store database common"
)
core="common database store images archive pdf bulletins actions cli"

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$src/$folder" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    number=${rest%%:*}
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*$/\1/' <<<"${rest#*:}")
    if [ "$target" != "$folder" ] && ! grep -qw -- "$target" <<<"${allowed[$folder]}"; then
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
exit $status
