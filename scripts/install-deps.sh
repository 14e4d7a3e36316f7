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
    # The framework is built from a copy of Debian's JUCE with patches/ applied.
    patch
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source juce-tools
    # What the framework's GUI and audio modules compile and link against.
    libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libxcomposite-dev libasound2-dev libgl-dev
    libcurl4-openssl-dev libpng-dev libjpeg-dev zlib1g-dev
    libflac-dev libvorbis-dev libogg-dev libopus-dev
    # Debian's LV2 tools look at the LV2 build; velunor-render and its tests read and
    # write audio with libsndfile (whose codecs, above, the fuzzing build links to an
    # instrumented build of it) and read its command line with CLI11.
    lilv-utils libsndfile1-dev libcli11-dev
    # A lilv host reads the values the LV2 build reports; gnuplot draws the README's plots.
    liblilv-dev gnuplot-nox
    # Metric-compatible stand-ins for the typefaces the editor asks for.
    fonts-liberation
    # The outside validators (tests/validators) need a display; the state fuzzer
    # (tests/fuzz) is built with clang's libFuzzer and sanitizer runtimes.
    xvfb xauth clang libclang-rt-14-dev
)

if $windows; then
    packages+=(
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
        binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64 wine
        # The installer for Windows users is made with NSIS.
        nsis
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
# entries. Only the Debian archive's own entries for this release are copied (the
# release, its updates and its security archive), so no other vendor's repository
# is asked for sources it may not publish.
apt_lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
source_entries=/etc/apt/sources.list.d/velunor-deb-src
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
needs_source_entries=false
if $windows && ! grep -Eqs '^(Types:.*[[:space:]]deb-src([[:space:]]|$)|deb-src[[:space:]])' "${apt_lists[@]}"; then
    needs_source_entries=true
fi

# The deb-src twins of the release's own entries, in each file's own format.
release_source_entries() {
    local suites="^($codename|$codename-updates|$codename-security)\$"
    local list
    for list in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$list" ]] || continue
        # deb822 paragraphs: keep binary ones whose suites are all the release's own.
        awk -v suites="$suites" '
            BEGIN { RS = ""; ORS = "\n\n" }
            {
                keep = 0; binary = 0
                n = split($0, lines, "\n")
                for (i = 1; i <= n; ++i) {
                    if (lines[i] ~ /^Types:/ && lines[i] ~ /[[:space:]]deb([[:space:]]|$)/) binary = 1
                    if (lines[i] ~ /^Suites:/) {
                        m = split(substr(lines[i], 8), words, /[[:space:]]+/)
                        keep = 1
                        for (j = 1; j <= m; ++j)
                            if (words[j] != "" && words[j] !~ suites) keep = 0
                    }
                }
                if (keep && binary) { sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }
            }' "$list"
    done > "$1.sources"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$list" ]] || continue
        # One-line entries: "deb [options] URI SUITE COMPONENTS...".
        awk -v suites="$suites" '{
                line = $0; sub(/\[[^]]*\]/, "", line); split(line, f)
                if (f[1] == "deb" && f[3] ~ suites) { sub(/^deb/, "deb-src"); print }
            }' "$list"
    done > "$1.list"
}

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
    drafts=$(mktemp -d)
    release_source_entries "$drafts/entries"
    echo "The Windows build compiles libpng and libjpeg from Debian's source packages."
    echo "Adding source (deb-src) entries for Debian $codename to $source_entries.{sources,list}:"
    cat "$drafts/entries.sources" "$drafts/entries.list"
    [[ -s "$drafts/entries.sources" ]] && "${as_root[@]}" cp "$drafts/entries.sources" "$source_entries.sources"
    [[ -s "$drafts/entries.list" ]] && "${as_root[@]}" cp "$drafts/entries.list" "$source_entries.list"
    rm -rf "$drafts"
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
