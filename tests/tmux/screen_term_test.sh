#!/usr/bin/env bash
# kv under TERM=screen-256color, whose entry has no cursor-shape capability: Ins still switches
# the cursor between block (insert) and underline (overtype), as tmux passes the sequence on;
# and after the pane grows while kv runs, leaving kv brings the shell's lines back where they
# were.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1
infocmp screen-256color >/dev/null 2>&1 || { echo "SKIP: no screen-256color entry"; exit 0; }

# What kv has sent since the mark, from the pane's output.
sent_since_mark() { /usr/bin/python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
print(repr(data[data.rfind(b"MARK"):]))' "$WORK/output"; }
# A mark in the pane's output after all that kv has sent so far: a title sequence (which shows
# nowhere) written to the pane's terminal, so that it comes through the same pipe; returns once
# it is in the output.
marks=0
mark() {
    marks=$((marks + 1))
    printf '\e]2;MARK%d\e\\' "$marks" >"$(tm display-message -p -t kv '#{pane_tty}')"
    wait_until "" grep -qF "MARK$marks" "$WORK/output" || fail "the mark never came through the pane"
}
sent_shape() { sent_since_mark | grep -qF "\\x1b[$1 q"; }

PANE_TERM=screen-256color start_kv
tm pipe-pane -t kv -o "cat >>'$WORK/output'"
send_key Escape
wait_gone "Run A Program"
new_document
for shape in 3 1 3; do  # overtype, insert, overtype
    mark
    send_key IC
    wait_until "" sent_shape "$shape" || fail "Ins did not set the cursor shape $shape: $(sent_since_mark)"
done
tm pipe-pane -t kv

resize_pane 100 35
wait_for_row 35 "F1=Help"  # kv has drawn the screen at the new size
send_bytes $'\e[1;3S'  # Alt+F4
wait_for "Exit Kolvaran?"
send_key y
wait_for_status 0
[[ $(screen | sed -n 1p) == "BEFORE-KV" ]] || fail "the shell's lines moved"
expect_terminal_restored
echo "PASS"
