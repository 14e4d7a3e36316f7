#!/usr/bin/env bash
# Runs one of the outside validators on a built Velunor.vst3 and judges its log.
#
#   tests/validators/run-validator.sh vst3-validator         BUNDLE LOG_DIR
#   tests/validators/run-validator.sh vst3-validator-windows BUNDLE LOG_DIR
#   tests/validators/run-validator.sh pluginval              BUNDLE LOG_DIR
#
# The validators live outside the repository, in ../shared/tools beside the project
# (or in VELUNOR_TOOLS_DIR). Where they are absent, as in a user's clone, the check
# says so and exits with 77, which CTest reports as skipped.
#
# Both must pass every check: any failure, or a missing result line (a crash), fails
# the run.
set -euo pipefail

skipped=77

if [[ $# -ne 3 ]]; then
    sed -n '2,8p' "$0" >&2
    exit 2
fi

kind=$1
bundle=$(cd "$2" && pwd)
log_dir=$3
mkdir -p "$log_dir"
log="$log_dir/$kind.log"

project_root=$(cd "$(dirname "$0")/../.." && pwd)
tools_dir=${VELUNOR_TOOLS_DIR:-$project_root/../shared/tools}

case "$kind" in
    vst3-validator) tool="$tools_dir/vst3-validator" ;;
    vst3-validator-windows) tool="$tools_dir/vst3-validator.exe" ;;
    pluginval) tool="$tools_dir/pluginval" ;;
    *) echo "unknown validator: $kind" >&2; exit 2 ;;
esac

if [[ ! -f "$tool" ]]; then
    echo "Skipped: $(basename "$tool") is not in $tools_dir (the validators are not part of a clone of the project)."
    exit $skipped
fi

# Judges Steinberg's log: blocks "[Test name]", "ERROR: ..." lines, then "[Succeeded]"
# or "[XXXXXXX Failed]", and a closing "Result: N tests passed, M tests failed".
judge_steinberg_log() {
    local result passed failed
    result=$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$log" || true)
    if [[ -z "$result" ]]; then
        echo "FAILED: the validator ended without its result line (see $log)"
        return 1
    fi
    passed=$(sed -E 's/^Result: ([0-9]+) tests passed.*/\1/' <<<"$result")
    failed=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$result")

    # One line per failed check: its name, then its errors, separated by tabs.
    local failures
    failures=$(awk '
        /^\[XXXXXXX Failed\]$/ { print name errors; errors = ""; next }
        /^\[Succeeded\]$/      { errors = ""; next }
        /^\[.*\]$/             { name = $0; errors = ""; next }
        /^ERROR: /             { sub(/^ERROR: /, ""); errors = errors "\t" $0 }
    ' "$log")

    while IFS= read -r line; do
        if [[ -n "$line" ]]; then
            echo "FAILED check: ${line//$'\t'/ | }"
        fi
    done <<<"$failures"

    echo "$result"
    if [[ $failed -ne 0 || -n "$failures" || $passed -eq 0 ]]; then
        echo "FAILED: $failed check(s) failed (see $log)"
        return 1
    fi
    return 0
}

case "$kind" in
    vst3-validator)
        "$tool" -e "$bundle" >"$log" 2>&1 || true
        judge_steinberg_log
        ;;

    vst3-validator-windows)
        # Its own Wine prefix (WINEPREFIX, or one beside the log) and a virtual display.
        export WINEPREFIX=${WINEPREFIX:-$log_dir/wine-prefix}
        export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        windows_path="Z:${bundle//\//\\}"
        xvfb-run -a bash -c 'wineboot --init >/dev/null 2>&1; wine "$0" -e "$1"' "$tool" "$windows_path" 2>&1 \
            | tr -d '\r' >"$log" || true
        judge_steinberg_log
        ;;

    pluginval)
        # Generous timeouts: the machines that run this are shared and busy.
        status=0
        xvfb-run -a "$tool" --strictness-level 10 --validate-in-process --timeout-ms 300000 \
            --validate "$bundle" >"$log" 2>&1 || status=$?
        grep -E '^(!!! |FAILED!!)' "$log" | sort | uniq -c | head -20 || true
        if [[ $status -ne 0 ]] || ! grep -qx 'SUCCESS' "$log"; then
            echo "FAILED: pluginval reported failures (exit status $status, see $log)"
            exit 1
        fi
        grep -E '^(Strictness level|Random seed):' "$log" || true
        echo "pluginval: SUCCESS"
        ;;
esac
