#!/bin/sh
# End-to-end runs of the music start-up and shutdown: music_e2e.sh CASE.
# Environment: PROBE_DIR (music_probe and its test builds, music_disk_check),
# DEMO (the fixedpoint program), DATA_DIR (its data files).
# Each run gets a private TMPDIR; after every run no "bas" file may be left.
# Exit 0 pass, 1 fail, 77 skip.
set -u
case_name=$1
work=$(mktemp -d)
chmod 755 "$work"
mkdir "$work/tmp" "$work/run"
# The demo a case runs in the background: a check that fails while it runs
# exits through the trap, which ends it (when it is still this script's
# child: its number may be another program's once it has been waited for).
pid=
stop_demo() {
    [ -n "$pid" ] && [ "$(awk '{print $4}' /proc/"$pid"/stat 2>/dev/null)" = "$$" ] || return 0
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
trap 'stop_demo; rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy

fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

no_bas_left() {
    left=$(ls "$1" | grep '^bas' || true)
    [ -z "$left" ] || fail "left behind in the temporary directory: $left"
}

# expect_failure RC OUT MESSAGE: exit code 4 and exactly the message on stdout.
expect_failure() {
    [ "$1" -eq 4 ] || fail "exit code $1, expected 4 (output: $2)"
    [ "$2" = "$3" ] || fail "printed '$2', expected '$3'"
}

probe() {
    TMPDIR="$work/tmp" "$PROBE_DIR/$1" "$2" "${3:-normal}" 2>"$work/stderr"
}

advances() {
    echo "$1" | grep -q '^handle [1-9]' || fail "the music did not load: $1"
    echo "$1" | grep -Eq '^position [0-9]+ [1-9]' || fail "the position never left the start: $1"
}

need_data() {
    [ -x "$DEMO" ] || skip "no demo program at $DEMO"
    for f in titolo.raw scroll.raw creds.raw banana.3dr; do
        [ -f "$DATA_DIR/$f" ] || skip "the demo's data file $f is not built in $DATA_DIR"
        cp "$DATA_DIR/$f" "$work/run/"
    done
    chmod -R a+rX "$work/run"
}

now() { date +%s.%N; }

# wait_for CONDITION SECONDS: polls a shell condition every 50 ms.
wait_for() {
    tries=$(($2 * 20))
    while [ $tries -gt 0 ]; do
        if eval "$1"; then return 0; fi
        sleep 0.05
        tries=$((tries - 1))
    done
    return 1
}

case $case_name in
normal_end)
    out=$(probe music_probe 1500)
    rc=$?
    [ $rc -eq 0 ] || fail "exit code $rc"
    advances "$out"
    no_bas_left "$work/tmp"
    ;;
close_path)
    # The display-error way out after the music started.
    out=$(probe music_probe 300 close)
    rc=$?
    [ $rc -eq 1 ] || fail "exit code $rc"
    no_bas_left "$work/tmp"
    ;;
no_resource)
    out=$(probe music_probe_bare 0)
    expect_failure $? "$out" "Error: Can't get the BASS.DLL resource"
    no_bas_left "$work/tmp"
    ;;
damaged_resource)
    out=$(probe music_probe_damaged 0)
    expect_failure $? "$out" "Error: Can't load BASS.DLL"
    no_bas_left "$work/tmp"
    ;;
no_audio_device)
    out=$(SDL_AUDIODRIVER=no-such-driver probe music_probe 1500)
    rc=$?
    [ $rc -eq 0 ] || fail "exit code $rc"
    advances "$out"
    no_bas_left "$work/tmp"
    ;;
demo_disk_audio)
    need_data
    cd "$work/run" || exit 1
    start=$(now)
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" TMPDIR="$work/tmp" "$DEMO" >"$work/stdout" 2>&1 &
    pid=$!
    # Two seconds of 44.1 kHz 16-bit stereo.
    wait_for '[ -f "$work/audio.raw" ] && [ $(stat -c %s "$work/audio.raw") -ge 352800 ]' 30 ||
        { kill $pid; fail "no audio written: $(cat "$work/stdout")"; }
    # The library is loaded, so its file is gone already.
    no_bas_left "$work/tmp"
    kill -TERM $pid
    wait $pid
    rc=$?
    run=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')
    [ $rc -eq 0 ] || fail "exit code $rc after SIGTERM: $(cat "$work/stdout")"
    no_bas_left "$work/tmp"
    "$PROBE_DIR/music_disk_check" "$work/audio.raw" "$run" || fail "the audio written"
    ;;
