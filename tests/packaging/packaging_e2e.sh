#!/bin/sh
# End-to-end checks of the installed program: packaging_e2e.sh CASE.
# Environment: BUILD_DIR (a built tree), DEMO and TOOLS (the programs there),
# DATA_DIR (their data files). Exit 0 pass, 1 fail, 77 when a tool is missing.
#   install   cmake --install into a temporary prefix puts every file in place
#             (the bash completion too); the desktop entry passes
#             desktop-file-validate, the AppStream entry appstreamcli validate
#   deb       cpack makes the package with computed dependencies, which lintian
#             passes with no error or warning; unpacked, it runs from any
#             folder, finds its data beside itself, plays into the disk sink
#             and ends with 0 on SIGTERM; it carries the bash completion
#   quiet     no sound device: one line says so, and the sound stack says nothing
#   cli       fixedpoint-tools --version, --help, help NAME and each
#             subcommand's usage line on a wrong call
set -u
case_name=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
need() { command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed"; }

# run_headless DIR PROGRAM SECONDS: runs the demo in DIR without a window for
# SECONDS, ends it with SIGTERM; sets rc, leaves stdout and stderr in $work.
run_headless() {
    (cd "$1" && exec env SDL_VIDEODRIVER=dummy TMPDIR="$work/tmp" "$2" window) >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    sleep "$3"
    kill -TERM $pid 2>/dev/null || fail "the demo ended by itself: $(cat "$work/stdout" "$work/stderr")"
    wait $pid
    rc=$?
}
mkdir "$work/tmp" "$work/elsewhere"

case $case_name in
install)
    need desktop-file-validate
    need appstreamcli
    cmake --install "$BUILD_DIR" --prefix "$work/prefix" >"$work/log" 2>&1 || fail "install: $(cat "$work/log")"
    for f in games/fixedpoint games/fixedpoint-tools \
        share/fixedpoint/titolo.raw share/fixedpoint/scroll.raw share/fixedpoint/creds.raw \
        share/fixedpoint/banana.3dr share/fixedpoint/music.mo3 share/fixedpoint/music.it \
        share/applications/fixedpoint.desktop share/icons/hicolor/256x256/apps/fixedpoint.png \
        share/metainfo/fixedpoint.metainfo.xml \
        share/man/man6/fixedpoint.6.gz share/man/man1/fixedpoint-tools.1.gz \
        share/doc/fixedpoint/copyright share/doc/fixedpoint/changelog.gz \
        share/bash-completion/completions/fixedpoint-tools; do
        [ -s "$work/prefix/$f" ] || fail "not installed: $f"
    done
    for f in games/fixedpoint games/fixedpoint-tools; do
        [ -x "$work/prefix/$f" ] || fail "not executable: $f"
    done
    gzip -dc "$work/prefix/share/man/man6/fixedpoint.6.gz" | grep -q '^\.TH FIXEDPOINT 6' || fail "fixedpoint.6.gz"
    desktop-file-validate "$work/prefix/share/applications/fixedpoint.desktop" || fail "desktop entry refused"
    appstreamcli validate --no-net "$work/prefix/share/metainfo/fixedpoint.metainfo.xml" >"$work/log" 2>&1 ||
        fail "AppStream entry refused: $(cat "$work/log")"
    size=$(file -b "$work/prefix/share/icons/hicolor/256x256/apps/fixedpoint.png")
    echo "$size" | grep -q 'PNG image data, 256 x 256' || fail "icon: $size"
    ;;
