#!/usr/bin/env bash
# The terminal closed under kv (SIGHUP, twice, as a closing terminal and its shell send it)
# with text typed into a new document and into an opened file: kv ends with status 129, the
# file is as it was, each text is in a recovery file in the home directory, no temporary file
# is left, and the next start names the recovery files and their documents.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

mkdir -p "$DRIVE/DOCS"
printf 'Dear Sir,\r\n' >"$DRIVE/DOCS/LETTER.TXT"

start_kv
send_key Escape
wait_gone "Run A Program"
new_document
send_bytes "typed into a new one"
wait_for "Column: 21"
send_key M-f
wait_for "Printer Setup..."
send_key o
wait_for "Open File"
send_bytes 'C:\DOCS\LETTER.TXT'
send_key Enter
wait_for "Dear Sir,"
send_bytes "Hi "
wait_for "Hi Dear Sir,"

pid=$(kv_pid)
[[ -n $pid ]] || fail "kv's process not found"
kill -HUP "$pid"
kill -HUP "$pid" 2>/dev/null
wait_for_status 129
expect_terminal_restored
expect_bytes "$DRIVE/DOCS/LETTER.TXT" 'Dear Sir,\r\n'
expect_bytes "$HOME_DIR/recov001.txt" 'typed into a new one\r\n'
expect_bytes "$HOME_DIR/recov002.txt" 'Hi Dear Sir,\r\n'
files=$(folder_files "$HOME_DIR")
[[ $files == "desc.kv kv.run recov001.txt recov002.txt recover.lst " ]] || fail "the home directory holds: $files"

stop_pane
start_kv "Recovered Texts"
wait_for "Kolvaran was ended before these texts were saved."
wait_for 'recov001.txt  Untitled'
wait_for 'recov002.txt  C:\DOCS\LETTER.TXT'
send_key Enter
wait_for "Run A Program"
send_key Escape
wait_gone "Run A Program"
leave_with_alt_f4
[[ ! -e $HOME_DIR/recover.lst ]] || fail "the list of recovery files is still there"
echo "PASS"
