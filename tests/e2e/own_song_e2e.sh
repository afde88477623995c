#!/bin/sh
# A data folder's own song, end to end: own_song_e2e.sh CASE.
# Environment: DEMO (fixedpoint), TOOLS (fixedpoint-tools), DATA_DIR (the
# built data files), WRITE_SONG (write_check_song), DISK_CHECK
# (music_disk_check). Each case copies the four data files without the
# build's song and writes a module of its own. Exit 0 pass, 1 fail, 77 skip.
set -u
case_name=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy
fail() { echo "FAIL: $*"; [ -s "$work/stdout" ] && cat "$work/stdout"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

[ -x "$DEMO" ] && [ -x "$TOOLS" ] || skip "the programs are not built"
mkdir "$work/data" "$work/tmp"
for f in titolo.raw scroll.raw creds.raw banana.3dr; do
    [ -f "$DATA_DIR/$f" ] || skip "no $f in $DATA_DIR"
    cp "$DATA_DIR/$f" "$work/data/"
done
"$WRITE_SONG" good "$work/song.it" || fail "no song written"

case "$case_name" in
demo_plays_it)
    # What the demo plays, recorded, is the folder's module sample for sample.
    cp "$work/song.it" "$work/data/music.it"
    cd "$work/data" || exit 1
    start=$(date +%s.%N)
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" TMPDIR="$work/tmp" "$DEMO" >"$work/stdout" 2>&1 &
    pid=$!
    tries=0
    while [ "$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)" -lt 352800 ]; do
        tries=$((tries + 1))
        [ $tries -lt 600 ] || { kill $pid; fail "no audio recorded"; }
        sleep 0.05
    done
    kill -TERM $pid
    wait $pid || fail "exit code $?"
    run=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')
    "$DISK_CHECK" "$work/audio.raw" "$run" "$work/data/music.it" || fail "the recording is not the folder's song"
    ;;
demo_refuses_non_module)
    echo "not a song" >"$work/data/music.mod"
    cd "$work/data" || exit 1
    SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp" timeout 20 "$DEMO" >"$work/stdout" 2>/dev/null
    rc=$?
    [ $rc -eq 4 ] || fail "exit code $rc, expected 4"
    want='Error: Can'"'"'t play "music.mod": not a module, or too large (audio error 41)'
    [ "$(cat "$work/stdout")" = "$want" ] || fail "expected '$want'"
    [ -z "$(ls -A "$work/tmp")" ] || fail "left in TMPDIR: $(ls -A "$work/tmp")"
    ;;
capture_plays_mod_name)
    # The last name looked for; the player reads a module by its content.
    cp "$work/song.it" "$work/data/music.mod"
    "$TOOLS" capture --data "$work/data" --seconds 2 --fps 50 --clocks "$work/clocks" "$work/frames/" \
        >"$work/stdout" 2>&1 || fail "capture failed"
    # 60 ms rows, 16 an order: order 1 from 0.96 s, the latch at frame 48.
    awk '$3 == "0x00000001" { print $1; exit }' "$work/clocks" | grep -qx 48 ||
        fail "order 1 does not start at frame 48: $(sed -n 45,50p "$work/clocks")"
    ;;
*) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
