#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the system need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-svg-dev
  qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libgl1-mesa-dev  # charts need the OpenGL module's files
  libsqlite3-dev libpq-dev postgresql  # the server and its client tools (psql, pg_dump, pg_restore)
  pinyin-database  # word readings the build turns into the short codes' pinyin table
  libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev libsodium-dev libicu-dev
  libboost1.81-dev  # Asio and Beast: the server's event-driven HTTP front
  libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev libzip-dev libfreexl-dev
  fonts-noto-cjk fonts-wqy-microhei
  libpcsclite-dev pcscd vsmartcard-vpcd  # card readers over PC/SC; tests start a private pcscd with a virtual reader
  libcups2-dev cups-daemon cups-client  # receipts go to a raw CUPS queue; tests start a private cupsd
  libjpeg62-turbo-dev                    # receipt pictures from .jpg files
  socat poppler-utils                    # tests: serial pseudo-terminals, text of rendered PDFs
  clang libclang-rt-dev                  # scripts/fuzz.sh: libFuzzer with the sanitizers
  xvfb xauth curl procps
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi
