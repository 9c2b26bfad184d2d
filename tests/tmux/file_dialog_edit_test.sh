#!/usr/bin/env bash
# A document opened, edited and saved in a real terminal, by the mouse wherever a user can
# use it: File Open from the menu bar, a double click into a directory, a click on the
# second file and on OK, a click into the text; typing, Alt+V; the file on disk then holds
# the new text with CR LF line ends, and kv ends without asking about changed text.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

mkdir -p "$DRIVE/DOCS"
printf 'Agenda\r\n' >"$DRIVE/DOCS/AGENDA.TXT"
printf 'First line\r\nSecond line\r\n' >"$DRIVE/DOCS/NOTES.TXT"

start_kv
send_key Escape
wait_gone "Run A Program"

click_on "File"
wait_for "Printer Setup..."
click_on "Open..."
wait_for "Open File"
double_click_on "[DOCS]"
wait_for 'Directory: C:\DOCS\'
click_on "NOTES.TXT"
wait_for "Filename   NOTES.TXT"
click_on "OK"
wait_gone "Open File"
wait_for "Second line"

# A click at the start of the second line puts the cursor there (lines and columns count from 1).
click_on "Second line"
wait_for "Line:   2  Column:  1"
send_bytes "Middle"
send_key Enter
wait_for "Line:   3  Column:  1"
send_key M-v
wait_for_bytes "$DRIVE/DOCS/NOTES.TXT" 'First line\r\nMiddle\r\nSecond line\r\n'
expect_bytes "$DRIVE/DOCS/AGENDA.TXT" 'Agenda\r\n'
files=$(folder_files "$DRIVE/DOCS")
[[ $files == "AGENDA.TXT NOTES.TXT " ]] || fail "DOCS holds: $files"

# Saved, so the only question on the way out is the exit question.
leave_with_alt_f4
echo "PASS"
