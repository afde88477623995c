#!/bin/sh
# End-to-end runs of fixedpoint-tools preview on its own Xvfb, driven by
# xdotool keys and read through its event lines: preview_e2e.sh CASE.
# Environment: TOOLS (fixedpoint-tools), DATA_DIR (the built data files),
# WRITE_SONG (tests/support's write_check_song). Each case works on a copy of
# the data folder. Exit 0 pass, 1 fail, 77 skip.
set -u
case_name=$1
work=$(mktemp -d)
xvfb_pid=""
preview_pid=""
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy

cleanup() {
    [ -n "$preview_pid" ] && kill "$preview_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/events" ] && { echo "--- events"; cat "$work/events"; }
    [ -s "$work/stderr" ] && { echo "--- stderr"; cat "$work/stderr"; }
    exit 1
}
skip() { echo "SKIP: $*"; exit 77; }

for tool in Xvfb xdotool; do command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"; done
[ -x "$TOOLS" ] || skip "no fixedpoint-tools at $TOOLS"
mkdir "$work/data" "$work/run"
for f in titolo.raw scroll.raw creds.raw banana.3dr music.mo3; do
    [ -f "$DATA_DIR/$f" ] || skip "no $f in $DATA_DIR"
    cp "$DATA_DIR/$f" "$work/data/"
done

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_for CONDITION SECONDS: polls a shell condition every 20 ms.
wait_for() {
    deadline=$(($(now_ms) + $2 * 1000))
    while ! eval "$1"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -br -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for '[ -s "$work/display" ]' 10 || fail "Xvfb gave no display number"
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# start_preview ARGS...: runs it in $work/run, waits for its window and its
# first event line.
start_preview() {
    (cd "$work/run" && exec "$TOOLS" preview --data "$work/data" --window 640x480 "$@") >"$work/events" \
        2>"$work/stderr" &
    preview_pid=$!
    wait_for '[ -n "$(xdotool search --pid $preview_pid 2>/dev/null | head -n 1)" ]' 20 ||
        fail "no preview window"
    window=$(xdotool search --pid $preview_pid | head -n 1)
    wait_for 'grep -q "^at " "$work/events"' 10 || fail "no at line"
}

lines() { wc -l <"$work/events"; }

# key KEY: presses it and waits for the event lines to grow by ${2:-0}.
key() {
    want_lines=$(($(lines) + ${2:-0}))
    xdotool key --window "$window" "$1"
    wait_for '[ $(lines) -ge $want_lines ]' 10 || fail "no event after $1"
    [ "${2:-0}" -gt 0 ] || sleep 0.3
}

# save_only: S; $saved is the saved frame's name, $line the frame line.
save_only() {
    key s 2
    saved=$(tail -n 2 "$work/events" | sed -n 's/^saved //p')
    line=$(tail -n 1 "$work/events")
    case "$line" in "fixedpoint-tools frame "*) ;; *) fail "no frame line after saved: $line" ;; esac
    [ -f "$work/run/$saved" ] || fail "no $saved"
}

# save: the same, and the saved frame must equal what the frame tool draws
# from the line the preview printed.
save() {
    save_only
    clocks=${line#fixedpoint-tools }
    (cd "$work/run" && eval "\"$TOOLS\" ${clocks% --out *} --out tool.png") || fail "$line"
    cmp -s "$work/run/$saved" "$work/run/tool.png" || fail "$saved differs from the frame tool's at its clocks"
}

# The song's own time of an order's start as a tick (song-times' seconds x 70,
# truncated as the demo truncates).
song_tick() {
    "$TOOLS" song-times "$work/data/music.mo3" | awk -v o="$1" '$1 == o { printf "%d\n", $4 * 70 }'
}

quit_ok() {
    xdotool key --window "$window" "${1:-Escape}"
    wait_for '! kill -0 $preview_pid 2>/dev/null' 10 || fail "still running after ${1:-Escape}"
    wait "$preview_pid"
    rc=$?
    preview_pid=""
    [ "$rc" -eq 0 ] || fail "exit code $rc"
}

start_xvfb
case "$case_name" in
keys)
    start_preview --at 3 --paused
    want="at order=3 row=0 tick=$(song_tick 3) start=$(song_tick 1)"
    [ "$(head -n 1 "$work/events")" = "$want" ] || fail "first line, expected '$want'"
    save
    first=$saved
    [ "$first" = "frame-$(song_tick 3)-0x00000003-$(song_tick 1).png" ] || fail "saved $first"
    # The overlay is drawn into the window only: the next saved frame is
    # still the frame tool's.
    key Tab
    key Right 1
    want="at order=4 row=0 tick=$(song_tick 4) start=$(song_tick 1)"
    [ "$(tail -n 1 "$work/events")" = "$want" ] || fail "after Right, expected '$want'"
    save
    [ "$saved" != "$first" ] || fail "Right did not move"
    key period
    save
    [ "$saved" = "frame-$(($(song_tick 4) + 1))-0x00000004-$(song_tick 1).png" ] || fail "period gave $saved"
    key comma
    key comma
    save
    [ "$saved" = "frame-$(($(song_tick 4) - 1))-0x00000004-$(song_tick 1).png" ] || fail "comma gave $saved"
    key Page_Down 1
    [ "$(tail -n 1 "$work/events" | cut -d' ' -f2-3)" = "order=4 row=16" ] || fail "Page_Down"
    key Page_Up 1
    key Page_Up 1
    [ "$(tail -n 1 "$work/events" | cut -d' ' -f2-3)" = "order=3 row=112" ] || fail "Page_Up across orders"
    # Home: the very beginning, the latch cleared, so the scroller is gone.
    key Home 1
    [ "$(tail -n 1 "$work/events")" = "at order=0 row=0 tick=0 start=0" ] || fail "Home"
    save
    "$TOOLS" frame --data "$work/data" --tick 0 --position 0 --start-tick 1 --out "$work/latched.png"
    cmp -s "$work/run/$saved" "$work/latched.png" && fail "the frame after Home has the latch's layers"
    # Space plays and pauses, picture and music together.
    key space 1
    tail -n 1 "$work/events" | grep -q '^resumed tick=0$' || fail "space did not resume"
    sleep 1
    key space 1
    tick=$(tail -n 1 "$work/events" | sed -n 's/^paused tick=//p')
    [ -n "$tick" ] && [ "$tick" -ge 40 ] && [ "$tick" -le 140 ] || fail "paused at tick '$tick' after a second"
    quit_ok q
    ;;
