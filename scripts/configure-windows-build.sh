#!/usr/bin/env bash
# Configures a 64-bit Windows cross build with MinGW-w64 in BUILD_DIR, after building
# the static libraries it needs (scripts/build-windows-deps.sh). Further arguments go
# to CMake. Needs the packages of scripts/install-deps.sh --windows.
#
#   scripts/configure-windows-build.sh BUILD_DIR [CMAKE_ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$1
shift

deps_dir="$PWD/build/windows-deps"
scripts/build-windows-deps.sh "$deps_dir"

# The toolchain's search root hides the build machine's packages, so CMake is pointed
# at Debian's framework package directly; its build helper is a Linux program and runs
# here as it is.
juce_config=$(find /usr/lib -path '*/cmake/JUCE-*/JUCEConfig.cmake' -print -quit)
if [[ -z "$juce_config" ]]; then
    echo "Debian's JUCE package is not installed (scripts/install-deps.sh --windows)" >&2
    exit 1
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DJUCE_DIR="$(dirname "$juce_config")" \
    -DVELUNOR_WINDOWS_DEPS_DIR="$deps_dir" \
    -DVELUNOR_BUILD_BENCHMARKS=OFF \
    "$@"
