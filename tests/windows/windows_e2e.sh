#!/bin/sh
# End-to-end runs of the Windows program under wine: windows_e2e.sh CASE.
# Environment: WINE_RUN (scripts/windows/wine-run), PROGRAM_DIR (fixedpoint.exe
# and SDL2.dll), DATA_DIR (its data files), PROBE (frame_probe.exe) and
# LINUX_BUILD (the Linux build whose fixedpoint-tools and fixedpoint give the
# frames and the music to match).
# Each case has a wine prefix of its own (a copy of the one wine-run keeps)
# and its own Xvfb, so cases run side by side. Exit 0 pass, 1 fail, 77 skip.
set -u
case_name=$1
work=$(mktemp -d)
xvfb_pid=""
demo_pid=""
title="You can resize this window!"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER WAYLAND_DISPLAY

fail() {
    echo "FAIL: $*"
    for f in stdout stderr; do [ -s "$work/$f" ] && { echo "--- demo $f"; tail -n 20 "$work/$f"; }; done
    exit 1
}
skip() { echo "SKIP: $*"; exit 77; }

cleanup() {
    [ -n "$demo_pid" ] && kill -KILL "$demo_pid" 2>/dev/null
    [ -d "$work/prefix" ] && WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for tool in wine wineserver Xvfb xdotool /usr/bin/convert cmp; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -f "$PROGRAM_DIR/fixedpoint.exe" ] || skip "no fixedpoint.exe in $PROGRAM_DIR"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_for CONDITION SECONDS: polls a shell condition every 100 ms.
wait_for() {
    deadline=$(($(now_ms) + $2 * 1000))
    until eval "$1"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# The case's own prefix: made once by wine-run, then copied (a fresh one takes
# about 5 s; a copy well under one).
"$WINE_RUN" cmd /c exit >/dev/null 2>&1 || fail "wine does not run"
base=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/fixedpoint/wine}
# The temporary folders' contents stay behind: unit tests running meanwhile
# in the same prefix make and remove files there.
mkdir "$work/prefix"
tar -C "$base" --exclude='./drive_c/users/*/Temp/*' -cf - . | tar -C "$work/prefix" -xf - &&
    [ -f "$work/prefix/system.reg" ] || fail "cannot copy the wine prefix $base"
export WINEPREFIX="$work/prefix"
wine_run() { "$WINE_RUN" "$@"; }

# The files the program made in any temporary folder of the prefix.
bas_files() { find "$WINEPREFIX/drive_c" -iname 'bas*.tmp' 2>/dev/null; }
no_bas_left() {
    left=$(bas_files)
    [ -z "$left" ] || fail "left behind in the temporary folder: $left"
}

# A Windows path for a Linux one (Z: is the Linux root). printf: dash's echo
# would eat the backslashes.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -br -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    wait_for '[ -s "$work/display" ]' 10 || fail "Xvfb gave no display number"
    DISPLAY=":$(head -n 1 "$work/display")"
    export DISPLAY
}

# A folder with the program, SDL2.dll and the data files, as the zip unpacks.
mkdir "$work/run"
cp "$PROGRAM_DIR/fixedpoint.exe" "$PROGRAM_DIR/SDL2.dll" "$work/run/"
for f in titolo.raw scroll.raw creds.raw banana.3dr; do cp "$DATA_DIR/$f" "$work/run/"; done

# start_demo [ARGS]: the program, windowed when given an argument. A job
# started with & ignores SIGINT; give it the default back (wine turns SIGINT
# into the console's Ctrl-C).
# demo_cwd and demo_exe say where from and as what it is started.
demo_cwd=$work/run
demo_exe=fixedpoint.exe
start_demo() {
    (cd "$demo_cwd" && exec env --default-signal=INT "$WINE_RUN" "$demo_exe" "$@") >"$work/stdout" \
        2>"$work/stderr" &
    demo_pid=$!
}

