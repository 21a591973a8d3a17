#!/bin/bash
# Installs what building, running and testing Sorel Tarot needs on Debian 12 (run as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config \
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins \
    libqt6sql6-sqlite \
    qt6-charts-dev libqt6opengl6-dev \
    libgl-dev libxkbcommon-dev \
    libespeak-ng-dev espeak-ng-data flite1-dev libflite1 \
    libsdl2-mixer-dev \
    fonts-liberation fonts-dejavu-core fontconfig \
    libxcb1-dev \
    xvfb xauth x11-utils xcompmgr imagemagick openbox xdotool dbus python3-pyatspi at-spi2-core \
    poppler-utils sox lame libsox-fmt-mp3 \
    cups printer-driver-cups-pdf libcups2-dev zlib1g-dev \
    clang libclang-rt-14-dev clang-format \
    dpkg-dev file desktop-file-utils appstream
