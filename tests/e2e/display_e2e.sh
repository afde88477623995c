#!/bin/sh
# End-to-end runs of the demo on a real X server: display_e2e.sh CASE.
# Environment: DEMO (the fixedpoint program), DATA_DIR (the folder it runs from).
# Each case starts its own Xvfb on a display number the server picks itself
# (-displayfd) and stops it by its process id. Exit 0 pass, 1 fail, 77 skip.
set -u
case_name=$1
work=$(mktemp -d)
xvfb_pid=""
demo_pid=""
wm_pid=""
title="You can resize this window!"
# Only the X server this script starts, whatever the calling session holds.
unset SDL_VIDEODRIVER SDL_RENDER_SCALE_QUALITY WAYLAND_DISPLAY

cleanup() {
    [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -s "$work/stderr" ] && { echo "--- demo stderr"; cat "$work/stderr"; }
    exit 1
}
skip() { echo "SKIP: $*"; exit 77; }

for tool in Xvfb xdotool xwininfo xprop xwd /usr/bin/convert; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$DEMO" ] || skip "no demo program at $DEMO"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# start_xvfb DEPTH [SIZE]: a screen (1024x768 unless SIZE) with a black root,
# no window manager.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x$1" -nolisten tcp -br -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    deadline=$(($(now_ms) + 10000))
    while [ ! -s "$work/display" ]; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
        [ "$(now_ms)" -lt "$deadline" ] || fail "Xvfb gave no display number"
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
}

# start_wm: openbox, which full screen needs; returns once it has started.
# Its check window shows before it has taken over the screen: a window mapped
# then may never be managed (and SDL waits for it to show), so wait for the
# command openbox runs once it is running.
start_wm() {
    command -v openbox >/dev/null 2>&1 || skip "openbox is not installed"
    openbox --sm-disable --startup "touch '$work/wm-running'" >/dev/null 2>&1 &
    wm_pid=$!
    deadline=$(($(now_ms) + 10000))
    until [ -e "$work/wm-running" ]; do
        kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start"
        [ "$(now_ms)" -lt "$deadline" ] || fail "openbox does not manage the screen"
        sleep 0.05
    done
}

start_demo() {
    (cd "$DATA_DIR" && TMPDIR="$work" exec "$DEMO" "$@") >"$work/stdout" 2>"$work/stderr" &
    demo_pid=$!
}

# wait_demo_end MS: the demo's exit code in $rc once it has ended within MS.
wait_demo_end() {
    deadline=$(($(now_ms) + $1))
    while kill -0 "$demo_pid" 2>/dev/null; do
        [ "$(now_ms)" -lt "$deadline" ] || fail "the demo still runs $1 ms later"
        sleep 0.02
    done
    wait "$demo_pid"
    rc=$?
    demo_pid=""
}

# The demo's window id in $wid, once it is mapped.
wait_window() {
    wid=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
    [ -n "$wid" ] || fail "no window titled '$title'"
}

# screenshot FILE: the whole screen, pixel-exact.
screenshot() { xwd -root -silent | /usr/bin/convert xwd:- "$1"; }

# frame_box: in $got the bounding box (WxH+X+Y, window-relative) of
# everything not black inside the demo's window, from a fresh screenshot in
# shot.png; the window's geometry in X, Y, WIDTH and HEIGHT.
frame_box() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    screenshot "$work/shot.png"
    box=$(/usr/bin/convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
        -bordercolor black -border 1 -fuzz 0 -format '%@' info:)
    # Undo the 1-pixel border: WxH+X+Y with X and Y one less.
    got=$(echo "$box" | awk -F'[x+]' '{printf "%sx%s+%d+%d\n", $1, $2, $3 - 1, $4 - 1}')
}

# wait_frame_box WANT: polls until the window shows the frame exactly there.
wait_frame_box() {
    deadline=$(($(now_ms) + 10000))
    while :; do
        frame_box
        [ "$got" = "$1" ] && return 0
        [ "$(now_ms)" -lt "$deadline" ] || fail "frame at $got in a ${WIDTH}x${HEIGHT} window, expected $1"
        sleep 0.1
    done
}

