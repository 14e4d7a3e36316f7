#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite, one
# CMake workflow (CMakePresets.json) per stage: the Linux build with the outside
# validators, the engine on its own, what depends on the framework's API against
# JUCE 8 (when its archive is beside the project), every reader of outside bytes fuzzed
# briefly in an instrumented build, then the Windows module, cross-built and run under Wine.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --windows

if [[ ! -d ../shared/tools ]]; then
    echo "Note: ../shared/tools is absent, so the outside validators (and clap-info) are skipped; every other check runs."
fi

stage() {
    local started=$SECONDS
    echo "=== $1"
    cmake --workflow --preset "$1"
    echo "=== $1 passed in $((SECONDS - started)) s"
}

stage test
stage test-engine
if [[ -f ../shared/juce/juce-8.0.12.tar.xz ]]; then
    stage test-juce8
else
    echo "Skipped the JUCE 8 stage: ../shared/juce/juce-8.0.12.tar.xz is not there."
fi
stage fuzz
# The Windows module's renders are compared with the Linux module's from build/test.
stage test-windows
echo "=== all stages passed in $SECONDS s"
