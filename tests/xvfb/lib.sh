# Shared steps of the scenarios that drive the real program in an X display (Xvfb, no window
# manager) with real mouse and key events (xdotool). Source it from a scenario script.
#
#   xvfb_start            a display of its own and fresh XDG folders; exits 77 (skipped) when
#                         Xvfb or xdotool is missing
#   program_start [ARGS]  starts the staged program and waits for its main window
#   program_wait_exit     waits until the program has ended
#   shot NAME             a picture of the whole screen in $QLA_SCREENSHOT_DIR (or /tmp)
#   wait_window TITLE     waits for a top-level window whose title matches TITLE
set -euo pipefail
# The scenarios type text beyond ASCII: characters, not bytes.
export LC_ALL=C.UTF-8

XVFB_SKIP=77
STAGE_BIN="${QLA_STAGE_BIN_DIR:?QLA_STAGE_BIN_DIR is the staged bin/ folder}"

xvfb_start() {
    for tool in Xvfb xdotool import; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed"
            exit "$XVFB_SKIP"
        fi
    done
    WORK="$(mktemp -d)"
    export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache"
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # Xvfb picks a free display and says which on the given descriptor.
    local fifo="$WORK/display"
    mkfifo "$fifo"
    Xvfb -displayfd 6 -screen 0 1280x900x24 -nolisten tcp 6>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    local number
    if ! read -r -t 10 number <"$fifo"; then
        echo "skipped: Xvfb did not start"
        exit "$XVFB_SKIP"
    fi
    export DISPLAY=":$number"
    export QT_QPA_PLATFORM=xcb
    trap xvfb_stop EXIT
}

xvfb_stop() {
    if [[ -n "${PROGRAM_PID:-}" ]] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
        kill "$PROGRAM_PID" 2>/dev/null || true
    fi
    kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}

wait_window() {
    local title="$1"
    for _ in $(seq 1 100); do
        if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "FAIL: no window '$title' appeared"
    shot "timeout"
    exit 1
}

# Whether a visible top-level window's title matches TITLE.
has_window() {
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

wait_gone() {
    local title="$1"
    for _ in $(seq 1 100); do
        has_window "$title" || return 0
        sleep 0.1
    done
    echo "FAIL: the window '$title' stayed"
    shot "timeout"
    exit 1
}

# Presses KEYS until a window TITLE shows (a busy machine may not have the target ready yet).
key_until_window() {
    local title="$1"
    shift
    for _ in $(seq 1 20); do
        has_window "$title" && return 0
        xdotool key "$@"
        for _ in $(seq 1 10); do
            has_window "$title" && return 0
            sleep 0.1
        done
    done
    echo "FAIL: no window '$title' appeared"
    shot "timeout"
    exit 1
}

program_start() {
    "$STAGE_BIN/quellora" "$@" >"$WORK/program.log" 2>&1 &
    PROGRAM_PID=$!
    wait_window '^Quellora 4.5$'
    sleep 0.5
}

program_wait_exit() {
    for _ in $(seq 1 100); do
        if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
            wait "$PROGRAM_PID" || true
            PROGRAM_PID=
            return 0
        fi
        sleep 0.1
    done
    echo "FAIL: the program did not end"
    exit 1
}

shot() {
    local folder="${QLA_SCREENSHOT_DIR:-/tmp}"
    import -window root "$folder/xvfb_$1.png"
}

# Types TEXT with real key events. xdotool types a character outside the keyboard map by binding
# it to a spare key first; the pause after each key lets the program read the key while that
# binding still holds, even on a busy machine.
type_text() {
    xdotool type --delay 150 -- "$1"
    sleep 0.3
}

# Clicks at x y of the screen.
click_at() {
    xdotool mousemove "$1" "$2" click 1
    sleep 0.3
}

# The main window's id and geometry: MAIN_ID, MAIN_X, MAIN_Y, MAIN_W, MAIN_H.
main_geometry() {
    MAIN_ID="$(xdotool search --onlyvisible --name '^Quellora 4.5$' | head -n1)"
    eval "$(xdotool getwindowgeometry --shell "$MAIN_ID")"
    MAIN_X="$X" MAIN_Y="$Y" MAIN_W="$WIDTH" MAIN_H="$HEIGHT"
}

# Gives the keyboard focus to the main window (no window manager does it after a dialog).
focus_main() {
    main_geometry
    xdotool windowfocus --sync "$MAIN_ID" 2>/dev/null || true
    sleep 0.2
}

# Clicks at x y relative to the main window's top-left corner.
click_in_main() {
    main_geometry
    xdotool mousemove $((MAIN_X + $1)) $((MAIN_Y + $2)) click 1
    sleep 0.3
}

# Drags with the left button from x1 y1 to x2 y2 (relative to the main window), in steps so
# that the drag starts and the target sees the motion; further arguments are keys held down
# during the drag (ctrl).
drag_in_main() {
    local x1=$1 y1=$2 x2=$3 y2=$4
    shift 4
    main_geometry
    local key step
    for key in "$@"; do xdotool keydown "$key"; done
    xdotool mousemove $((MAIN_X + x1)) $((MAIN_Y + y1)) sleep 0.1 mousedown 1 sleep 0.1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((MAIN_X + x1 + (x2 - x1) * step / 8)) \
            $((MAIN_Y + y1 + (y2 - y1) * step / 8))
        sleep 0.05
    done
    xdotool mousemove $((MAIN_X + x2 + 1)) $((MAIN_Y + y2 + 1)) sleep 0.2 mouseup 1
    for key in "$@"; do xdotool keyup "$key"; done
    sleep 0.4
}
