#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need.
# Does nothing when all are present; uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config make python3
  qt6-base-dev libqt6printsupport6 libgl-dev qt6-translations-l10n
  libicu-dev zlib1g-dev libzip-dev libpng-dev libjpeg-dev
  libgtest-dev libgmock-dev libbenchmark-dev libxlsxwriter-dev
  xvfb openbox libxtst-dev libxcb1-dev fonts-dejavu-core fonts-liberation
  dbus-daemon
)
# Reference tools that tests compare our results against.
packages+=(
  $(cat "$(dirname "$0")/reference-tools.txt" 2>/dev/null | grep -v '^#' || true)
)

missing=()
for p in "${packages[@]}"; do
  [ -n "$p" ] || continue
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
