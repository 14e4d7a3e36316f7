#!/usr/bin/env bash
# Unpacks a JUCE source archive into a folder once and prints the path of the tree
# (the folder that holds its top-level CMakeLists.txt). An archive that changed is
# unpacked again.
#
#   scripts/unpack-juce.sh ARCHIVE DESTINATION
set -euo pipefail

archive=$(realpath "$1")
destination=$(realpath -m "$2")
# The folder whose CMakeLists.txt is the tree's top level ("JUCE-8.0.12").
top=$(tar -tf "$archive" | awk -F/ '! found && NF == 2 && $2 == "CMakeLists.txt" { print $1; found = 1 }')
[[ -n "$top" && "$top" != "." ]] || { echo "$archive holds no JUCE source tree" >&2; exit 1; }
tree="$destination/$top"
stamp="$tree/.unpacked-from"
fingerprint="$(sha256sum "$archive" | cut -d' ' -f1)"

if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$fingerprint" ]]; then
    rm -rf "$tree"
    mkdir -p "$destination"
    tar -xf "$archive" -C "$destination"
    [[ -f "$tree/CMakeLists.txt" ]] || { echo "$archive holds no JUCE source tree" >&2; exit 1; }
    echo "$fingerprint" > "$stamp"
fi
echo "$tree"
