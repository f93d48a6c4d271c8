#!/bin/bash
# The printer at a terminal: SPACE with a printer file out of paper for one
# call asks R or C; after R the file holds the set-up line and the blank
# line, each ended by CR LF. In a second run, a printer timing out from its
# third byte is cancelled with C: the file holds the two bytes before. In a
# third, PRINTS of a UTF-8 file into a pipe sends é and ─ as UTF-8.
# --quiet: a tone at a terminal waits for the one before, and the prompt
# discards the keys typed meanwhile.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

# Each run in a folder of its own: the first leaves its output and checkpoint.
mkdir "$work/first" "$work/second" "$work/third"
printf 'one\n' >"$work/first/notes.txt"
printf 'one\n' >"$work/second/notes.txt"
key() { $t send-keys -t 0 "$1"; }
# key_in_set_3 KEY TEXT: begin editing, wait for the line TEXT, press KEY of the fourth key set.
key_in_set_3()
{
    begin_editing || return 1
    wait_for_screen "\.\.\.\.\.\.\.║$2" || return 1
    for set in 1 2 3; do
        key F1
        wait_for_screen "^${set}1 KEYS" || return 1
    done
    key "$1"
}
space_in_key_set_3() { key_in_set_3 F3 one; }

new_pane "cd first && $veltrane --no-logo --quiet --printer out.prn --fault prn:paper*1 notes.txt"
space_in_key_set_3 || exit 1
wait_for_screen 'Printer is OUT of paper. Reply: R to retry or C to cancel. ►' || exit 1
key r
wait_for_screen '^31 KEYS 2PRINTS3SPACE 4EJECT' || exit 1
printed() { [ "$(od -An -tx1 "$work/$1" | tr -s ' \n' ' ')" = " $2 " ]; }
poll printed first/out.prn '12 1b 32 0d 0a 0d 0a' || { echo "out.prn: $(od -An -tx1 "$work/first/out.prn")"; exit 1; }

new_pane "cd second && $veltrane --no-logo --quiet --printer late.prn --fault prn:timeout@3 notes.txt"
space_in_key_set_3 || exit 1
wait_for_screen 'Printer TIME-OUT. Reply: R to retry or C to cancel. ►' || exit 1
key c
wait_for_screen '^31 KEYS 2PRINTS3SPACE 4EJECT' || exit 1
# The two bytes before the fault went out; the rest of the set-up did not.
printed second/late.prn '12 1b' || { echo "late.prn: $(od -An -tx1 "$work/second/late.prn")"; exit 1; }

printf 'Caf\303\251 \342\224\200\n' >"$work/third/notes.txt"
new_pane "cd third && $veltrane --no-logo --quiet --printer '|cat >piped.prn' notes.txt"
key_in_set_3 F2 'Café ─' || exit 1
poll printed third/piped.prn '12 1b 32 0d 0a 43 61 66 c3 a9 20 e2 94 80 0d 0a' ||
    { echo "piped.prn: $(od -An -tx1 "$work/third/piped.prn")"; exit 1; }
