#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix (and a home) of its own:
#
#   1. an older version, with a bundle file and a preset that this one no longer
#      has, is installed silently;
#   2. this version is installed silently over it: every file of the bundle, the
#      CLAP module (when the build makes one) and every factory preset is in its
#      place with the built contents, the older version's files are gone, the
#      uninstall entry names this version in the 64-bit registry, and the modules
#      found there pass the module checks (the CLAP module the CLAP host's);
#   3. it is installed a second time over itself, with a preset of the user's own
#      beside the factory ones;
#   4. it is uninstalled silently: everything it wrote is gone, files and
#      registry entries, and nothing else is (the user's preset stays).
#
#   check-installer.sh INSTALLER VERSION MAKENSIS INSTALLER_SOURCE_DIR BUNDLE PRESETS MODULE_CHECKS
#                      RELEASE_STATE WORK_DIR [CLAP_MODULE CLAP_CHECKS]
#
# RELEASE_STATE is a state saved by a release, which the module checks restore.
set -euo pipefail

installer=$1 version=$2 makensis=$3 installer_source=$4 bundle=$5 presets=$6 module_checks=$7 release_state=$8 work=$9
clap=${10:-} clap_checks=${11:-}

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

rm -rf "$work"
mkdir -p "$work/home"
export WINEPREFIX="$work/prefix" HOME="$work/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
# A prefix links the user's folders (Documents among them) into HOME, which is
# the test's own here.
# One Wine server for the whole test: its registry and its processes stay the same
# from one step to the next, with no server starting while another shuts down.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1

drive_c="$WINEPREFIX/drive_c"
vst3_folder="$drive_c/Program Files/Common Files/VST3"
installed_bundle="$vst3_folder/Velunor.vst3"
installed_clap="$drive_c/Program Files/Common Files/CLAP/Velunor.clap"
uninstaller="$drive_c/Program Files/Ostrelle/Velunor/Uninstall Velunor.exe"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrelle Velunor'

documents=$(find "$drive_c/users" -mindepth 2 -maxdepth 2 -name Documents ! -path '*/Public/*' | head -n 1)
[[ -n "$documents" ]] || fail "the Wine prefix has no Documents folder"
installed_presets="$documents/VST3 Presets/Ostrelle/Velunor"

# Every file and folder where an installer for this user and this machine may
# write, the user's folders followed through their links.
listing() {
    (cd "$drive_c" && find -L "Program Files" "Program Files (x86)" ProgramData "${documents#"$drive_c"/}" \
        -mindepth 1 2>/dev/null | LC_ALL=C sort)
}

install_silently() {
    wine "$1" /S
}

# An uninstaller copies itself away, starts the copy and returns. The copy removes
# the original and, last of all, the folder it was in: wait for that.
uninstall_silently() {
    wine "$uninstaller" /S || return 1
    local tenths=0
    while [[ -e "$drive_c/Program Files/Ostrelle" ]]; do
        (( tenths++ < 600 )) || return 1
        sleep 0.1
    done
}

# The uninstall entry's values, from the 64-bit registry, as "name<TAB>value" lines.
uninstall_entry() {
    wine reg query "$uninstall_key" /reg:64 2>/dev/null | tr -d '\r' \
        | awk '$2 ~ /^REG_/ { name = $1; $1 = ""; $2 = ""; sub(/^ +/, ""); print name "\t" $0 }'
}

value_in() {
    awk -F '\t' -v name="$2" '$1 == name { print $2 }' <<<"$1"
}

