#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` would
# anywhere, and checks one side of what a desktop finds there:
#   tree    every file and nothing else; icons of the size their folder says;
#           programs that run from there and point into no build folder
#   menu    the menu entry and the AppStream metadata valid, and pointing at
#           the installed program, icon and version
#   manual  the manual pages render without a warning, the generated one
#           with every part of the program's --help
# Usage: install_test.sh tree|menu|manual BUILD_DIR APP_ID VERSION GUI(ON|OFF)
set -euo pipefail
check=$1 build=$2 app_id=$3 version=$4 gui=$5

failures=0
fail() {
  echo "ÉCHEC : $*" >&2
  failures=$((failures + 1))
}
need() {
  command -v "$1" >/dev/null || { echo "ÉCHEC : $1 manque (scripts/install-deps.sh l’installe)" >&2; exit 1; }
}

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
icon_sizes="16 24 32 48 64 128 256"

case "$check" in
tree)
  expected=(bin/kerovane-cli share/man/man1/kerovane-cli.1.gz share/doc/kerovane/copyright
            share/doc/kerovane/changelog.gz)
  if [ "$gui" = ON ]; then
    expected+=(bin/kerovane share/man/man1/kerovane.1.gz "share/applications/$app_id.desktop"
               "share/metainfo/$app_id.metainfo.xml")
    for size in $icon_sizes; do
      expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
    done
  fi
  if ! diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort); then
    fail "les fichiers installés ne sont pas ceux attendus (- attendu, + installé)"
  fi
  if [ "$gui" = ON ]; then
    need file
    for size in $icon_sizes; do
      png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
      file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "$png : $(file -b "$png")"
    done
  fi
  for program in "$prefix"/bin/*; do
    [ -x "$program" ] || fail "$program n’est pas exécutable"
    # An installed program must not look for libraries in the build folder.
    if readelf -d "$program" | grep -E '\((RUNPATH|RPATH)\)'; then
      fail "$program garde un chemin de bibliothèques"
    fi
  done
  out=$("$prefix/bin/kerovane-cli" --version)
  [ "$out" = "Kerovane $version" ] || fail "kerovane-cli --version installé répond « $out »"
  ;;

menu)
  [ "$gui" = ON ] || { echo "sans fenêtre, pas d’entrée de menu"; exit 0; }
  need desktop-file-validate
  need appstreamcli
  # Hints (two main categories: Education and Office) are not faults.
  if ! report=$(desktop-file-validate "$desktop" 2>&1) || grep -qE ': (error|warning):' <<<"$report"; then
    fail "desktop-file-validate : $report"
  fi
  key() { sed -n "s/^$1=//p" "$desktop"; }
  [ "$(key Name)" = Kerovane ] || fail "Name=$(key Name)"
  [ "$(key GenericName)" = "Bulletins scolaires" ] || fail "GenericName=$(key GenericName)"
  [[ ";$(key Categories)" == *";Education;"* ]] || fail "Categories=$(key Categories) sans Education"
  exec_program=$(key Exec | cut -d' ' -f1)
  [ -x "$prefix/bin/$exec_program" ] || fail "Exec=$(key Exec) : bin/$exec_program n’est pas installé"
  [ "$(key Icon)" = "$app_id" ] || fail "Icon=$(key Icon), attendu $app_id"
  [ -n "$(find "$prefix/share/icons/hicolor" -name "$(key Icon).png")" ] || fail "aucune icône $(key Icon).png"

  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate $metainfo"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "le lanceur des métadonnées n’est pas $app_id.desktop"
  grep -q "<id>$app_id</id>" "$metainfo" || fail "l’identifiant des métadonnées n’est pas $app_id"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "les métadonnées ne décrivent pas la version $version"
  ;;

manual)
  need man
  pages=(kerovane-cli)
  [ "$gui" = ON ] && pages+=(kerovane)
  for page in "${pages[@]}"; do
    file="$prefix/share/man/man1/$page.1.gz"
    # What lintian runs: groff's warnings on standard error.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1 : $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>/dev/null)
    for heading in NOM SYNOPSIS DESCRIPTION FICHIERS; do
      if [ "$heading" = DESCRIPTION ] && [ "$page" = kerovane-cli ]; then continue; fi
      grep -q "^$heading\$" <<<"$text" || fail "$page.1 n’a pas de section $heading"
    done
    grep -q "^       $page - " <<<"$text" || fail "$page.1 : ligne NOM absente"
  done
  # The generated page carries every option and every command the program
  # lists, each as an entry of its own section.
  help=$("$prefix/bin/kerovane-cli" --help)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/kerovane-cli.1.gz" 2>/dev/null)
  grep -q "^OPTIONS\$" <<<"$text" || fail "kerovane-cli.1 n’a pas de section OPTIONS"
  grep -q "^COMMANDES\$" <<<"$text" || fail "kerovane-cli.1 n’a pas de section COMMANDES"
  while IFS= read -r entry; do
    grep -qF -- "       $entry" <<<"$text" || fail "kerovane-cli.1 ne contient pas « $entry »"
  done < <(sed -n 's/^  \([^ ].*[^ ]\)   *[^ ].*$/\1/p; s/^  \([^ ][^ ]*\( [^ ][^ ]*\)*\)$/\1/p' <<<"$help")
  grep -qF "Kerovane $version" <<<"$text" || fail "kerovane-cli.1 ne porte pas la version $version"
  ;;

*)
  echo "usage : $0 tree|menu|manual BUILD_DIR APP_ID VERSION GUI" >&2
  exit 2
  ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures échec(s)" >&2
  exit 1
fi
echo "installation ($check) : conforme"