demo_sigint)
    need_data
    cd "$work/run" || exit 1
    # A job started with & ignores SIGINT; give it the default back.
    SDL_AUDIODRIVER=dummy SDL_VIDEO_DUMMY_SAVE_FRAMES=1 TMPDIR="$work/tmp" env --default-signal=INT "$DEMO" \
        >"$work/stdout" 2>&1 &
    pid=$!
    wait_for '[ $(ls | grep -c "\.bmp$") -ge 1 ]' 30 || { kill $pid; fail "no frames: $(cat "$work/stdout")"; }
    kill -INT $pid
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || fail "exit code $rc after SIGINT: $(cat "$work/stdout")"
    no_bas_left "$work/tmp"
    ;;
demo_no_audio_device)
    need_data
    cd "$work/run" || exit 1
    SDL_AUDIODRIVER=no-such-driver SDL_VIDEO_DUMMY_SAVE_FRAMES=1 TMPDIR="$work/tmp" "$DEMO" >"$work/stdout" 2>&1 &
    pid=$!
    wait_for '[ $(ls | grep -c "\.bmp$") -ge 10 ]' 30 || { kill $pid; fail "no frames: $(cat "$work/stdout")"; }
    kill -TERM $pid
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || fail "exit code $rc: $(cat "$work/stdout")"
    no_bas_left "$work/tmp"
    ;;
demo_signals)
    # Each signal at moments of start-up and of the frame loop: the exit code
    # the README gives (a shell reports death by signal N as 128 + N), and no
    # library file left. SIGPIPE is ignored: the demo runs on until SIGTERM.
    # A job started with & ignores SIGINT and SIGQUIT: env gives them back,
    # and each moment counts from the demo's exec, once env has done so.
    need_data
    cd "$work/run" || exit 1
    demo_file=$(readlink -f "$DEMO")
    start_demo() {
        SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp" env --default-signal=INT,QUIT "$DEMO" >"$work/stdout" 2>&1 &
        pid=$!
        while [ "$(readlink /proc/$pid/exe 2>/dev/null)" != "$demo_file" ]; do
            kill -0 $pid 2>/dev/null || fail "the demo did not start: $(cat "$work/stdout")"
        done
    }
    # The table's moments count from when the demo has its handlers in place
    # (SIGINT, SIGTERM and SIGHUP caught, SIGPIPE ignored): on a loaded
    # machine the dynamic loader alone may outlast the first moment. The low
    # 32 bits of the masks hold them.
    handlers_set() {
        caught=$(awk '/^SigCgt:/ {print substr($2, 9)}' /proc/$pid/status 2>/dev/null)
        ignored=$(awk '/^SigIgn:/ {print substr($2, 9)}' /proc/$pid/status 2>/dev/null)
        [ -n "$caught" ] && [ -n "$ignored" ] && [ $((0x$caught & 0x4003)) -eq $((0x4003)) ] &&
            [ $((0x$ignored & 0x1000)) -ne 0 ]
    }
    while read -r sig delay want; do
        start_demo
        wait_for 'handlers_set || ! kill -0 $pid 2>/dev/null' 10
        handlers_set || fail "the demo has no handlers for SIGINT, SIGTERM and SIGHUP: $(cat "$work/stdout")"
        sleep "$delay"
        kill -"$sig" $pid
        if [ "$want" = running ]; then
            sleep 0.5
            kill -0 $pid 2>/dev/null || fail "SIG$sig at $delay s ended the demo"
            kill -TERM $pid
            want=0
        fi
        wait_for '! kill -0 $pid 2>/dev/null' 10 || { kill -KILL $pid; fail "SIG$sig at $delay s: still running"; }
        wait $pid
        rc=$?
        [ $rc -eq "$want" ] || fail "SIG$sig at $delay s: exit code $rc, expected $want: $(cat "$work/stdout")"
        no_bas_left "$work/tmp"
    done <<'TABLE'