case "$case_name" in
window)
    # A 1024x768 desktop gives the 640x480 window, which the frame fills at
    # 4:3; widened, the frame keeps 4:3 between black bars.
    start_xvfb 24
    start_demo window
    wait_window
    name=$(xdotool getwindowname "$wid")
    [ "$name" = "$title" ] || fail "window titled '$name'"
    wait_frame_box "640x480+0+0"
    xdotool windowsize "$wid" 800 480
    wait_frame_box "640x480+80+0"
    xdotool windowsize "$wid" 640 600
    wait_frame_box "640x480+0+60"
    # Scaled without blur: frame rows 30 to 40 hold only the background (below
    # the scroller, above the credits and the title), so only its three greys
    # may show there; smoothing would add the shades between them. Polled, as
    # a screenshot may catch the frame that was drawn as the resize landed.
    xdotool windowsize "$wid" 640 480
    deadline=$(($(now_ms) + 10000))
    while :; do
        frame_box
        colours=$(/usr/bin/convert "$work/shot.png" -crop "640x24+${X}+$((Y + 72))" +repage -unique-colors \
            -depth 8 txt:- | awk 'NR > 1 {print $3}' | sort | tr '\n' ' ')
        [ "$got" = "640x480+0+0" ] && [ "$colours" = "#000000 #070707 #FFFFFF " ] && break
        [ "$(now_ms)" -lt "$deadline" ] || fail "frame at $got; colours in the background rows: $colours"
        sleep 0.1
    done
    kill "$demo_pid"
    wait_demo_end 5000
    [ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
    ;;
fullscreen)
    # No argument: the whole 1280x720 screen, the frame at 4:3 in the middle.
    start_xvfb 24 1280x720
    start_wm
    start_demo
    wait_window
    wait_frame_box "960x720+160+0"
    [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,1280,720" ] || fail "full screen window at $X,$Y size ${WIDTH}x$HEIGHT"
    xdotool key space
    wait_demo_end 5000
    [ "$rc" -eq 0 ] || fail "exit code $rc after a key press"
    ;;
key)
    start_xvfb 24
    start_demo window
    wait_window
    wait_frame_box "640x480+0+0"
    xdotool key space
    wait_demo_end 1000
    [ "$rc" -eq 0 ] || fail "exit code $rc after a key press"
    ;;
sigterm)
    start_xvfb 24
    start_demo window
    wait_window
    kill -TERM "$demo_pid"
    wait_demo_end 5000
    [ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
    ;;
depth8 | depth8_sigterm)
    # The console opens, the driver refuses the format: the window goes, a
    # message box shows the two lines, a key press dismisses it (SIGTERM
    # closes it as well, with the same exit code).
    start_xvfb 8
    start_demo window
    deadline=$(($(now_ms) + 10000))
    while ! xwininfo -root -children | grep -q '"Error"'; do
        kill -0 "$demo_pid" 2>/dev/null || break
        [ "$(now_ms)" -lt "$deadline" ] || fail "no message box"
        sleep 0.05
    done
    boxes=$(xwininfo -root -children)
    if echo "$boxes" | grep -q "\"$title\""; then fail "the demo's window is still open: $boxes"; fi
    box=$(echo "$boxes" | awk '/"Error"/ {print $1; exit}')
    [ -n "$box" ] || fail "the demo ended without a message box (exit code: $(wait "$demo_pid"; echo $?))"
    if [ "$case_name" = depth8 ]; then
        xdotool windowfocus "$box" key Return
        wait_demo_end 5000
    else
        kill -TERM "$demo_pid"
        wait_demo_end 1000
        if xwininfo -root -children | grep -q '"Error"'; then fail "the message box outlived the demo"; fi
    fi
    [ "$rc" -eq 1 ] || fail "exit code $rc after refusing an 8-bit display"
    want=$(printf 'You need support for more than 256 colors!\nTry changing Windows Screen Properties.')
    [ "$(cat "$work/stderr")" = "$want" ] || fail "reported: $(cat "$work/stderr")"
    ;;
nodisplay)
    # No X, no Wayland, no driver asked for: a clear error, not an invisible run.
    # An empty runtime folder, so that no "wayland-0" of a desktop session is found.
    mkdir -m 700 "$work/runtime"
    (cd "$DATA_DIR" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TMPDIR="$work" \
        XDG_RUNTIME_DIR="$work/runtime" timeout 10 "$DEMO" window) >"$work/stdout" 2>"$work/stderr"
    rc=$?
    [ "$rc" -ne 0 ] || fail "exit code 0 without a display"
    [ "$rc" -ne 124 ] || fail "still running 10 s later without a display"
    grep -q "no display" "$work/stderr" || fail "no 'no display' message"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "PASS: $case_name"
exit 0
