#!/usr/bin/env bash
# kv in the C locale (no UTF-8, so no double lines): the focused window is still told apart in
# a capture of the screen (the document's frame and Kolvaran's have one colour pair, so only
# the focus makes them differ), and button shadows are not '#'.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

# The look (foreground, bold) of the cell at a column and row of the captured pane.
look_at() {
    screen_escaped | /usr/bin/python3 -c '
import sys, pyte
screen = pyte.Screen(80, 25)
stream = pyte.Stream(screen)
stream.feed(sys.stdin.read().replace("\n", "\r\n"))
cell = screen.buffer[int(sys.argv[2])][int(sys.argv[1])]
print(cell.data, cell.fg, cell.bold)' "$1" "$2"
}

PANE_LOCALE=C start_kv
# The first list's buttons have their shadows.
screen | grep -qF "##" && fail "button shadows drawn as #"
send_key Escape
wait_gone "Run A Program"
new_document
# Both corners drawn, and the document's (which has the focus) unlike Kolvaran's.
focus_told_apart() {
    frame=$(look_at 0 0)      # the frame of Kolvaran, which has not the focus
    focused=$(look_at 2 2)    # the corner of the document, which has it
    [[ ${frame%% *} != " " && ${focused%% *} != " " && ${frame#* } != "${focused#* }" ]]
}
if ! wait_until "" focus_told_apart; then
    [[ ${frame%% *} != " " && ${focused%% *} != " " ]] || fail "no frame corners at 0,0 and 2,2"
    fail "the focused document looks as the frame does: $focused"
fi
leave_with_alt_f4
echo "PASS"
