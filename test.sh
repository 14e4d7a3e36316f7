#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite: the
# Linux build with the outside validators, the engine on its own, the Linux build
# against JUCE 8 when its sources are beside the project, a minute of fuzzing every
# reader of outside bytes in an instrumented build, then the Windows module,
# cross-built and run under Wine.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --windows

if [[ ! -d ../shared/tools ]]; then
    echo "Note: ../shared/tools is absent, so the outside validators (Steinberg's VST3"
    echo "validator, pluginval) are skipped; every other check runs."
fi

build_dir=build/test
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j2

# The exhaustive checks of the engine's exact shortcuts take a minute and do not
# depend on the framework or the configuration: the first suite runs them once.
once_is_enough='^engine\.exact_maths$'

# The engine, its tests and its benchmark with no framework at all.
engine_dir=build/test-engine
cmake -S . -B "$engine_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELUNOR_ENGINE_ONLY=ON
cmake --build "$engine_dir"
ctest --test-dir "$engine_dir" --output-on-failure -j2 -E "$once_is_enough"

# The same Linux suite against JUCE 8, from the source archive beside the project.
juce8_archive=../shared/juce/juce-8.0.12.tar.xz
if [[ -f "$juce8_archive" ]]; then
    juce8_dir=$(scripts/unpack-juce.sh "$juce8_archive" build)
    cmake -S . -B build/test-juce8 -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELUNOR_JUCE_DIR="$juce8_dir"
    cmake --build build/test-juce8
    ctest --test-dir build/test-juce8 --output-on-failure -j2 -E "$once_is_enough"
else
    echo "Skipped the JUCE 8 build: $juce8_archive is not there."
fi

# The fuzzers, ten seconds each, in a build of their own where the modules and the
# framework code on their paths are instrumented (README, "Fuzzing").
fuzz_dir=build/fuzz
cmake -S . -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELUNOR_SANITIZER=fuzzer \
    -DVELUNOR_BUILD_BENCHMARKS=OFF
cmake --build "$fuzz_dir" --target velunor_fuzzers
ctest --test-dir "$fuzz_dir" --output-on-failure -R '^fuzz\.'

# The Windows module's renders are compared with the Linux module's from build/test.
windows_dir=build/test-windows
scripts/configure-windows-build.sh "$windows_dir" -DVELUNOR_NATIVE_BUILD_DIR="$PWD/$build_dir"
cmake --build "$windows_dir" --target velunor_windows_checks
ctest --test-dir "$windows_dir" --output-on-failure -j2 -R '^windows\.'
