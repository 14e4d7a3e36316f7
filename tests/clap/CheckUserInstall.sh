#!/usr/bin/env bash
# scripts/install-user.sh puts Velunor.clap into ~/.clap, where CLAP hosts look
# (clap-info lists it there when the outside tools are beside the project), replaces
# it on a second install, and the installed copy loads and passes the host checks.
#
#   CheckUserInstall.sh SOURCE_DIR BUILD_DIR CONFIG CLAP_MODULE CLAP_CHECKS VST3_BUNDLE
set -euo pipefail
source_dir=$1 build_dir=$2 config=$3 built=$4 clap_checks=$5 vst3_bundle=$6

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home
unset CLAP_PATH

fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/scripts/install-user.sh" "$build_dir" "$config" >/dev/null
installed="$home/.clap/Velunor.clap"
cmp -s "$built" "$installed" || fail "Velunor.clap is not in ~/.clap"

# Twice: the second install replaces the first copy, whatever became of it.
echo "damaged" > "$installed"
"$source_dir/scripts/install-user.sh" "$build_dir" "$config" >/dev/null
cmp -s "$built" "$installed" || fail "a second install did not replace ~/.clap/Velunor.clap"

"$clap_checks" "$installed" "$vst3_bundle" >"$home/checks.log" || { cat "$home/checks.log"; fail "the installed Velunor.clap fails the host checks"; }

clap_info="${VELUNOR_TOOLS_DIR:-$source_dir/../shared/tools}/clap-info"
if [[ -x "$clap_info" ]]; then
    "$clap_info" -l | grep -qF "\"$installed\"" || fail "clap-info does not list $installed among the installed CLAPs"
else
    echo "clap-info is not beside the project: not asked whether hosts find the installed copy."
fi
echo "Velunor.clap is installed in ~/.clap and loads from there."
