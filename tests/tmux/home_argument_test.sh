#!/usr/bin/env bash
# The home directory that install puts after KV.EXE in AUTOEXEC.BAT ("C:\TOOLS\KV\KV.EXE
# C:\TOOLS\KV") is where kv works at every start after the first: its catalogue is listed and
# kv.run is left there.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

tools="$DRIVE/TOOLS/KV"
mkdir -p "$tools"
# A program "Editor" in prog000.kv: 280 bytes, the program's path at offset 210.
{ head -c 210 /dev/zero; printf 'C:\\UTIL\\EDIT.EXE'; head -c $((70 - 16)) /dev/zero; } >"$tools/prog000.kv"
{ printf 'Editor'; head -c $((92 - 6)) /dev/zero; printf 'prog000.kv'; head -c 3 /dev/zero
  printf '\x00\x00\x00\x00\x37\x00'; } >"$tools/desc.kv"
[[ $(stat -c %s "$tools/desc.kv") == 111 ]] || fail "the test's catalogue is not one record"

KV_ARGS='"C:\TOOLS\KV"' start_kv
wait_for "Editor"
send_key Escape
wait_gone "Run A Program"
HOME_DIR=$tools leave_with_alt_f4  # kv.run holds the exit line in that home
HOME_DIR="$DRIVE/kolvaran"
[[ -e $HOME_DIR/kv.run ]] && fail "kv.run went to the default home"
[[ -e $HOME_DIR/desc.kv ]] && fail "a catalogue was made in the default home"
echo "PASS"
