#!/usr/bin/env bash
# Makes the Debian package from a build folder that is already built
# (`cpack -G DEB`), and checks it: its control fields, that it has no
# maintainer scripts (installing or removing it never touches a user's data),
# its file list against the list below, and lintian (no error).
# Usage: scripts/check-package.sh [BUILD_DIR]   (default: ./build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-${KEROVANE_BUILD_DIR:-$root/build}}" && pwd)

cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
app_id=$(cache KEROVANE_APP_ID)
version=$(cache CMAKE_PROJECT_VERSION)
gui=$(cache KEROVANE_BUILD_GUI)
arch=$(dpkg --print-architecture)
deb="$build/kerovane_${version}_${arch}.deb"

failures=0
fail() {
  echo "ÉCHEC : $*" >&2
  failures=$((failures + 1))
}

rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
[ -f "$deb" ] || { echo "ÉCHEC : cpack n’a pas produit $deb" >&2; exit 1; }
echo "paquet : $deb ($(du -h "$deb" | cut -f1))"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kerovane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), attendu $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), attendu $arch"
# The dependencies are computed from the binaries, so the libraries they load
# must all be there.
depends=$(field Depends)
depended=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
libraries=(libc6 libstdc++6 libsqlite3-0 hyphen-fr)
# The window's card preview measures with the fonts' real metrics.
[ "$gui" = ON ] && libraries+=(fonts-urw-base35)
[ "$gui" = ON ] && libraries+=(libqt6widgets6)
for library in "${libraries[@]}"; do
  grep -qxF "$library" <<<"$depended" || fail "Depends sans $library : $depends"
done
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "fichiers de contrôle inattendus (scripts ?) : $control"

# Files: exactly these, all under /usr.
expected=(usr/bin/kerovane-cli usr/share/man/man1/kerovane-cli.1.gz usr/share/doc/kerovane/copyright
          usr/share/doc/kerovane/changelog.gz)
if [ "$gui" = ON ]; then
  expected+=(usr/bin/kerovane usr/share/man/man1/kerovane.1.gz "usr/share/applications/$app_id.desktop"
             "usr/share/metainfo/$app_id.metainfo.xml")
  for size in 16 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  done
fi
listing=$(dpkg-deb -c "$deb")
echo "$listing"
if ! diff -u <(printf '%s\n' "${expected[@]}" | sort) \
     <(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' <<<"$listing" | sort); then
  fail "les fichiers du paquet ne sont pas ceux attendus (- attendu, + dans le paquet)"
fi
outside=$(awk '{ print $6 }' <<<"$listing" | grep -vE '^\./(usr(/.*)?)?$' || true)
[ -z "$outside" ] || fail "fichiers hors de /usr : $outside"

# lintian: any error fails; warnings and notes are shown.
echo "lintian :"
if ! lintian --fail-on error --display-info --tag-display-limit 0 "$deb"; then
  fail "lintian signale une erreur"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures échec(s)" >&2
  exit 1
fi
echo "paquet Debian : conforme"
