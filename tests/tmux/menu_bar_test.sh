#!/usr/bin/env bash
# kv's menu bar in a real terminal: F10 highlights the first title and Enter opens it; a
# click on a title opens its pulldown.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

# The background colour in force where the text first shows on the row.
background_at() {
    local row=$1 text=$2 line prefix
    line=$(screen_escaped | sed -n "${row}p")
    prefix=${line%%"$text"*}
    grep -o $'\e\\[[0-9;]*4[0-7]m' <<<"$prefix" | tail -1 | grep -o '4[0-7]m'
}

start_kv
send_key Escape
wait_gone "Run A Program"
idle=$(background_at 2 "ile")

file_highlighted() { [[ $(background_at 2 "ile") != "$idle" ]]; }
file_plain() { ! file_highlighted; }

send_key F10
wait_until "" file_highlighted || fail "F10 did not highlight File"
send_key Enter
wait_for "Printer Setup..."
send_key Escape
wait_gone "Printer Setup..."
send_key Escape
wait_until "" file_plain || fail "Esc did not leave the menu bar"

# A left click on "Options" (column 25, row 2, counted from 1) as SGR mouse reports.
send_bytes $'\e[<0;25;2M'
send_bytes $'\e[<0;25;2m'
wait_for "Display..."
wait_for "Save Options"
send_key Escape
wait_gone "Display..."

leave_with_alt_f4
echo "PASS"
