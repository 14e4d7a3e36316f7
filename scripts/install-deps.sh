#!/usr/bin/env bash
# Installs, idempotently, every Debian package that the build, the tests and the
# tools need. Runs as root, or through sudo when it is available.
#
#   scripts/install-deps.sh            packages for the Linux build and tests
#   scripts/install-deps.sh --windows  also the MinGW-w64 cross toolchain, Wine, and
#                                      the source entries that scripts/build-windows-deps.sh
#                                      fetches the image codecs' sources through
set -euo pipefail

windows=false
[[ "${1:-}" == "--windows" ]] && windows=true

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source juce-tools
    # What the framework's GUI and audio modules compile and link against.
    libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libxcomposite-dev libasound2-dev libgl-dev
    libcurl4-openssl-dev libpng-dev libjpeg-dev zlib1g-dev
    libflac-dev libvorbis-dev libogg-dev
    # Debian's LV2 tools look at the LV2 build; libsndfile reads the render tests' audio.
    lilv-utils libsndfile1-dev
    # A lilv host reads the values the LV2 build reports; gnuplot draws the README's plots.
    liblilv-dev gnuplot-nox
    # Metric-compatible stand-ins for the typefaces the editor asks for.
    fonts-liberation
)

if $windows; then
    packages+=(
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
        binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64 wine
        # apt-get source unpacks with dpkg-source.
        dpkg-dev
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

# Debian has no MinGW build of libpng or libjpeg; the Windows build compiles them
# from Debian's own source packages, which apt-get source fetches through deb-src
# entries. They are derived from the machine's binary entries, so they name the
# same archive the machine already uses.
apt_lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
source_entries=/etc/apt/sources.list.d/velunor-deb-src
needs_source_entries=false
if $windows && ! grep -Eqs '^(Types:.*[[:space:]]deb-src([[:space:]]|$)|deb-src[[:space:]])' "${apt_lists[@]}"; then
    needs_source_entries=true
fi

if [[ ${#missing[@]} -eq 0 ]] && ! $needs_source_entries; then
    echo "All required packages are installed."
    exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "Missing packages: ${missing[*]}" >&2
    $needs_source_entries && echo "Missing deb-src entries for apt-get source." >&2
    echo "Run this script as root (or install sudo) to install them." >&2
    exit 1
fi

if $needs_source_entries; then
    echo "Adding deb-src entries derived from the machine's apt sources"
    deb822_entries=$(for list in /etc/apt/sources.list.d/*.sources; do
        if [[ -f "$list" ]]; then
            sed -E 's/^Types:.*/Types: deb-src/' "$list"
            echo
        fi
    done)
    one_line_entries=$(for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [[ -f "$list" ]]; then
            sed -nE 's/^deb([[:space:]])/deb-src\1/p' "$list"
        fi
    done)
    if [[ -n "$deb822_entries" ]]; then
        printf '%s\n' "$deb822_entries" | "${as_root[@]}" tee "$source_entries.sources" >/dev/null
    fi
    if [[ -n "$one_line_entries" ]]; then
        printf '%s\n' "$one_line_entries" | "${as_root[@]}" tee "$source_entries.list" >/dev/null
    fi
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
