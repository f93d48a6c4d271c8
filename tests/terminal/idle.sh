#!/bin/bash
# Waiting for a key costs no CPU: over 5 seconds of waiting the editor uses
# less than 2 clock ticks (user and system time together), and it waits
# asleep in poll, also after keys have come and gone.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$(program_pid)/stat"; }
# An idle program sleeps in the kernel's poll; a spinning one is running.
asleep_in_poll()
{
    grep -q '^State:.*S (sleeping)' "/proc/$(program_pid)/status" &&
        grep -q 'poll' "/proc/$(program_pid)/wchan"
}

# measure_idle: the program in the pane waits; 5 s of it cost under 2 ticks.
measure_idle()
{
    poll asleep_in_poll || { echo "not asleep in poll: $(cat "/proc/$(program_pid)/wchan")"; return 1; }
    local before after
    before=$(cpu_ticks)
    sleep 5  # the measured interval, not a wait for anything
    after=$(cpu_ticks)
    [ $((after - before)) -lt 2 ] || { echo "waiting used $((after - before)) ticks in 5 s"; return 1; }
    asleep_in_poll || { echo "not asleep in poll after 5 s"; return 1; }
}

# The editor, waiting for its first key.
new_pane "TERM=tmux-256color sh -c 'echo \$\$ >pid; exec $veltrane --no-logo'"
wait_for_format '#{alternate_on}' 1 || exit 1
measure_idle || exit 1

# The key echo, after keys have been decoded.
rm -f "$work/pid"
new_pane "TERM=tmux-256color sh -c 'echo \$\$ >pid; exec $veltrane --show-keys'"
wait_for_screen 'Press Esc twice' || exit 1
$t send-keys -t 0 a Left F1
wait_for_screen '^00 3B  F1' || exit 1
measure_idle
