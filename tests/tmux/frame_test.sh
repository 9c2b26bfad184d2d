#!/usr/bin/env bash
# kv in a real terminal: it starts, shows its frame in colour, takes Alt+F4 (and Yes to the
# exit question), ends with status 0 and leaves the terminal as it found it.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

start_kv
send_key Escape  # the first list
wait_gone "Run A Program"
screen | grep -qF "Kolvaran v 1.1" || fail "no title"
screen | grep -qF "File  Edit  Search  Options  Window  Help" || fail "no menu bar"
screen | grep -qF "F1 Help" || fail "no status bar"
# In colour: the frame and the menu bar are drawn on coloured backgrounds of their own.
backgrounds=$(screen_escaped | sed -n 1,2p | grep -o $'\e\\[[0-9;]*4[0-7]m' | sort -u | wc -l)
((backgrounds >= 2)) || fail "the frame is not in colour"
leave_with_alt_f4
echo "PASS"
