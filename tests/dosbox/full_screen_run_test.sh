#!/usr/bin/env bash
# A program picked in the full-screen "Run A Program" list, in a real terminal, runs at the
# next boot in DOSBox: its linked AUTOEXEC.BAT entry is written over the boot file (kv ends
# for the restart), and that boot runs the entry, then the pre-command, the program and the
# post-command once; the boot after it runs nothing. Arguments: kv, install, the
# distribution folder.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/../tmux/tmux_lib.sh" || exit 1
source "$here/dosbox_lib.sh" || exit 1

printf '@ECHO OFF\r\nPATH C:\\DOS\r\n' >"$DRIVE/AUTOEXEC.BAT"
install_kolvaran
mkdir -p "$DRIVE/PROGS"
printf '@ECHO OFF\r\nECHO show %%1>>C:\\RUN.LOG\r\n' >"$DRIVE/PROGS/SHOW.BAT"
add_program "$HOME_DIR" "Show" prog000.kv 'ECHO pre>>C:\RUN.LOG' '50%' 'ECHO post>>C:\RUN.LOG' 'C:\PROGS\SHOW.BAT'
# The program needs an AUTOEXEC.BAT entry of its own, with the start line Add gives it.
printf '@ECHO OFF\r\nECHO games>>C:\\BOOT.LOG\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n' >"$HOME_DIR/auto000.kv"
python3 - "$HOME_DIR/desc.kv" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
data[66:79] = b'auto000.kv' + bytes(3)  # the program's AUTOEXEC.BAT link
open(path, 'wb').write(bytes(data))
PY

start_kv
wait_for "Show"
send_key Enter
# The AUTOEXEC.BAT install made is no entry's: kept as one first (Yes), nothing is lost.
wait_for "AUTOEXEC.BAT was changed by hand"
send_key y
wait_for_status 3
expect_bytes "$HOME_DIR/auto001.kv" '@ECHO OFF\r\nPATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n'
expect_bytes "$DRIVE/AUTOEXEC.BAT" '@ECHO OFF\r\nECHO games>>C:\\BOOT.LOG\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n'

dosbox_boot "$DRIVE"
expect_clean_screen
expect_file "$DRIVE/BOOT.LOG" 'games\r\n'
expect_file "$DRIVE/RUN.LOG" 'pre\r\nshow 50%%\r\npost\r\n'
dosbox_boot "$DRIVE"
expect_clean_screen
expect_file "$DRIVE/BOOT.LOG" 'games\r\ngames\r\n'
expect_file "$DRIVE/RUN.LOG" 'pre\r\nshow 50%%\r\npost\r\n'
echo "PASS"
