#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# With --fuzz it also installs clang and its fuzzing runtime.
set -euo pipefail

pacchetti=(cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
           fonts-liberation fonts-dejavu-core fonts-dejavu-extra qt6-translations-l10n
           libqt6sql6-sqlite libsqlite3-dev sqlite3 qt6-charts-dev libqt6opengl6-dev poppler-utils
           pkg-config libpoppler-cpp-dev libzip-dev ca-certificates libnlopt-dev)
if [ "${1:-}" = "--fuzz" ]; then
    pacchetti+=(clang-14 libclang-rt-14-dev)
fi

mancanti=()
for p in "${pacchetti[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        mancanti+=("$p")
    fi
done
[ ${#mancanti[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${mancanti[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${mancanti[@]}"
