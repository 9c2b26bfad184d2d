#!/usr/bin/env bash
# Keys that reach kv in one burst (fast typing, a slow link) are all taken: a cursor key
# drops only its own repeats, not the different keys typed behind it.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

start_kv
send_key Escape
wait_gone "Run A Program"
new_document
send_bytes "abc"
wait_for "Column:  4"
# One write: Home, X, End, Y.
send_bytes $'\e[HX\e[FY'
wait_for "XabcY"
send_key C-F4
wait_for "Text changed. Save it?"
send_key n
wait_gone "Untitled"
leave_with_alt_f4
echo "PASS"
