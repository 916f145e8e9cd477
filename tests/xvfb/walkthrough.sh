#!/usr/bin/env bash
# A new user's first session: a My Drugs list made by dragging two drugs from the Drug List,
# saved; a second list with a drug left unsaved; Exit (No to saving the second). The next start
# brings both back, the first with its drugs, and shows no message.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
xvfb_start
qla="$STAGE_BIN/qla"
user="$XDG_DATA_HOME/Quellora 4.5"
conf="$XDG_CONFIG_HOME/Veltrane/Quellora 4.5.ini"

# Any top-level window besides the main window (a message, a dialog).
other_windows() {
    local id name
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        name="$(xdotool getwindowname "$id" 2>/dev/null || true)"
        [[ "$name" == "Quellora 4.5" || -z "$name" ]] && continue
        echo "$name"
    done
}

new_list() {
    focus_main
    key_until_window "^New 'My Drugs'" ctrl+n
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_gone "^New 'My Drugs'"
}

program_start
shot walkthrough_1_start
new_list Family
focus_main
xdotool key alt+w v
sleep 1
main_geometry
right=$((MAIN_W / 2 + 120))
drag_in_main 120 186 "$right" 320
drag_in_main 120 220 "$right" 330
shot walkthrough_2_dragged
click_in_main "$right" 500
xdotool key ctrl+s
# The save may still be under way: look again for a few seconds.
rows=
for _ in $(seq 1 40); do
    rows="$("$qla" list show "$user/Family.QLA" 2>/dev/null || true)"
    grep -q "Acetaminophen 325 mg Tablet" <<<"$rows" && grep -q "Acetaminophen 500 mg Caplet" <<<"$rows" && break
    sleep 0.1
done
shot walkthrough_3_saved
grep -q "Acetaminophen 325 mg Tablet" <<<"$rows" && grep -q "Acetaminophen 500 mg Caplet" <<<"$rows" ||
    { echo "FAIL: the saved list holds: $rows"; exit 1; }

# A second list with a drug, never saved.
new_list Second
focus_main
xdotool key alt+w v
sleep 1
drag_in_main 120 186 $((MAIN_W * 2 / 3 + 80)) 320
shot walkthrough_4_unsaved_second

focus_main
xdotool key alt+f x
# The question about the unsaved list (a message box of the program's name): No.
box=
for _ in $(seq 1 50); do
    box="$(xdotool search --onlyvisible --name '^Quellora 4.5$' | grep -vx "$MAIN_ID" | head -n1 || true)"
    [[ -n "$box" ]] && break
    sleep 0.1
done
[[ -n "$box" ]] || { echo "FAIL: Exit did not ask about the unsaved list"; shot walkthrough_failed; exit 1; }
shot walkthrough_5_exit_question
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key n
program_wait_exit
# The second list stays as it was made: written empty when it was named.
left="$("$qla" list show "$user/Second.QLA")"
[[ "$(cut -f5 <<<"$left")" == "No drugs in list." ]] || { echo "FAIL: No saved the second list: $left"; exit 1; }
grep -qi "family" "$conf" || { echo "FAIL: the saved list is not in the desktop"; exit 1; }

program_start
sleep 1
shot walkthrough_6_restart
others="$(other_windows)"
[[ -z "$others" ]] || { echo "FAIL: the restart showed: $others"; exit 1; }
echo "the saved list came back with its drugs; the restart showed no message"
