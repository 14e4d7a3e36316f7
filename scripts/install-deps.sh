#!/usr/bin/env bash
# Installs, idempotently, every Debian package that the build, the tests and the
# tools need. Runs as root, or through sudo when it is available.
#
#   scripts/install-deps.sh            packages for the Linux build and tests
#   scripts/install-deps.sh --windows  also the MinGW-w64 cross toolchain and Wine
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source juce-tools
    # What the framework's GUI and audio modules compile and link against.
    libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libxcomposite-dev libasound2-dev libgl-dev
    libcurl4-openssl-dev libpng-dev libjpeg-dev zlib1g-dev
    libflac-dev libvorbis-dev libogg-dev
    # Metric-compatible stand-ins for the typefaces the editor asks for.
    fonts-liberation
)

if [[ "${1:-}" == "--windows" ]]; then
    packages+=(
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
        binutils-mingw-w64-x86-64 libz-mingw-w64-dev icoutils wine64 wine
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "All required packages are installed."
    exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run this script as root (or install sudo) to install them." >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
