#!/usr/bin/env bash
# Configures and builds Kerovane in ./build (or $KEROVANE_BUILD_DIR), with the
# CMake options in $KEROVANE_CMAKE_ARGS (space-separated, e.g.
# "-DKEROVANE_WERROR=ON"). Configures when the folder has no cache yet or was
# last configured with other options; a variable an earlier run set and this
# one does not ask for goes back to its default. Incremental: a second run
# with nothing changed only checks timestamps, and says nothing.
# Usage: scripts/build.sh [TARGET...]   (default: everything, tests and
# benchmarks included)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KEROVANE_BUILD_DIR:-$root/build}"
# shellcheck disable=SC2206 # the options are words on purpose
asked=(-DCMAKE_BUILD_TYPE=Release ${KEROVANE_CMAKE_ARGS:-})
stamp="$build/kerovane-configure-options"

# The variable names that -D options set: -DNAME=value or -DNAME:TYPE=value.
names() {
  for option in "$@"; do
    if [[ $option =~ ^-D([A-Za-z0-9_.+-]+)(:[A-Za-z]+)?= ]]; then
      echo "${BASH_REMATCH[1]}"
    fi
  done
}

if [ ! -f "$build/CMakeCache.txt" ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "${asked[*]}" ]; then
  unset_options=()
  if [ -f "$build/CMakeCache.txt" ] && [ -f "$stamp" ]; then
    read -r -a previous <"$stamp" || true
    declare -A now=()
    while IFS= read -r name; do now[$name]=1; done < <(names "${asked[@]}")
    while IFS= read -r name; do
      if [ -z "${now[$name]:-}" ]; then
        unset_options+=(-U "$name")
      fi
    done < <(names "${previous[@]}")
  fi
  cmake -S "$root" -B "$build" "${unset_options[@]}" "${asked[@]}"
  echo "${asked[*]}" >"$stamp"
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
# Only what is compiled or fails is shown: a build with nothing to do is
# quiet, instead of a line for each of the hundred targets it checked.
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}" 2>&1 |
  sed -u -e '/Built target /d' -e '/Consolidate compiler generated dependencies/d' \
         -e '/Automatic [A-Z]* for target /d' \
         -e '/^gmake\[[0-9]*\]: \(Entering\|Leaving\) directory/d'

