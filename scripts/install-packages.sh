#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, and generates
# the regional settings the tests run under, only those missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-translations-l10n
  libsodium-dev libbenchmark-dev libsqlite3-dev libarchive-dev libxlsxwriter-dev
  libpq-dev postgresql
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth x11-apps x11-utils xdotool openbox imagemagick poppler-utils
  sox lame zip unzip
  locales
  libreoffice-calc-nogui
  clang libclang-rt-14-dev clang-format
  dpkg-dev lintian desktop-file-utils appstream
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Italian, as in every shop; German and American to run the number and date rules
# under other separators too.
test_locales=(it_IT.UTF-8 de_DE.UTF-8 en_US.UTF-8)
installed_locales=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-')
to_generate=()
for l in "${test_locales[@]}"; do
  key=$(echo "$l" | tr 'A-Z' 'a-z' | tr -d '-')
  grep -qx "$key" <<<"$installed_locales" || to_generate+=("$l")
done
if [ ${#to_generate[@]} -gt 0 ]; then
  echo "Generating locales: ${to_generate[*]}"
  for l in "${to_generate[@]}"; do
    if grep -q "^# *${l} UTF-8\$" /etc/locale.gen 2>/dev/null; then
      $SUDO sed -i "s/^# *${l} UTF-8\$/${l} UTF-8/" /etc/locale.gen
    elif ! grep -q "^${l} UTF-8\$" /etc/locale.gen 2>/dev/null; then
      echo "${l} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen
fi
