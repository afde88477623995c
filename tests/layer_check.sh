#!/bin/sh
# The layer check: every #include "..." points into its own layer or one
# below. Prints each upward include as FILE:LINE and fails.
#   layer_check.sh ROOT
# The layers, ground first:
#   0 render, platform, tracker
#   1 assets
#   2 frame, content
#   3 demo, tools
#   4 tests, bench, fuzz
set -u
cd "${1:-.}" || exit 2

layer() {
    case $1 in
    render/* | platform/* | tracker/*) echo 0 ;;
    assets/*) echo 1 ;;
    frame/* | content/*) echo 2 ;;
    demo/* | tools/*) echo 3 ;;
    tests/* | bench/* | fuzz/*) echo 4 ;;
    *) echo 5 ;;  # outside the tree: never a place to include from
    esac
}

found=$(mktemp) || exit 2
trap 'rm -f "$found"' EXIT
find render platform tracker assets frame content demo tools tests bench fuzz 2>/dev/null \
    \( -name '*.cpp' -o -name '*.h' \) -print | sort | while IFS= read -r file; do
    own=$(layer "$file")
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | while IFS= read -r hit; do
        path=$(printf '%s\n' "$hit" | sed 's/.*include[[:space:]]*"\([^"]*\)".*/\1/')
        if [ "$(layer "$path")" -gt "$own" ]; then
            printf '%s:%s: includes "%s" from a layer above\n' "$file" "${hit%%:*}" "$path" >>"$found"
        fi
    done
done
if [ -s "$found" ]; then
    cat "$found"
    exit 1
fi
echo "layer check: every include points down"
