#!/usr/bin/env bash
# Installs what is missing, builds the Release plug-in and says where it is.
#
#   ./build.sh            the Linux module
#   ./build.sh --windows  the 64-bit Windows module, cross-built with MinGW-w64, and
#                         its installer
set -euo pipefail
cd "$(dirname "$0")"

# The build makes a CLAP module when the CLAP extension's archive is beside the
# project (README, "CLAP").
report_clap() {
    if [[ -f "$1/CLAP/Velunor.clap" ]]; then
        echo "           $1/CLAP/Velunor.clap"
    else
        echo "           (no Velunor.clap: the CLAP extension's archive was not there; see the configure output)"
    fi
}

if [[ "${1:-}" == "--windows" ]]; then
    scripts/install-deps.sh --windows
    build_dir=build/windows
    cmake --workflow --preset windows

    artefacts="$PWD/$build_dir/plugin/Velunor_artefacts/Release"
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
    echo
    echo "Installer: $PWD/$build_dir/Velunor-$version-win64-setup.exe"
    echo "           (run it on 64-bit Windows; /S installs without questions)"
    echo "Built:     $artefacts/VST3/Velunor.vst3"
    report_clap "$artefacts"
    echo "           $PWD/$build_dir/factory-presets/VST3 (the factory presets)"
    echo "To install by hand instead, copy the whole Velunor.vst3 folder into"
    echo "  C:\\Program Files\\Common Files\\VST3"
    [[ -f "$artefacts/CLAP/Velunor.clap" ]] && echo "and Velunor.clap into C:\\Program Files\\Common Files\\CLAP,"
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
report_clap "$artefacts" | sed 's/^    //'
echo "       $PWD/$build_dir/factory-presets/VST3 (the factory presets)"
echo "       $render"
echo "Demo:  $demo_dir/velunor-demo.wav (dry: $demo_dir/demo-input.wav)"
echo "Install the plug-ins and presets for your user (~/.vst3, ~/.lv2, ~/.clap) with:"
echo "  scripts/install-user.sh"
