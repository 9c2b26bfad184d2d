#!/usr/bin/env bash
# Keys written in one burst all take effect (the same key again and again is no held key's
# repeat), and what a dialog or question draws reaches the terminal before kv waits for its
# answer. With the status bar off nothing ticks, so a dialog left unsent would never show.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

# Opens each one by keyboard, sees it and closes it.
dialogs_show() {
    send_key M-f
    wait_for "Printer Setup..."
    send_key o
    wait_for "Open File"
    send_key Escape
    wait_gone "Open File"
    send_key M-o
    wait_for "Save Options"
    send_key d
    wait_for "Texture"
    send_key Escape
    wait_gone "Texture"
    send_key M-h
    wait_for "About..."
    send_key a
    wait_for "About Kolvaran"
    send_key Escape
    wait_gone "About Kolvaran"
    send_key M-x
    wait_for "Exit Kolvaran?"
    send_key n
    wait_gone "Exit Kolvaran?"
}

start_kv
send_key Escape
wait_gone "Run A Program"
dialogs_show

new_document
send_bytes "abcdefgh"
wait_for "Column:  9"
# Four Shift+Right in one write mark four columns; Shift+Del cuts them.
send_bytes $'\e[H\e[1;2C\e[1;2C\e[1;2C\e[1;2C'
wait_for "Column:  5"
send_bytes $'\e[3;2~'
wait_for "Column:  1"
wait_for "efgh"
wait_gone "abcd"
# Five Returns, Ctrl+Home, then five Downs, each burst in one write.
send_bytes $'\r\r\r\r\r'
wait_for "Line:   6"
send_bytes $'\e[1;5H'
wait_for "Line:   1"
send_bytes $'\e[B\e[B\e[B\e[B\e[B'
wait_for "Line:   6"

# Tab Tab in one write moves the Display dialog's focus to Status bar; Space clears it.
send_key M-o
wait_for "Save Options"
send_key d
wait_for "Texture"
send_bytes $'\t\t'
send_bytes " "
wait_for "[ ]   Status bar"
send_key Enter
wait_gone "F1 Help"
dialogs_show

send_key M-x
wait_for "Exit Kolvaran?"
send_key y
wait_for "Text changed. Save it?"
send_key n
wait_for_status 0
echo "PASS"
