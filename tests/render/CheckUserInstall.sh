#!/usr/bin/env bash
# scripts/install-user.sh puts both bundles and the factory presets where hosts
# look for them, the render tool tells an installed LV2 copy from the one in the
# build, and --uninstall takes it all away again but for the user's own presets.
#
#   CheckUserInstall.sh SOURCE_DIR BUILD_DIR CONFIG RENDER_TOOL LV2_BUNDLE
set -euo pipefail
source_dir=$1 build_dir=$2 config=$3 render=$4 built_lv2=$5

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home
unset LV2_PATH

fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/scripts/install-user.sh" "$build_dir" "$config" >/dev/null
# A preset the user saved meanwhile.
echo "user data" > "$home/.vst3/presets/Ostrelle/Velunor/Mine.vstpreset"
# Twice: a second install replaces the first.
"$source_dir/scripts/install-user.sh" "$build_dir" "$config" >/dev/null

[[ -f "$home/.vst3/Velunor.vst3/Contents/x86_64-linux/Velunor.so" ]] || fail "no VST3 module in ~/.vst3"
[[ -f "$home/.lv2/Velunor.lv2/manifest.ttl" ]] || fail "no LV2 bundle in ~/.lv2"

# The factory presets go where VST3 hosts look for them, beside the user's own.
presets="$home/.vst3/presets/Ostrelle/Velunor"
built_presets=$(sed -n 's/^VELUNOR_PRESETS_DIR:INTERNAL=//p' "$build_dir/CMakeCache.txt")/VST3
for built in "$built_presets"/*.vstpreset; do
    cmp -s "$built" "$presets/$(basename "$built")" || fail "$(basename "$built") is not in $presets"
done
[[ -f "$presets/Mine.vstpreset" ]] || fail "a user's own preset was removed by the second install"

# Debian's lilv searches ~/.lv2 without being told to.
lv2ls | grep -qx 'urn:ostrelle:velunor' || fail "lv2ls does not list the installed plug-in"

# The installed copies load; the build's LV2 bundle is now shadowed, and refused.
"$render" --list-params --plugin "$home/.vst3/Velunor.vst3" >/dev/null || fail "installed VST3 does not load"
"$render" --list-params --plugin "$home/.lv2/Velunor.lv2" >/dev/null || fail "installed LV2 does not load"
set +e
message=$("$render" --list-params --plugin "$built_lv2" 2>&1)
code=$?
set -e
[[ $code -eq 4 && $message == *"also installed in a standard LV2 folder"* ]] \
    || fail "a shadowed LV2 bundle was not refused (exit $code): $message"


# Uninstalling removes every bundle and factory preset but keeps the user's own preset.
"$source_dir/scripts/install-user.sh" --uninstall >/dev/null
for gone in "$home/.vst3/Velunor.vst3" "$home/.lv2/Velunor.lv2" "$home/.clap/Velunor.clap"; do
    [[ ! -e "$gone" ]] || fail "--uninstall left $gone"
done
for built in "$built_presets"/*.vstpreset; do
    [[ ! -e "$presets/$(basename "$built")" ]] || fail "--uninstall left the factory preset $(basename "$built")"
done
[[ -f "$presets/Mine.vstpreset" ]] || fail "--uninstall removed a user's own preset"
! lv2ls | grep -qx 'urn:ostrelle:velunor' || fail "lv2ls still lists the plug-in after --uninstall"

# With nothing of the user's left, the preset folders go too; a second uninstall finds nothing to do.
rm "$presets/Mine.vstpreset"
"$source_dir/scripts/install-user.sh" --uninstall >/dev/null
[[ ! -e "$home/.vst3/presets/Ostrelle" ]] || fail "--uninstall left the empty preset folders"
