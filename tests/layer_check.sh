#!/bin/sh
# The layer check: every #include "..." points into its own folder, into a
# layer below, or sideways only where the table below allows it. Prints each
# include that breaks this as FILE:LINE and fails.
#   layer_check.sh ROOT
# The layers, ground first:
#   0 render, platform, tracker
#   1 assets
#   2 frame, content
#   3 demo, capture, preview
#   4 tools
#   5 tests, bench, fuzz
set -u
cd "${1:-.}" || exit 2

layer() {
    case $1 in
    render/* | platform/* | tracker/*) echo 0 ;;
    assets/*) echo 1 ;;
    frame/* | content/*) echo 2 ;;
    demo/* | capture/* | preview/*) echo 3 ;;
    tools/*) echo 4 ;;
    tests/* | bench/* | fuzz/*) echo 5 ;;
    *) echo 6 ;;  # outside the tree: never a place to include from
    esac
}

# The sideways includes between folders of one layer that are allowed, as
# "FILE'S FOLDER" and "INCLUDED PATH" patterns. Every other one is refused.
sideways_allowed() {
    case "$1" in
    bench/* | fuzz/*) case "$2" in tests/support/*) return 0 ;; esac ;;
    # The module files are read and written as every file is.
    tracker/*) case "$2" in platform/os/whole_file.h) return 0 ;; esac ;;
    esac
    return 1
}

found=$(mktemp) || exit 2
trap 'rm -f "$found"' EXIT
find render platform tracker assets frame content demo capture preview tools tests bench fuzz 2>/dev/null \
    \( -name '*.cpp' -o -name '*.h' \) -print | sort | while IFS= read -r file; do
    own=$(layer "$file")
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | while IFS= read -r hit; do
        path=$(printf '%s\n' "$hit" | sed 's/.*include[[:space:]]*"\([^"]*\)".*/\1/')
        theirs=$(layer "$path")
        if [ "$theirs" -gt "$own" ]; then
            printf '%s:%s: includes "%s" from a layer above\n' "$file" "${hit%%:*}" "$path" >>"$found"
        elif [ "$theirs" -eq "$own" ] && [ "${file%%/*}" != "${path%%/*}" ] &&
            ! sideways_allowed "$file" "$path"; then
            printf '%s:%s: includes "%s" sideways, which the table does not allow\n' "$file" "${hit%%:*}" \
                "$path" >>"$found"
        fi
    done
done
if [ -s "$found" ]; then
    cat "$found"
    exit 1
fi
echo "layer check: every include points down"
