#!/usr/bin/env bash
# Installs the Debian packages Kerovane needs to build, test and run.
# Idempotent: packages already present are not touched, and apt is not
# consulted at all when nothing is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake pkg-config make clang-format
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # window: Qt Widgets and Print Support (qt6-base-dev), the card viewer (qt6-pdf-dev)
  qt6-base-dev qt6-pdf-dev
  # core libraries
  libsqlite3-dev nlohmann-json3-dev libhpdf-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libicu-dev libzip-dev zipcmp zipmerge ziptool
  # fonts for the window and for rendering PDF previews with the right metrics
  fonts-dejavu-core fonts-urw-base35
  # looking at what a person sees, and checking output files
  xvfb xauth x11-apps imagemagick poppler-utils qpdf unzip
  # installing: checking the menu entry, the AppStream metadata and the manual
  # pages (tests/packaging), building the Debian package with CPack and
  # checking it (scripts/check-package.sh)
  desktop-file-utils appstream man-db dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installation des paquets manquants : ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
