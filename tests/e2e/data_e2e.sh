#!/bin/sh
# End-to-end runs of the demo on damaged data files: data_e2e.sh CASE.
# Environment: DEMO (the fixedpoint program), DATA_DIR (the good data files).
# The demo must refuse before it draws or writes anything: the one-line
# message, its exit code, no frame (SDL's dummy driver would save every
# presented frame) and nothing left in TMPDIR. Exit 0 pass, 1 fail, 77 skip.
set -u
case_name=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
[ -x "$DEMO" ] || { echo "SKIP: no demo program at $DEMO"; exit 77; }
for f in titolo.raw scroll.raw creds.raw banana.3dr; do
    [ -f "$DATA_DIR/$f" ] || { echo "SKIP: no $f in $DATA_DIR"; exit 77; }
done
mkdir "$work/data" "$work/tmp"
cp "$DATA_DIR/titolo.raw" "$DATA_DIR/scroll.raw" "$DATA_DIR/creds.raw" "$DATA_DIR/banana.3dr" "$work/data/"

case "$case_name" in
missing_image)
    rm "$work/data/scroll.raw"
    want_rc=3 want='Error: image "scroll.raw" cannot be opened' ;;
short_image)
    head -c 700 "$DATA_DIR/titolo.raw" >"$work/data/titolo.raw"
    want_rc=3 want='Error: image "titolo.raw" is shorter than its 768-byte palette' ;;
small_image)
    head -c 28927 "$DATA_DIR/creds.raw" >"$work/data/creds.raw"
    want_rc=3 want='Error: image "creds.raw" holds 28159 pixels; the credits layer reads 28160' ;;
missing_scene)
    rm "$work/data/banana.3dr"
    want_rc=2 want='error in file: 5' ;;
# A FIFO that no one writes: refused at once, not waited on.
fifo_title | fifo_scroll | fifo_credits)
    case "$case_name" in fifo_title) name=titolo.raw ;; fifo_scroll) name=scroll.raw ;; *) name=creds.raw ;; esac
    rm "$work/data/$name" && mkfifo "$work/data/$name"
    want_rc=3 want="Error: image \"$name\" is not a regular file" ;;
fifo_scene)
    rm "$work/data/banana.3dr" && mkfifo "$work/data/banana.3dr"
    want_rc=2 want='error in file: -15' ;;
*) fail "unknown case $case_name" ;;
esac

start=$(date +%s%N)
(cd "$work/data" && SDL_VIDEODRIVER=dummy SDL_VIDEO_DUMMY_SAVE_FRAMES=1 SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp" \
    timeout 20 "$DEMO" window) >"$work/stdout" 2>"$work/stderr"
rc=$?
ms=$((($(date +%s%N) - start) / 1000000))
[ "$rc" -eq "$want_rc" ] || fail "exit code $rc, expected $want_rc; stdout: $(cat "$work/stdout")"
[ "$(cat "$work/stdout")" = "$want" ] || fail "stdout '$(cat "$work/stdout")', expected '$want'"
[ -z "$(ls "$work/data" | grep '\.bmp$')" ] || fail "a frame was presented"
[ -z "$(ls -A "$work/tmp")" ] || fail "TMPDIR not empty: $(ls -A "$work/tmp")"
# A refusal is immediate; a second covers a loaded machine.
[ "$ms" -lt 1000 ] || fail "refused after $ms ms"
echo "PASS: $case_name"
