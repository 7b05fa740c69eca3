#!/usr/bin/env bash
# Installs the Debian packages that building and testing Brivel need, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n
    zlib1g-dev libfreetype-dev libfontconfig-dev libuemf-dev
    fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
    python3-ezdxf librecad-data poppler-utils inkscape clang-14 libclang-rt-14-dev lld
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
