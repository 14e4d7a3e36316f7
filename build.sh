#!/usr/bin/env bash
# Installs what is missing, builds the Release plug-in and says where it is.
#
#   ./build.sh            the Linux module
#   ./build.sh --windows  the 64-bit Windows module, cross-built with MinGW-w64, and
#                         its installer
set -euo pipefail
cd "$(dirname "$0")"

if [[ "${1:-}" == "--windows" ]]; then
    scripts/install-deps.sh --windows
    build_dir=build/windows
    cmake --workflow --preset windows

    bundle="$PWD/$build_dir/plugin/Velunor_artefacts/Release/VST3/Velunor.vst3"
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
    echo
    echo "Installer: $PWD/$build_dir/Velunor-$version-win64-setup.exe"
    echo "           (run it on 64-bit Windows; /S installs without questions)"
    echo "Built:     $bundle"
    echo "           $PWD/$build_dir/factory-presets/VST3 (the factory presets)"
    echo "To install by hand instead, copy the whole Velunor.vst3 folder into"
    echo "  C:\\Program Files\\Common Files\\VST3"
    echo "and the .vstpreset files into"
    echo "  Documents\\VST3 Presets\\Ostrelle\\Velunor"
    exit 0
fi

scripts/install-deps.sh

build_dir=build/release
cmake --workflow --preset release

artefacts="$PWD/$build_dir/plugin/Velunor_artefacts/Release"
render="$PWD/$build_dir/tools/render/velunor-render_artefacts/Release/velunor-render"

# Something to hear straight away: a synthesised phrase through the module just built.
demo_dir="$PWD/$build_dir/demo"
mkdir -p "$demo_dir"
"$render" --make-demo-input "$demo_dir/demo-input.wav"
"$render" "$demo_dir/demo-input.wav" "$demo_dir/velunor-demo.wav" \
    --set size=0.85 --set time=0.88 --set wet=0.55 --set predelay=25 --set mod=0.25

echo
echo "Built: $artefacts/VST3/Velunor.vst3"
echo "       $artefacts/LV2/Velunor.lv2"
echo "       $PWD/$build_dir/factory-presets/VST3 (the factory presets)"
echo "       $render"
echo "Demo:  $demo_dir/velunor-demo.wav (dry: $demo_dir/demo-input.wav)"
echo "Install the plug-ins and presets for your user (~/.vst3, ~/.lv2) with:"
echo "  scripts/install-user.sh"
