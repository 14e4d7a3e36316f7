#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite: the
# Linux build, then the Windows module, cross-built and run under Wine.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --windows

build_dir=build/test
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j2

# The Windows module's renders are compared with the Linux module's from build/test.
windows_dir=build/test-windows
scripts/configure-windows-build.sh "$windows_dir" -DVELUNOR_NATIVE_BUILD_DIR="$PWD/$build_dir"
cmake --build "$windows_dir" --target velunor_windows_checks
ctest --test-dir "$windows_dir" --output-on-failure -j2 -R '^windows\.'
