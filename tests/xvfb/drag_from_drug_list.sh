#!/usr/bin/env bash
# A drug dragged from the Drug List onto a My Drugs list lands there, without Ctrl (the Drug
# List only offers a copy) and with Ctrl, across two windows of the one main window.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
xvfb_start
qla="$STAGE_BIN/qla"
user="$XDG_DATA_HOME/Quellora 4.5"

program_start
focus_main
# A new list, named once; then the two windows side by side (Window > Tile Vertical).
key_until_window "^New 'My Drugs'" ctrl+n
xdotool type --delay 20 Family
xdotool key Return
wait_gone "^New 'My Drugs'"
focus_main
xdotool key alt+w v
sleep 1
main_geometry
right=$((MAIN_W / 2 + 120))
# Rows 1 and 2 of the Drug List, dropped into the My Drugs list's empty area.
drag_in_main 120 186 "$right" 320
shot drag_plain
drag_in_main 120 203 "$right" 330 ctrl
shot drag_ctrl

click_in_main "$right" 500
xdotool key ctrl+s
sleep 0.5
if has_window "^Save 'My Drugs'"; then
    # A list that was not written when it was made asks for its name again.
    xdotool type --delay 20 Family
    xdotool key Return
    sleep 0.5
fi
# The list is saved under the name it was given (older versions asked for it again).
rows=
for _ in $(seq 1 30); do
    list="$(ls "$user"/*.QLA "$user"/*.qla 2>/dev/null | head -n1 || true)"
    [[ -n "$list" ]] && rows="$("$qla" list show "$list")"
    grep -q "Acetaminophen 500 mg Caplet" <<<"$rows" && break
    sleep 0.1
done
[[ -n "$list" ]] || { echo "FAIL: the list was not saved"; shot drag_failed; exit 1; }
echo "$rows"
grep -q "Acetaminophen 325 mg Tablet" <<<"$rows" || { echo "FAIL: the plain drop added nothing"; exit 1; }
grep -q "Acetaminophen 500 mg Caplet" <<<"$rows" || { echo "FAIL: the drop with Ctrl added nothing"; exit 1; }
echo "both drops landed"
