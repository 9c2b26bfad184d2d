#!/usr/bin/env bash
# The demo's first five minutes in a real terminal: install onto a drive, the demo's entries,
# programs and README.TXT laid on by kv_demo_drive, and the first start as scripts/demo makes
# it: the first list shows the programs that can be run, Esc leaves the user in README.TXT,
# typing marks it changed, Ctrl+S saves it and says so, Ctrl+Q leaves.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

DEMO="$DIST/../tools/demo/kv_demo_drive"
[[ -x $DEMO ]] || fail "no kv_demo_drive beside the distribution folder '$DIST'"

printf -- '@ECHO OFF\r\nPROMPT $P$G\r\n' >"$DRIVE/AUTOEXEC.BAT"
printf -- 'FILES=30\r\n' >"$DRIVE/CONFIG.SYS"
install_kolvaran
KOLVARAN_DRIVE_C="$DRIVE" "$DEMO" 'C:\KOLVARAN' || fail "kv_demo_drive ended with status $?"

KV_ARGS='"C:\KOLVARAN" "C:\README.TXT"' start_kv
wait_for "Say hello (HELLO.COM)"
wait_for "Set up the games"
wait_for "F1 Help  Tab Next  Enter OK  Esc Cancel"
send_key Escape
wait_for "Welcome to the Kolvaran demo drive"
wait_for "F1 Help  F10 Menu  Ctrl+S Save  Alt+X Exit"
screen_lacks "*README.TXT" || fail "a mark on a document nobody changed"
send_bytes "Hi. "
wait_for "*README.TXT"
send_key C-s
wait_for "Saved C:\\README.TXT"
wait_gone "*README.TXT"
head -c 4 "$DRIVE/README.TXT" | grep -qF "Hi. " || fail "README.TXT was not saved"
send_key C-q
wait_for "Exit Kolvaran?"
send_bytes "y"
wait_for_file "$WORK/status"
[[ $(cat "$WORK/status") == 0 ]] || fail "kv ended with status $(cat "$WORK/status")"
echo PASS
