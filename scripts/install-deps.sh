#!/bin/bash
# Installs what building and running Sorel Tarot on Debian 12 needs, and what its tests need
# (the README's two commands): run it with sudo, the only step that needs root. Continuous
# integration installs its further tools itself (.ci/run).
set -euo pipefail
if [ "$(id -u)" != 0 ]; then
    echo "install-deps.sh installs Debian packages: run it as 'sudo bash $0'" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
packages=(
    # The compiler and the build.
    build-essential cmake ninja-build pkg-config
    # Qt 6: windows, pictures, the reading journal's SQLite driver, the desktop's input and
    # theme plugins.
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins libqt6sql6-sqlite
    # Qt Charts for the journal's patterns (its CMake files need the OpenGL module's).
    qt6-charts-dev libqt6opengl6-dev
    libgl-dev libxkbcommon-dev libxcb1-dev
    # Mireva's voices (Flite, espeak-ng), the music (SDL2_mixer) and printing (CUPS).
    flite1-dev libespeak-ng-dev espeak-ng-data libsdl2-mixer-dev libcups2-dev zlib1g-dev
    # The letters the windows ask for.
    fonts-liberation fonts-dejavu-core fontconfig
    # The tests: the accessibility test's switch (Qt's private headers), the printed PDF read
    # back (pdftotext), a test tone for the music (sox, lame).
    qt6-base-private-dev poppler-utils sox lame libsox-fmt-mp3
    # The Debian package (cpack -G DEB): dpkg-dev comes with build-essential.
    file
)
apt-get install -y -qq --no-install-recommends "${packages[@]}"
