#!/usr/bin/env bash
# A note typed with real key events, with characters beyond plain ASCII: what the 8-bit store can
# hold is kept byte for byte across a restart, and what it cannot hold is named before OK.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
xvfb_start
store="$XDG_DATA_HOME/Quellora 4.5/USER.DAT"
qla="$STAGE_BIN/qla"

open_note_of_second_drug() {
    # The drug list opens at start; its second row, opened with Enter, then the Note command.
    click_at 200 261
    xdotool key Return
    sleep 1
    key_until_window 'Note' ctrl+t
}

program_start
open_note_of_second_drug
type_text 'café – “quoted” €5… ż😀'
sleep 0.5
shot note_notice
# The notice is up; the two characters a note cannot hold are taken out again, then OK.
xdotool key BackSpace BackSpace BackSpace
sleep 0.2
xdotool key Tab Return
wait_gone 'Note'
# File > Exit with the mouse: the drug text keeps Alt for its own section keys.
click_at 110 83
xdotool key x
program_wait_exit

key="$("$qla" store dump "$store" | cut -f1 | grep '^N' | head -1)"
got="$("$qla" store get "$store" "$key" | od -An -tx1 | tr -s ' \n' ' ')"
# café – “quoted” €5… in Windows-1252, with the store's closing NUL.
want=" 63 61 66 e9 20 96 20 93 71 75 6f 74 65 64 94 20 80 35 85 00 "
if [[ "$got" != "$want" ]]; then
    echo "FAIL: stored note bytes:$got"
    echo "      expected        :$want"
    exit 1
fi

program_start
open_note_of_second_drug
shot note_after_restart
text="$(xdotool search --onlyvisible --name 'Note' getwindowname)"
[[ "$text" == *Note* ]] || { echo "FAIL: the note dialog did not open again"; exit 1; }
xdotool key Escape
echo "note kept byte for byte across a restart"
