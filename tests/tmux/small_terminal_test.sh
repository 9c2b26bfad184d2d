#!/usr/bin/env bash
# kv in small terminals: at 60x20 the Autoexec cascade and the dialogs of the Options menu lie
# wholly on the pane; at 40x12 only the notice of the size shows and keys reach nothing; grown
# back to 80x25 the screen is as it was, the dialog still open.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

PANE_COLUMNS=60 PANE_ROWS=20 start_kv
send_key Escape
wait_gone "Run A Program"

# The cascade opens over its menu rather than past the right edge: its rows end in its frame.
send_key M-o
wait_for "Show Configuration"
send_key a
wait_for "Unlink Config.sys"
screen | grep -qE 'Unlink Config\.sys *[│║]' || fail "the Autoexec cascade runs off the pane"
send_key Escape
send_key Escape
wait_gone "Unlink Config.sys"

# Each dialog with its buttons and its right frame on the pane.
for dialog in "d:Status bar" "b:Boot Drive [A-Z]:" "h:Home Directory:"; do
    send_key M-o
    wait_for "Show Configuration"
    send_key "${dialog%%:*}"
    wait_for "${dialog#*:}"
    for button in "OK" "Cancel" "Help"; do
        screen | grep -qF "$button" || fail "no $button button with '${dialog#*:}'"
    done
    screen | grep -E 'Help' | grep -qE 'Help.*[│║] *$' || fail "the dialog with '${dialog#*:}' is cut on the right"
    send_key Escape
    wait_gone "${dialog#*:}"
done

# Too small, then back.
resize_pane 80 25
wait_for "Options  Window  Help"
send_key M-o
wait_for "Show Configuration"
send_key d
wait_for "Status bar"
wait_for "└─────────────────────────────────┘"  # the dialog's last row: it is drawn whole
before=$(screen | sed '$d')
resize_pane 40 12
wait_for "The terminal is 40x12; Kolvaran needs at"
wait_for "least 49x20."
# Escape and Alt+X (three bytes) must reach nothing: once kv has read them, and before the
# pane grows again, the notice still shows.
pid=$(kv_pid)
read_so_far() { awk '$1 == "rchar:" { print $2 }' "/proc/$pid/io"; }
read_before=$(read_so_far)
[[ -n $read_before ]] || fail "cannot see what kv reads"
keys_read() { (($(read_so_far) >= read_before + 3)); }
send_key Escape
send_key M-x
wait_until "" keys_read || fail "kv did not read the keys"
screen | grep -qF "The terminal is 40x12;" || fail "a key reached kv under the notice"
resize_pane 80 25
screen_as_before() { [[ $(screen | sed '$d') == "$before" ]]; }
wait_until "" screen_as_before || { echo "--- before:"; echo "$before"; fail "the screen is not as it was"; }
send_key Escape
wait_gone "Status bar"
leave_with_alt_f4
echo "PASS"
