#!/bin/sh
# Checks that every relative link and image in the project's Markdown (README.md,
# CHANGELOG.md and docs/*.md) leads to a file or folder of the repository, and
# that every #anchor names a heading of the file it points into. Links with a
# scheme (https:, mailto:) and anything inside code are left alone.
#
#   tests/docs/check-links.sh [repository root]
#
# Prints each broken link as FILE:LINE: TARGET (why); exit status 0 when none is
# broken, 1 when some are.
set -eu

root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root"

files=README.md
[ -f CHANGELOG.md ] && files="$files CHANGELOG.md"
for doc in docs/*.md; do
    [ -f "$doc" ] && files="$files $doc"
done

# In a git checkout a link must lead to a tracked file, not to something a build
# left in the tree; in an unpacked source archive, to any file.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
    in_repository() { [ -n "$(git ls-files -- "$1" | head -n 1)" ]; }
else
    in_repository() { [ -e "$1" ]; }
fi

# One line per link: its file, line and target, why it is broken when its anchor
# is, and the path it leads to. Headings become anchors the way the project's
# Markdown is rendered: lower case, punctuation dropped, spaces as hyphens,
# repeats numbered.
# shellcheck disable=SC2086
links=$(awk '
    function slug(text,    s) {
        s = tolower(text)
        gsub(/[^a-z0-9 _-]/, "", s)
        gsub(/ /, "-", s)
        return s
    }
    function add_link(target) {
        sub(/^</, "", target); sub(/>$/, "", target)
        sub(/[ \t].*$/, "", target)
        if (target == "" || target ~ /^[a-zA-Z][a-zA-Z0-9+.-]*:/) return
        count++
        link_file[count] = FILENAME; link_line[count] = FNR; link_target[count] = target
    }
    FNR == 1 { fenced = 0; listed[FILENAME] = 1 }
    /^[ \t]*(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    /^#+[ \t]/ {
        heading = $0
        gsub(/`/, "", heading)
        sub(/^#+[ \t]+/, "", heading); sub(/[ \t#]+$/, "", heading)
        anchor = slug(heading)
        seen = used[FILENAME, anchor]++
        anchors[FILENAME, seen ? anchor "-" seen : anchor] = 1
    }
    {
        line = $0
        gsub(/`[^`]*`/, "", line)
        if (match(line, /^[ \t]*\[[^]]+\]:[ \t]*/)) {
            add_link(substr(line, RLENGTH + 1))
            next
        }
        rest = line
        while (match(rest, /\]\([^)]*\)/)) {
            add_link(substr(rest, RSTART + 2, RLENGTH - 3))
            rest = substr(rest, RSTART + RLENGTH)
        }
        rest = line
        while (match(rest, /(src|href)="[^"]*"/)) {
            target = substr(rest, RSTART, RLENGTH)
            sub(/^[a-z]+="/, "", target); sub(/"$/, "", target)
            add_link(target)
            rest = substr(rest, RSTART + RLENGTH)
        }
    }
    END {
        for (i = 1; i <= count; i++) {
            target = link_target[i]; path = target; anchor = ""
            if (index(target, "#") > 0) {
                path = substr(target, 1, index(target, "#") - 1)
                anchor = substr(target, index(target, "#") + 1)
            }
            file = link_file[i]
            if (path != "") {
                dir = link_file[i]; sub(/[^\/]*$/, "", dir)
                file = dir path
                while (file ~ /(^|\/)[^\/.][^\/]*\/\.\.\//) sub(/(^|\/)[^\/.][^\/]*\/\.\.\//, "/", file)
                sub(/^\.\//, "", file); sub(/^\//, "", file)
            }
            # An anchor is checked in the files read here; another file is only looked for.
            why = ""
            if (anchor != "" && (file in listed) && !((file, anchor) in anchors))
                why = "no heading for #" anchor " in " file
            printf "%s\037%s\037%s\037%s\037%s\n", link_file[i], link_line[i], target, why, file
        }
    }
' $files)

broken=0
checked=0
# Fields apart by the unit separator, which (unlike a tab) keeps an empty field.
separator=$(printf '\037')
while IFS="$separator" read -r file line target why path; do
    [ -n "$file" ] || continue
    checked=$((checked + 1))
    if [ -n "$why" ]; then
        echo "$file:$line: $target ($why)"
        broken=$((broken + 1))
        continue
    fi
    # Spaces are written %20 in a link.
    path=$(printf '%s' "$path" | sed 's/%20/ /g')
    case "$path" in
        ../*|*/../*)
            echo "$file:$line: $target (leads out of the repository)"
            broken=$((broken + 1))
            continue ;;
    esac
    if ! in_repository "$path"; then
        echo "$file:$line: $target (no $path in the repository)"
        broken=$((broken + 1))
    fi
done <<EOF
$links
EOF

echo "$checked links in $files: $broken broken"
[ "$broken" -eq 0 ]
