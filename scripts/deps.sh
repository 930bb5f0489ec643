#!/usr/bin/env bash
# Installs the Debian 12 packages Halcyra needs to build, run and test, when any is missing.
# Sourced by run.sh and test.sh.
set -euo pipefail

HALCYRA_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qt6-shadertools-dev libqt6opengl6-dev qt6-svg-dev libgl-dev
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-dialogs
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
    qml6-module-qtquick-templates qml6-module-qttest qml6-module-qtquick-shapes
    qml6-module-qtqml qml6-module-qt5compat-graphicaleffects qml6-module-qt-labs-folderlistmodel
    libplist-dev libtomlplusplus-dev unzip
    fonts-inter fonts-jetbrains-mono fonts-comfortaa fonts-material-design-icons-iconfont
    xvfb xauth imagemagick
    trash-cli strace
    dpkg-dev file appstream desktop-file-utils lintian
)

halcyra_install_missing() {
    local missing=()
    local pkg
    for pkg in "${HALCYRA_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}