reload)
    start_preview --at 3 --paused
    save
    cp "$work/run/$saved" "$work/before.png"
    # A new title (its palette changed) shows in the next saved frame.
    { head -c 768 "$work/data/titolo.raw" | tr '\001-\077' '\077\001-\076'
      tail -c +769 "$work/data/titolo.raw"; } >"$work/title.new"
    cp "$work/title.new" "$work/data/titolo.raw"
    written=$(now_ms)
    wait_for 'grep -q "^reloaded titolo.raw$" "$work/events"' 5 || fail "titolo.raw not reloaded"
    echo "reload shown $(($(now_ms) - written)) ms after the write"
    save
    cp "$work/run/$saved" "$work/after.png"
    cmp -s "$work/before.png" "$work/after.png" && fail "the new title does not show"
    # A truncated scene is refused with its code and meaning; the old model stays.
    cp "$work/data/banana.3dr" "$work/banana.good"
    head -c 100 "$work/banana.good" >"$work/data/banana.3dr"
    wait_for 'grep -q "^refused banana.3dr: " "$work/events"' 5 || fail "no refusal"
    grep -q '^refused banana.3dr: error in file: -[0-9]* (.*)$' "$work/events" || fail "refusal without its code"
    kill -0 $preview_pid || fail "the preview ended on a refusal"
    save_only
    cmp -s "$work/run/$saved" "$work/after.png" || fail "the old model did not stay"
    # Mended: reloaded. Deleted: refused.
    cp "$work/banana.good" "$work/data/banana.3dr"
    wait_for '[ $(grep -c "^reloaded banana.3dr$" "$work/events") -eq 1 ]' 5 || fail "mended scene not reloaded"
    rm "$work/data/creds.raw"
    wait_for 'grep -q "^refused creds.raw: Error: image .* cannot be opened$" "$work/events"' 5 ||
        fail "a deleted file is not refused"
    # Written slowly in pieces: read once, whole.
    { head -c 20000 "$work/title.new"; sleep 0.1; tail -c +20001 "$work/title.new" | head -c 20000; sleep 0.1
      tail -c +40001 "$work/title.new"; } >"$work/data/titolo.raw"
    sleep 1
    [ "$(grep -c "titolo.raw" "$work/events")" -eq 2 ] || fail "the slow write was not read exactly once"
    grep -q "^refused titolo.raw" "$work/events" && fail "a piece of the slow write was read"
    quit_ok
    ;;
memory)
    # Hundreds of reloads, memory flat: the resident size after the first
    # twenty and after two hundred more.
    start_preview --at 3 --paused
    rss() { awk '/^VmRSS:/ {print $2}' /proc/$preview_pid/status; }
    i=0
    while [ $i -lt 220 ]; do
        cp "$work/data/creds.raw" "$work/data/creds.new" && mv "$work/data/creds.new" "$work/data/creds.raw"
        i=$((i + 1))
        wait_for '[ $(grep -c "^reloaded creds.raw$" "$work/events") -ge $i ]' 5 || fail "reload $i not seen"
        [ $i -eq 20 ] && first=$(rss)
    done
    last=$(rss)
    echo "resident: $first kB after 20 reloads, $last kB after 220"
    [ $((last - first)) -lt 2048 ] || fail "memory grew by $((last - first)) kB over 200 reloads"
    quit_ok
    ;;
own_song)
    # The folder's own module: the clocks after a jump follow its timing (60 ms rows, 16 an order).
    rm "$work/data/music.mo3"
    "$WRITE_SONG" good "$work/data/music.it" || fail "no song written"
    start_preview --at 2 --paused
    [ "$(head -n 1 "$work/events")" = "at order=2 row=0 tick=134 start=67" ] || fail "the folder's song is not played"
    # Not a module: refused, the last song plays on.
    echo "not a song" >"$work/data/music.mo3"
    wait_for 'grep -q "^refused music.mo3: not a module" "$work/events"' 5 || fail "no refusal of music.mo3"
    key Right 1
    [ "$(tail -n 1 "$work/events")" = "at order=3 row=0 tick=201 start=67" ] || fail "the old song did not stay"
    quit_ok
    ;;
*) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
