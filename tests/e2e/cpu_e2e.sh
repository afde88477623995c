#!/bin/sh
# The running demo's share of a core where presents do not wait for the
# display: cpu_e2e.sh dummy|xvfb. Environment: DEMO, DATA_DIR, SOURCE_DIR
# (the tree, for scripts/demo-cpu), CPU_LIMIT (percent of one core; 15
# unless given: far below the whole core an unpaced loop burns, with room for
# a loaded machine; the quiet figure is about 5%). Exit 0 pass, 1 fail, 77 skip.
set -u
limit=${CPU_LIMIT:-15}
out=$(sh "$SOURCE_DIR/scripts/demo-cpu" "$DEMO" "$DATA_DIR" 10 "$1")
rc=$?
echo "$out"
[ "$rc" -eq 0 ] || exit "$rc"
echo "$out" | awk -v limit="$limit" '{ share = $2 + 0; exit !(share <= limit) }' && exit 0
echo "FAIL: above $limit% of one core"
exit 1