# wait_demo_end SECONDS: the program's exit code in $rc once it has ended.
wait_demo_end() {
    wait_for '! kill -0 "$demo_pid" 2>/dev/null' "$1" || fail "the program still runs $1 s later"
    wait "$demo_pid"
    rc=$?
    demo_pid=""
}

# The window, once it shows; its id in $window. A program that ends first
# fails at once.
wait_window() {
    wait_for 'window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1)
              [ -n "$window" ] || ! kill -0 "$demo_pid" 2>/dev/null' 60
    [ -n "$window" ] || fail "no window titled '$title'"
}

# Colour, not grey and not black: the banana and the layers. The background
# alone is grey (R = G = B) and the letterbox black.
coloured_pixels() {
    /usr/bin/convert "$1" -colorspace HSL -channel G -separate -threshold 20% -format '%[fx:int(mean*w*h)]' info:
}

# The first N bytes of a 16-bit stereo recording from its first sound on: the
# output may start a buffer before the music does.
sound_from_start() {
    first=$(cmp "$1" /dev/zero 2>/dev/null | sed -n 's/.* byte \([0-9]*\).*/\1/p')
    [ -n "$first" ] || return 1
    tail -c +$(((first - 1) / 4 * 4 + 1)) "$1" | head -c "$2"
}

case $case_name in
frames)
    # A table of clocks: the start, before and after the music's latch, the
    # credits' crossing, and the wrap of every clock.
    set -- \
        0 0 0 \
        700 0x00010002 0 \
        5000 0x00200003 1400 \
        123456 0x00050008 120000 \
        -1 0xFFFFFFFF 0 \
        2147483647 0x7FFF0010 -2147483648
    wine_run --dlls "$PROGRAM_DIR" "$PROBE" "$(windows_path "$DATA_DIR")" "$(windows_path "$work/win")" "$@" \
        >"$work/stdout" 2>"$work/stderr" || fail "frame_probe failed"
    n=0
    while [ $# -ge 3 ]; do
        "$LINUX_BUILD/fixedpoint-tools" frame --data "$DATA_DIR" --tick "$1" --position "$2" --start-tick "$3" \
            --out "$work/linux$n.bin" || fail "the Linux frame tool failed for $1 $2 $3"
        cmp -s "$work/linux$n.bin" "$work/win$n.bin" || fail "frame $n (tick $1, position $2, start $3) differs"
        n=$((n + 1))
        shift 3
    done
    echo "$n frames identical"
    ;;
window_key)
    start_xvfb
    start_demo windowed
    wait_window
    wait_for '[ -n "$(bas_files)" ]' 20 || fail "no library file in the temporary folder while the program runs"
    sleep 2
    xwd -root -silent | /usr/bin/convert xwd:- "$work/shot.png" || fail "no screenshot"
    coloured=$(coloured_pixels "$work/shot.png")
    [ "$coloured" -gt 2000 ] || fail "the window shows only $coloured coloured pixels"
    xdotool key --window "$window" space
    wait_demo_end 20
    [ "$rc" -eq 0 ] || fail "exit code $rc after a key"
    no_bas_left
    echo "$coloured coloured pixels"
    ;;
from_elsewhere)
    # Started from another folder, it takes the data files beside itself.
    start_xvfb
    demo_cwd=$work demo_exe='run\fixedpoint.exe'
    start_demo windowed
    wait_window
    xdotool key --window "$window" space
    wait_demo_end 20
    [ "$rc" -eq 0 ] || fail "exit code $rc after a key"
    ;;
close)
    # What the window's close button and a shutdown send: WM_CLOSE.
    start_xvfb
    start_demo windowed
    wait_window
    wine_run taskkill /IM fixedpoint.exe >/dev/null 2>&1
    wait_demo_end 20
    [ "$rc" -eq 0 ] || fail "exit code $rc after a close request"
    no_bas_left
    ;;
