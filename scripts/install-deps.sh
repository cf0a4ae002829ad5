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
  # window
  qt6-base-dev qt6-pdf-dev
  # core libraries (libqpdf assembles and writes the PDF files)
  libsqlite3-dev nlohmann-json3-dev libqpdf-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libicu-dev libzip-dev zipcmp zipmerge ziptool
  # fonts for the window and for rendering PDF previews with the right metrics
  fonts-dejavu-core fonts-urw-base35
  # looking at what a person sees, and checking output files: the tests need
  # qpdf (--check) and poppler-utils (pdffonts, pdftotext, pdftoppm) and fail
  # without them
  xvfb xauth x11-apps imagemagick poppler-utils qpdf unzip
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
