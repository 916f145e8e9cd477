#!/usr/bin/env bash
# After Window > Tile Vertical the preview pane is painted down to its pad: the MDI area's
# background picture must not show through below the text.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
xvfb_start
program_start
focus_main
xdotool key alt+w v
sleep 1
shot preview_after_tile
main_geometry
# A point in the preview pane (the right half of the one window), below its text and above its
# pad.
x=$((MAIN_X + MAIN_W - 120))
y=$((MAIN_Y + MAIN_H - 110))
pixel="$(import -window root -crop "1x1+$x+$y" txt:- | tail -n1)"
echo "at $x,$y: $pixel"
grep -qi "#FFFFFF\|white" <<<"$pixel" || { echo "FAIL: the pane is not painted there"; exit 1; }
echo "the preview pane is painted after Tile"
