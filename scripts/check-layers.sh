#!/usr/bin/env bash
# Holds the include lines of src/ to the layers as the build links them
# (ARCHITECTURE.md, cmake/Layers.cmake), and those of src/, tests/ and bench/
# to a few rules of form. Fails when:
#  - a folder of src/ includes "other/…" where its target does not link
#    `other` directly. The folders each target links are read from the file
#    the build writes (layers.txt), never written here: the CMake targets are
#    the one statement of the layers. A layer reached only through another
#    one is refused too (cli may not include pdf, which only bulletins
#    links): no include of the tree needs that, and a folder that comes to
#    need it names the layer in its own links;
#  - inside ui, the frame, the widgets or a file at ui's top includes a page
#    (the frame is handed the page table), or a page's folder includes
#    another page's folder (what pages share lives in ui/pages/entry);
#  - the core (every folder but ui and shell) includes Qt;
#  - a source includes a private, internal or detail header of any library;
#  - a source includes one of our own headers as <folder/…>: the layer rule
#    reads only the quoted form, so such a line would slip past it.
#
#   check-layers.sh [layers.txt [src folder]]
#
# CTest passes the build's file; by hand, the one of ./build (or
# $KEROVANE_BUILD_DIR) is read.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
layers="${1:-${KEROVANE_BUILD_DIR:-$root/build}/layers.txt}"
src=$(cd "${2:-$root/src}" && pwd)
if [ ! -f "$layers" ] || [ ! -s "$layers" ]; then
  echo "no layers file at $layers: configure the build first (cmake writes it)"
  exit 2
fi

declare -A allowed=()
while IFS= read -r line; do
  if [[ $line =~ ^([A-Za-z0-9_-]+):(.*)$ ]]; then
    allowed[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
  fi
done <"$layers"

# Paths are reported from the folder holding src/, as src/pdf/paper.h:12.
cd "$src/.."
top=${src##*/}
folders=()
for dir in "$top"/*/; do
  dir=${dir%/}
  folders+=("${dir##*/}")
done

status=0
# One refusal per line, as file:line: why (the include).
refuse() {
  local rest=${1#*:}
  echo "${1%%:*}:${rest%%:*}: $2 (${rest#*:})"
  status=1
}

for folder in "${folders[@]}"; do
  if [ ! -v "allowed[$folder]" ]; then
    # A build without the window (KEROVANE_BUILD_GUI=OFF) has no ui or shell
    # target to read.
    echo "$top/$folder: no target of this build, its includes are not checked"
    continue
  fi
  while IFS= read -r line; do
    text=${line#*:*:}
    # Matched in bash rather than with a process per line: the check stays
    # quick on a busy machine.
    [[ $text =~ \"([^/\"]+)/ ]]
    target=${BASH_REMATCH[1]}
    if [ "$target" != "$folder" ] && [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      if [ -d "$top/$target" ]; then
        refuse "$line" "$folder does not link $target"
      else
        refuse "$line" "$target is not a folder of $top/, a library's header is included with <…>"
      fi
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$top/$folder" --include='*.h' --include='*.cpp' || true)
done

if [ -d "$top/ui" ]; then
  while IFS= read -r line; do
    file=${line%%:*}
    [[ ${line#*:*:} =~ \"ui/pages/([^/\"]+) ]]
    included=${BASH_REMATCH[1]}
    if [[ $file != "$top"/ui/pages/* ]]; then
      refuse "$line" "${file#"$top"/} is below the pages"
    elif [[ $file =~ ^$top/ui/pages/([^/]+)/ ]]; then
      page=${BASH_REMATCH[1]}
      if [ "$included" != "$page" ] && [ "$included" != entry ]; then
        refuse "$line" "the $page page includes the folder of another page"
      fi
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"ui/pages/' "$top/ui" --include='*.h' --include='*.cpp' || true)
fi

for folder in "${folders[@]}"; do
  [[ $folder == ui || $folder == shell ]] && continue
  while IFS= read -r line; do
    refuse "$line" "Qt in the core ($folder)"
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$top/$folder" --include='*.h' --include='*.cpp' || true)
done

trees=("$top")
for sibling in tests bench; do
  [ -d "$sibling" ] && trees+=("$sibling")
done
kinds=(--include='*.h' --include='*.hh' --include='*.hpp' --include='*.cpp' --include='*.c')
while IFS= read -r line; do
  refuse "$line" "not a public header (a library's private, internal or detail header)"
done < <(grep -rniE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*(private|internal|detail/)[^>"]*[>"]' \
  "${trees[@]}" "${kinds[@]}" || true)

names=$(IFS='|' && echo "${folders[*]}")
while IFS= read -r line; do
  [[ ${line#*:*:} =~ \<([^>]+)\> ]]
  if [ -f "$top/${BASH_REMATCH[1]}" ]; then
    refuse "$line" "our own header, to include with \"…\""
  fi
done < <(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($names)/[^>]*>" "${trees[@]}" "${kinds[@]}" || true)
exit $status
