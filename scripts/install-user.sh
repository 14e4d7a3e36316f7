#!/usr/bin/env bash
# Installs the plug-ins that ./build.sh built for the current user, where Linux
# hosts look for them: Velunor.vst3 into ~/.vst3 and Velunor.lv2 into ~/.lv2.
#
#   scripts/install-user.sh [BUILD_DIR [CONFIG]]    (default: build/release Release)
set -euo pipefail
cd "$(dirname "$0")/.."

artefacts="${1:-build/release}/plugin/Velunor_artefacts/${2:-Release}"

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
