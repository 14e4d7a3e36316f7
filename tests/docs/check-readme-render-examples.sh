#!/usr/bin/env bash
# Runs the README's render examples as a reader would type them: the fenced block
# right after the marker line below, each line a velunor-render command reading
# INPUT.wav and writing OUTPUT.wav. The built tool comes first on PATH, $presets
# is the build's factory presets' folder, and every input an example reads is a
# short phrase the tool writes itself. Fails when the block is missing or empty,
# when a line is not such a command, when a command fails, or when its output is
# not written.
#
#   check-readme-render-examples.sh README RENDER_TOOL PRESETS_DIR WORK_DIR
set -euo pipefail
readme=$1 render=$2 presets_dir=$3 work=$4

marker='<!-- readme-render-examples'
fail() { echo "FAIL: $*" >&2; exit 1; }

[[ -x "$render" ]] || fail "no render tool at $render"
[[ -d "$presets_dir" ]] || fail "no factory presets in $presets_dir"

# The lines of the first fenced block after the marker, blank lines and comments left out.
examples=$(awk -v marker="$marker" '
    index($0, marker) == 1 { armed = 1; next }
    armed && !inside && /^```/ { inside = 1; next }
    inside && /^```/ { exit }
    inside && !/^[ \t]*(#|$)/ { print }
' "$readme")
[[ -n "$examples" ]] || fail "$readme has no render example block after a line starting with '$marker'"

rm -rf "$work"
mkdir -p "$work/bin"
ln -s "$(realpath "$render")" "$work/bin/velunor-render"
cd "$work"
export PATH="$work/bin:$PATH"
export presets
presets=$(realpath "$presets_dir")

count=0
while IFS= read -r command; do
    read -r tool input output _ <<<"$command"
    [[ $tool == velunor-render && $input == *.wav && $output == *.wav ]] \
        || fail "not a 'velunor-render INPUT.wav OUTPUT.wav ...' command: $command"
    [[ -f $input ]] || velunor-render --make-demo-input "$input" >/dev/null || fail "could not make $input"
    rm -f "$output"
    echo "\$ $command"
    bash -euo pipefail -c "$command" || fail "the example failed (exit $?): $command"
    [[ -s $output ]] || fail "the example wrote no $output: $command"
    count=$((count + 1))
done <<<"$examples"
echo "$count README render examples ran and wrote their outputs."