expect_installed() {
    local description=$1
    local file
    while IFS= read -r -d '' file; do
        local relative=${file#"$bundle"/}
        cmp -s "$file" "$installed_bundle/$relative" || fail "$description: the bundle's $relative is missing or differs"
    done < <(find "$bundle" -type f -print0)
    while IFS= read -r -d '' file; do
        local name=${file##*/}
        cmp -s "$file" "$installed_presets/$name" || fail "$description: the preset $name is missing or differs"
    done < <(find "$presets" -maxdepth 1 -name '*.vstpreset' -print0)
    if [[ -n "$clap" ]]; then
        cmp -s "$clap" "$installed_clap" || fail "$description: Common Files\CLAP\Velunor.clap is missing or differs"
    fi

    local entry
    entry=$(uninstall_entry)
    [[ "$(value_in "$entry" DisplayVersion)" == "$version" ]] || fail "$description: the uninstall entry does not name version $version"
    [[ "$(value_in "$entry" Publisher)" == "Ostrelle" ]] || fail "$description: the uninstall entry does not name Ostrelle"
    [[ "$(value_in "$entry" DisplayName)" == "Velunor" ]] || fail "$description: the uninstall entry is not named Velunor"
    [[ -f "$uninstaller" ]] || fail "$description: no uninstaller"
    if wine reg query "${uninstall_key/Software/Software\\Wow6432Node}" /reg:64 >/dev/null 2>&1; then
        fail "$description: the uninstall entry went to the 32-bit registry"
    fi
}

# 1. An older version whose bundle and presets differ from this one's.
step "an older version"
old="$work/old"
mkdir -p "$old/presets"
cp -r "$bundle" "$old/"
mkdir -p "$old/Velunor.vst3/Contents/Resources"
echo "a file that this version no longer ships" > "$old/Velunor.vst3/Contents/Resources/retired.txt"
cp "$presets"/*.vstpreset "$old/presets/"
cp "$(find "$presets" -maxdepth 1 -name '*.vstpreset' | head -n 1)" "$old/presets/Retired Preset.vstpreset"
echo "Read me" > "$old/ReadMe.txt"
cmake "-DMAKENSIS=$makensis" -DVERSION=0.0.1 "-DBUNDLE=$old/Velunor.vst3" "-DPRESETS=$old/presets" \
    "-DREADME=$old/ReadMe.txt" "-DOUTPUT=$old/setup-old.exe" "-DWORK_DIR=$old" \
    -P "$installer_source/MakeInstaller.cmake" >/dev/null

before=$(listing)
install_silently "$old/setup-old.exe" || fail "the older installer failed"
[[ -f "$installed_bundle/Contents/Resources/retired.txt" ]] || fail "the older version was not installed"
[[ "$(value_in "$(uninstall_entry)" DisplayVersion)" == "0.0.1" ]] || fail "the older version did not register"

# 2. This version over it.
step "this version over the older one"
install_silently "$installer" || fail "the installer failed over the older version"
expect_installed "over the older version"
[[ ! -e "$installed_bundle/Contents/Resources" ]] || fail "the older version's bundle files were left behind"
[[ ! -e "$installed_presets/Retired Preset.vstpreset" ]] || fail "the older version's retired preset was left behind"

step "the installed module passes the module checks"
wine "$module_checks" 'C:\Program Files\Common Files\VST3\Velunor.vst3' "$release_state" || fail "the installed module failed its checks"
if [[ -n "$clap" ]]; then
    step "the installed CLAP module passes the CLAP host's checks"
    wine "$clap_checks" 'C:\Program Files\Common Files\CLAP\Velunor.clap' 'C:\Program Files\Common Files\VST3\Velunor.vst3' \
        || fail "the installed CLAP module failed its checks"
fi

# 3. Again over itself, with a preset of the user's own.
step "this version over itself"
echo "the user's own settings" > "$installed_presets/My Own Room.vstpreset"
install_silently "$installer" || fail "the installer failed over itself"
expect_installed "over itself"
[[ -f "$installed_presets/My Own Room.vstpreset" ]] || fail "installing again removed the user's own preset"

# 4. Uninstalled: what it wrote is gone, and only that.
step "uninstalled"
uninstall_silently || fail "the uninstaller failed"
wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1 && fail "the uninstall entry is still in the registry"
[[ -f "$installed_presets/My Own Room.vstpreset" ]] || fail "the uninstaller removed the user's own preset"
# With the user's preset and the folders that hold it gone, all is as before.
rm "$installed_presets/My Own Room.vstpreset"
rmdir "$installed_presets" "$documents/VST3 Presets/Ostrelle" "$documents/VST3 Presets"
after=$(listing)
if [[ "$before" != "$after" ]]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "the uninstaller left files or folders behind, or removed some that were there before (diff above)"
fi
echo "The installer installs, replaces an older version, installs again and uninstalls cleanly."
