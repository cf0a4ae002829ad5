#!/usr/bin/env bash
# Installs the Debian packages Kerovane needs to build, test and run, and the
# French locale one test needs. Idempotent: packages already present are not
# touched, apt is not consulted at all when nothing is missing, and the script
# is silent when there is nothing to do.
set -euo pipefail

packages=(
  # the build: compiler, CMake and the make it drives, pkg-config (libzip is
  # found through it)
  g++ cmake make pkg-config
  # the libraries of the core (database, JSON, PDF assembly with libqpdf, images, Unicode text, ZIP)
  libsqlite3-dev nlohmann-json3-dev libqpdf-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libicu-dev libzip-dev
  # the orientation phones record in their photos (EXIF), read by the images;
  # French hyphenation of words too long for their line on a card
  libexif-dev libhyphen-dev hyphen-fr
  # spreadsheets (pupils imported from a list, class lists and grade sheets
  # exported): libcsv reads CSV, pugixml the XML parts of an .xlsx workbook,
  # libxlsxwriter writes workbooks
  libcsv-dev libpugixml-dev libxlsxwriter-dev
  # the window: Qt Widgets, Print Support (printing a stored card) and Qt PDF
  # (the preview and the card viewer), the keyboard library Qt's
  # CMake files look for (without it configure warns "Could NOT find XKB"),
  # and Qt's own French translation, which the window loads
  qt6-base-dev qt6-pdf-dev libxkbcommon-dev qt6-translations-l10n
  # fonts: the window's text, and the standard PDF fonts (Helvetica, Times)
  # with their right metrics in the preview of a card
  fonts-dejavu-core fonts-urw-base35
  # the tests and benchmarks: GoogleTest, Google Benchmark, clang-format
  # (the test tree.formatted), poppler-utils and qpdf (the card PDF tests run
  # pdfinfo, pdffonts, pdftotext and qpdf --check), locales (the French locale
  # below)
  libgtest-dev libgmock-dev libbenchmark-dev clang-format poppler-utils qpdf locales
  # a second reader of the workbooks the program writes (Python's zipfile and
  # XML parser), independent of ours
  python3
  # installing: checking the menu entry, the AppStream metadata and the manual
  # pages (tests/packaging), building the Debian package with CPack and
  # checking it (scripts/check-package.sh)
  desktop-file-utils appstream man-db dpkg-dev file lintian
)

# The window's tests run on a French desktop (LC_ALL=fr_FR.UTF-8), and the
# test Rounding.DoesNotDependOnTheProcessNumericLocale sets a locale whose
# decimal separator is a comma: they fail when none is installed.
locale_entry="fr_FR.UTF-8 UTF-8"

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

locale_missing() {
  # grep reads the whole list (no -q), so locale never writes into a closed pipe
  ! locale -a 2>/dev/null | grep -ix 'fr_FR\.utf-\?8' >/dev/null
}

need_locale=false
if locale_missing; then
  need_locale=true
fi

if [ ${#missing[@]} -eq 0 ] && [ "$need_locale" = false ]; then
  exit 0
fi

# What is missing and why it cannot be installed, then how to go on, once,
# in French.
cannot_install() {
  {
    if [ ${#missing[@]} -gt 0 ]; then
      echo "Paquets manquants : ${missing[*]}"
    fi
    if [ "$need_locale" = true ]; then
      echo "Locale manquante : fr_FR.UTF-8"
    fi
    echo "Les installer demande les droits d'administrateur, et $1."
    echo "Lancez ce script en tant que root (par exemple : su -c 'bash scripts/install-deps.sh'),"
    echo "ou faites ajouter votre compte au groupe sudo (en root : apt-get install sudo, puis adduser $(id -un) sudo)."
  } >&2
  exit 1
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    cannot_install "sudo n'est pas installé"
  fi
  # Asks for the password once, here; sudo's own refusal (in English) is
  # replaced by ours.
  if ! sudo -v 2>/dev/null; then
    cannot_install "sudo ne les accorde pas à votre compte ($(id -un))"
  fi
  sudo="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installation des paquets manquants : ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if locale_missing; then
  echo "Création de la locale fr_FR.UTF-8 (pour les tests)"
  if grep -qE "^[#[:space:]]*${locale_entry//./\\.}[[:space:]]*$" /etc/locale.gen 2>/dev/null; then
    $sudo sed -i -E "s/^[#[:space:]]*(${locale_entry//./\\.})[[:space:]]*$/\1/" /etc/locale.gen
  else
    echo "$locale_entry" | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
fi