INT 0.2 0
INT 1.5 0
TERM 0.2 0
TERM 1.5 0
HUP 0.2 0
HUP 1.5 0
QUIT 0.2 131
QUIT 1.5 131
PIPE 0.2 running
PIPE 1.5 running
KILL 0.2 137
KILL 1.5 137
TABLE
    # SIGQUIT is never caught: swept over the first 60 ms, it lands before,
    # during and after the library's load, and must never leave its file.
    for delay in 0 0.005 0.01 0.015 0.02 0.025 0.03 0.035 0.04 0.045 0.05 0.055 0.06; do
        start_demo
        sleep "$delay"
        kill -QUIT $pid
        wait_for '! kill -0 $pid 2>/dev/null' 10 || { kill -KILL $pid; fail "SIGQUIT at $delay s: still running"; }
        wait $pid
        rc=$?
        [ $rc -eq 131 ] || fail "SIGQUIT at $delay s: exit code $rc: $(cat "$work/stdout")"
        no_bas_left "$work/tmp"
    done
    ;;
demo_unwritable_tmpdir)
    [ "$(id -u)" -eq 0 ] || skip "needs root to run the demo as nobody"
    command -v setpriv >/dev/null || skip "no setpriv"
    need_data
    as_nobody="setpriv --reuid=65534 --regid=65534 --clear-groups"
    # The build may sit where nobody cannot reach it (under /root): run a copy.
    cp "$DEMO" "$work/run/fixedpoint" && chmod 755 "$work/run/fixedpoint" && DEMO="$work/run/fixedpoint"
    $as_nobody test -x "$DEMO" || skip "nobody cannot run $DEMO"
    chmod 755 "$work/tmp"
    cd "$work/run" || exit 1
    out=$($as_nobody env TMPDIR="$work/tmp" "$DEMO" 2>"$work/stderr")
    expect_failure $? "$out" "Error: Can't write BASS.DLL"
    no_bas_left "$work/tmp"
    ;;
demo_full_tmpdir)
    # A TMPDIR with room for less than the library: a file-size limit with
    # SIGXFSZ ignored, so the write comes back short and then fails, as on a
    # full disk. A short write that went unnoticed would load a cut library
    # ("Can't load") or, worse, succeed.
    need_data
    cd "$work/run" || exit 1
    out=$(sh -c 'trap "" XFSZ; ulimit -f 64; exec env TMPDIR="$1" "$2"' sh "$work/tmp" "$DEMO" 2>"$work/stderr")
    expect_failure $? "$out" "Error: Can't write BASS.DLL"
    no_bas_left "$work/tmp"
    ;;
demo_noexec_tmpdir)
    [ "$(id -u)" -eq 0 ] || skip "needs root to mount a noexec directory"
    command -v unshare >/dev/null || skip "no unshare"
    need_data
    cd "$work/run" || exit 1
    # In a mount namespace of its own, so the mount goes away with the run.
    unshare --mount --propagation private sh -c '
        mount -t tmpfs -o noexec,size=64m tmpfs "$1" || exit 77
        TMPDIR="$1" "$2" >"$3/stdout" 2>"$3/stderr"
        echo $? >"$3/rc"
        ls "$1" >"$3/left"' sh "$work/tmp" "$DEMO" "$work"
    [ $? -eq 77 ] && skip "cannot mount a noexec tmpfs here"
    # unshare itself may be refused (a chroot whose root is no mount point).
    [ -s "$work/rc" ] || skip "cannot make a private mount namespace here"
    expect_failure "$(cat "$work/rc")" "$(cat "$work/stdout")" "Error: Can't load BASS.DLL"
    left=$(grep '^bas' "$work/left")
    [ -z "$left" ] || fail "left behind on the noexec mount: $left"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
echo "ok: $case_name"
