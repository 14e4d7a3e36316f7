#!/usr/bin/env bash
# Installs what is missing, builds the Release plug-in and says where it is.
#
#   ./build.sh            the Linux module
#   ./build.sh --windows  the 64-bit Windows module, cross-built with MinGW-w64
set -euo pipefail
cd "$(dirname "$0")"

if [[ "${1:-}" == "--windows" ]]; then
    scripts/install-deps.sh --windows
    build_dir=build/windows
    scripts/configure-windows-build.sh "$build_dir" -DVELUNOR_BUILD_TESTS=OFF
    cmake --build "$build_dir" --target Velunor_VST3

    bundle="$PWD/$build_dir/plugin/Velunor_artefacts/Release/VST3/Velunor.vst3"
    echo
    echo "Built: $bundle"
    echo "On Windows, copy the whole Velunor.vst3 folder into"
    echo "  C:\\Program Files\\Common Files\\VST3"
    exit 0
fi

scripts/install-deps.sh

build_dir=build/release
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELUNOR_BUILD_TESTS=OFF -DVELUNOR_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --target Velunor_VST3

bundle="$PWD/$build_dir/plugin/Velunor_artefacts/Release/VST3/Velunor.vst3"
echo
echo "Built: $bundle"
echo "Install it for your user with:"
echo "  mkdir -p ~/.vst3 && cp -r \"$bundle\" ~/.vst3/"