ctrl_c)
    start_xvfb
    start_demo windowed
    wait_window
    wait_for '[ -n "$(bas_files)" ]' 20 || fail "no library file while the program runs"
    kill -INT "$demo_pid"
    wait_demo_end 20
    [ "$rc" -eq 0 ] || fail "exit code $rc after Ctrl-C"
    no_bas_left
    ;;
killed)
    # Killed outright: the delete-on-close hold still takes the file away.
    start_xvfb
    start_demo windowed
    wait_window
    wait_for '[ -n "$(bas_files)" ]' 20 || fail "no library file while the program runs"
    kill -KILL "$demo_pid"
    demo_pid=""
    WINEPREFIX="$work/prefix" wineserver -k
    wait_for '[ -z "$(bas_files)" ]' 10 || no_bas_left
    ;;
music)
    # The music through SDL's disk driver, against the Linux program's.
    [ -x "$LINUX_BUILD/fixedpoint" ] || skip "no Linux program in $LINUX_BUILD"
    bytes=264600  # 1.5 s of 44.1 kHz 16-bit stereo
    need=$((bytes + 2 * 176400))
    (cd "$work/run" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/linux.raw" \
        TMPDIR="$work" exec "$LINUX_BUILD/fixedpoint") >/dev/null 2>&1 &
    linux_pid=$!
    wait_for '[ -f "$work/linux.raw" ] && [ $(stat -c %s "$work/linux.raw") -ge $need ]' 30 ||
        { kill $linux_pid; fail "the Linux program wrote no music"; }
    kill -TERM $linux_pid
    wait $linux_pid
    start_xvfb
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$work/windows.raw")"
    start_demo windowed
    wait_window
    wait_for '[ -f "$work/windows.raw" ] && [ $(stat -c %s "$work/windows.raw") -ge $need ]' 30 ||
        fail "the program wrote no music"
    xdotool key --window "$window" space
    wait_demo_end 20
    [ "$rc" -eq 0 ] || fail "exit code $rc"
    sound_from_start "$work/linux.raw" $bytes >"$work/linux.pcm" || fail "the Linux recording is silent"
    sound_from_start "$work/windows.raw" $bytes >"$work/windows.pcm" || fail "the recording is silent"
    [ "$(stat -c %s "$work/windows.pcm")" -eq $bytes ] || fail "the recording holds less than 1.5 s of sound"
    cmp "$work/linux.pcm" "$work/windows.pcm" || fail "the music differs from the Linux program's"
    no_bas_left
    ;;
stderr_at_once)
    # Without a sound device the program says so on standard error, which
    # reaches a file while it still runs (not only when it ends).
    start_xvfb
    start_demo windowed
    wait_window
    said_at_once=no
    wait_for 'grep -q "no sound device" "$work/stderr"' 10 && said_at_once=yes
    xdotool key --window "$window" space
    wait_demo_end 20
    [ "$rc" -eq 0 ] || fail "exit code $rc after a key"
    grep -q "no sound device" "$work/stderr" || skip "wine has a sound device here: nothing to say"
    [ $said_at_once = yes ] || fail "'no sound device' reached standard error only when the program ended"
    ;;
missing_data)
    # Refused before any window opens: no display needed.
    while read -r file want_rc want; do
        cp "$DATA_DIR/$file" "$work/$file"
        rm "$work/run/$file"
        (cd "$work/run" && exec "$WINE_RUN" fixedpoint.exe) >"$work/stdout" 2>"$work/stderr"
        rc=$?
        cp "$work/$file" "$work/run/$file"
        [ "$rc" -eq "$want_rc" ] || fail "without $file: exit code $rc, expected $want_rc"
        out=$(tr -d '\r' <"$work/stdout")
        [ "$out" = "$want" ] || fail "without $file: printed '$out', expected '$want'"
    done <<'EOF'
scroll.raw 3 Error: image "scroll.raw" cannot be opened
banana.3dr 2 error in file: 5
EOF
    no_bas_left
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "ok: $case_name"