deb)
    need dpkg-deb
    need dpkg-shlibdeps
    need lintian
    (cd "$BUILD_DIR" && cpack -G DEB -B "$work/package") >"$work/log" 2>&1 || fail "cpack: $(cat "$work/log")"
    deb="$work/package/fixedpoint_1.0.0_amd64.deb"
    [ -f "$deb" ] || fail "no package: $(ls "$work/package")"
    depends=$(dpkg-deb -f "$deb" Depends)
    for package in libc6 libsdl2-2.0-0 libopenmpt0 libstdc++6; do
        echo "$depends" | grep -q "$package (>= " || fail "Depends lacks $package: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Suggests)" = ffmpeg ] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"
    # Errors and warnings fail; informational tags (hardening notes) may stay.
    lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
    dpkg-deb -x "$deb" "$work/root"
    tools="$work/root/usr/games/fixedpoint-tools"
    # The completion where bash-completion loads it from, for the command's name.
    completion="$work/root/usr/share/bash-completion/completions/fixedpoint-tools"
    grep -q '^complete -F _fixedpoint_tools fixedpoint-tools$' "$completion" || fail "no completion in the package"
    [ "$("$tools" --version)" = "fixedpoint-tools 1.0.0" ] || fail "--version: $("$tools" --version)"
    export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"
    run_headless "$work/elsewhere" "$work/root/usr/games/fixedpoint" 3
    [ $rc -eq 0 ] || fail "exit code $rc; $(cat "$work/stdout" "$work/stderr")"
    bytes=$(stat -c %s "$work/out.raw")
    # 44,100 frames of 4 bytes a second: well over one second's worth in three.
    [ "$bytes" -gt 176400 ] || fail "only $bytes bytes of sound"
    [ "$(tr -d '\000' <"$work/out.raw" | wc -c)" -gt 0 ] || fail "the recorded sound is silent"
    # A driver that opened is no fallback: nothing said about a missing device.
    ! grep -q 'no sound device' "$work/stderr" || fail "said 'no sound device' while playing to disk"
    [ -z "$(ls -A "$work/tmp")" ] || fail "TMPDIR not empty: $(ls -A "$work/tmp")"
    ;;
quiet)
    if ls /dev/snd/pcm* >/dev/null 2>&1 || [ -n "${PULSE_SERVER:-}" ] ||
        [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ] || [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/pipewire-0" ]; then
        skip "this machine has a sound device or server"
    fi
    for f in titolo.raw scroll.raw creds.raw banana.3dr; do cp "$DATA_DIR/$f" "$work/elsewhere/"; done
    unset SDL_AUDIODRIVER
    run_headless "$work/elsewhere" "$DEMO" 2
    [ $rc -eq 0 ] || fail "exit code $rc; $(cat "$work/stdout" "$work/stderr")"
    # The one line, and nothing from the sound stack (ALSA's "ALSA lib ..." lines).
    [ "$(cat "$work/stderr")" = "no sound device: playing silently" ] || fail "stderr: $(cat "$work/stderr")"
    ;;
cli)
    [ "$("$TOOLS" --version)" = "fixedpoint-tools 1.0.0" ] || fail "--version: $("$TOOLS" --version)"
    "$TOOLS" --help >"$work/help" || fail "--help: exit code $?"
    names=$(sed -n 's/^  \([a-z0-9-]*\).*/\1/p' "$work/help")
    [ -n "$names" ] || fail "--help lists no subcommand: $(cat "$work/help")"
    for name in $names; do
        "$TOOLS" help "$name" >"$work/one" || fail "help $name: exit code $?"
        usage=$(head -n 1 "$work/one")
        case $usage in "usage: fixedpoint-tools $name"*) ;; *) fail "help $name: $usage" ;; esac
        # A wrong call (every subcommand but preview, which opens the
        # demo's folder, needs an argument): its usage line once, exit code 2.
        [ "$name" = preview ] && continue
        "$TOOLS" "$name" >/dev/null 2>"$work/err"
        code=$?
        [ $code -eq 2 ] || fail "$name without arguments: exit code $code"
        [ "$(grep -c '^usage:' "$work/err")" -eq 1 ] && grep -qxF "$usage" "$work/err" ||
            fail "$name without arguments printed: $(cat "$work/err")"
    done
    "$TOOLS" no-such-subcommand 2>"$work/err"
    [ $? -eq 2 ] || fail "an unknown subcommand: exit code not 2"
    grep -qF "unknown subcommand 'no-such-subcommand'" "$work/err" || fail "unknown subcommand: $(cat "$work/err")"
    "$TOOLS" help no-such-subcommand 2>/dev/null
    [ $? -eq 2 ] || fail "help for an unknown subcommand: exit code not 2"
    ;;
*) fail "unknown case $case_name" ;;
esac
echo "PASS: $case_name"
