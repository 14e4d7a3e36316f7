#!/usr/bin/env bash
# Installs what is missing, builds the Release plug-in and says where it is.
set -euo pipefail
cd "$(dirname "$0")"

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
