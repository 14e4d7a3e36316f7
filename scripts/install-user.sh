#!/usr/bin/env bash
# Installs the plug-ins that ./build.sh built for the current user, where Linux
# hosts look for them: Velunor.vst3 into ~/.vst3, Velunor.lv2 (with its presets)
# into ~/.lv2, Velunor.clap into ~/.clap, and the factory presets into
# ~/.vst3/presets/Ostrelle/Velunor. With --uninstall, removes all of that again but
# for presets of the user's own.
#
#   scripts/install-user.sh [BUILD_DIR [CONFIG]]    (default: build/release Release)
#   scripts/install-user.sh --uninstall
set -euo pipefail
cd "$(dirname "$0")/.."

preset_folder="$HOME/.vst3/presets/Ostrelle/Velunor"

if [[ "${1:-}" == "--uninstall" ]]; then
    for installed in "$HOME/.vst3/Velunor.vst3" "$HOME/.lv2/Velunor.lv2" "$HOME/.clap/Velunor.clap"; do
        if [[ -e "$installed" ]]; then
            rm -rf "$installed"
            echo "Removed $installed"
        fi
    done
    # The factory presets by the names the bank gives them; presets the user saved
    # beside them stay, and so does their folder.
    removed=0
    while IFS= read -r name; do
        if [[ -f "$preset_folder/$name.vstpreset" ]]; then
            rm -f "$preset_folder/$name.vstpreset"
            removed=$((removed + 1))
        fi
    done < <(sed -n 's/^ *"name": *"\(.*\)",\{0,1\} *$/\1/p' presets/FactoryBank.json)
    echo "Removed $removed factory presets from $preset_folder"
    rmdir "$preset_folder" "$(dirname "$preset_folder")" 2>/dev/null || true
    exit 0
fi

build_dir="${1:-build/release}"
artefacts="$build_dir/plugin/Velunor_artefacts/${2:-Release}"

install_bundle() {
    local bundle=$1 destination=$2
    if [[ ! -d "$bundle" ]]; then
        echo "No $bundle: run ./build.sh first." >&2
        exit 1
    fi
    mkdir -p "$destination"
    # The whole bundle is replaced, so that no file of an older build stays behind.
    rm -rf "${destination:?}/$(basename "$bundle")"
    cp -r "$bundle" "$destination/"
    echo "Installed $destination/$(basename "$bundle")"
}

install_bundle "$artefacts/VST3/Velunor.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Velunor.lv2" "$HOME/.lv2"

# A build without the CLAP extension's archive makes no CLAP module.
clap="$artefacts/CLAP/Velunor.clap"
if [[ -f "$clap" ]]; then
    mkdir -p "$HOME/.clap"
    # A new file in place of the old one, so that a host holding the old one open keeps it whole.
    cp "$clap" "$HOME/.clap/.Velunor.clap.new"
    mv -f "$HOME/.clap/.Velunor.clap.new" "$HOME/.clap/Velunor.clap"
    echo "Installed $HOME/.clap/Velunor.clap"
else
    echo "No $clap (the build had no CLAP extension), so no CLAP module is installed."
fi

# The build records where it wrote the factory presets.
presets=$(sed -n 's/^VELUNOR_PRESETS_DIR:INTERNAL=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
presets="${presets:-$build_dir/factory-presets}/VST3"
if ! compgen -G "$presets/*.vstpreset" >/dev/null; then
    echo "No factory presets in $presets: run ./build.sh first." >&2
    exit 1
fi
# Hosts save the user's own presets into the same folder, so the factory files are
# copied over their earlier versions and nothing else there is touched.
mkdir -p "$preset_folder"
cp "$presets"/*.vstpreset "$preset_folder/"
echo "Installed the factory presets into $preset_folder"
