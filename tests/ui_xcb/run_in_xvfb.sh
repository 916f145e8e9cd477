#!/usr/bin/env bash
# Runs one QtTest program in an X display of its own (Xvfb) on the xcb platform, where movies
# can pause and seek. Exits 77 (skipped) when no X server can be started or the movie decoders
# are missing.
set -uo pipefail

skip() {
    echo "skipped: $1"
    exit 77
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed"
if command -v gst-inspect-1.0 >/dev/null; then
    for element in avidemux jpegdec; do
        gst-inspect-1.0 "$element" >/dev/null 2>&1 || skip "GStreamer has no $element"
    done
fi
work="$(mktemp -d)"
fifo="$work/display"
mkfifo "$fifo"
Xvfb -displayfd 6 -screen 0 1280x1024x24 -nolisten tcp 6>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
read -r -t 10 number <"$fifo" || skip "Xvfb did not start"
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
"$@"
