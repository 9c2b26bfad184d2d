#!/usr/bin/env bash
# The whole road of a boot configuration in a real terminal: install onto a drive that holds
# boot files, the first start of kv from the drive's root taking over install.dat, two
# AUTOEXEC.BAT entries added from the boot file through the Options menu, the second one
# chosen with the mouse in the Select list: the boot file is replaced, the entry in force is
# recorded and kv ends with status 3 for the restart, leaving the terminal as it was.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

# $1 zero bytes as a printf format.
zeros() { (($1 > 0)) && printf '\\x00%.0s' $(seq "$1"); }

# A catalogue record as a printf format: description, AUTOEXEC.BAT file, CONFIG.SYS file,
# program file (each padded to its field), the position as 4 bytes and the type as 2, both
# given as printf formats.
record() {
    printf '%s%s\\x00%s%s%s%s%s%s%s%s' "$1" "$(zeros $((65 - ${#1})))" \
        "$2" "$(zeros $((13 - ${#2})))" "$3" "$(zeros $((13 - ${#3})))" \
        "$4" "$(zeros $((13 - ${#4})))" "$5" "$6"
}

# The file's bytes from an offset on (count bytes) are those of the printf format.
expect_bytes_at() {
    local file=$1 offset=$2 count=$3
    tail -c +$((offset + 1)) "$file" | head -c "$count" >"$WORK/slice"
    expect_bytes "$WORK/slice" "$4"
}

sample_autoexec='@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\\r\n'
sample_config='DEVICE=C:\\DOS\\HIMEM.SYS\r\nFILES=30\r\n'
installed_autoexec="${sample_autoexec}CALL C:\\\\KOLVARAN\\\\KVBOOT.BAT\r\n"
games_autoexec='@ECHO OFF\r\nSET GAMES=1\r\n'

printf -- "$sample_autoexec" >"$DRIVE/AUTOEXEC.BAT"
printf -- "$sample_config" >"$DRIVE/CONFIG.SYS"
install_kolvaran
expect_bytes "$DRIVE/AUTOEXEC.BAT" "$installed_autoexec"
expect_bytes "$DRIVE/install.dat" 'C\\KOLVARAN'
expect_bytes "$HOME_DIR/desc.kv" ''

# The first start takes over install.dat: it is gone, the settings name the home directory
# and kv.run holds the exit line at once.
start_kv
[[ -e $DRIVE/install.dat ]] && fail "install.dat was not deleted"
expect_bytes "$HOME_DIR/kv.run" 'exit\r\n'
[[ $(stat -c %s "$HOME_DIR/Kolvaran.cfg") == 505 ]] || fail "Kolvaran.cfg is not 505 bytes"
expect_bytes_at "$HOME_DIR/Kolvaran.cfg" 222 11 'C\\KOLVARAN\x00'
send_key Escape
wait_gone "Run A Program"

add_autoexec_entry "Plain boot"
first=$(record "Plain boot" auto000.kv "" "" '\x00\x00\x00\x00' '\x35\x00')
wait_for_bytes "$HOME_DIR/desc.kv" "$first"
# The boot file already starts kv, so the entry is its copy without an extra line.
expect_bytes "$HOME_DIR/auto000.kv" "$installed_autoexec"

# A boot file changed since, without the line that starts kv: its entry gets that line.
printf -- "$games_autoexec" >"$DRIVE/AUTOEXEC.BAT"
add_autoexec_entry "Games"
second=$(record "Games" auto001.kv "" "" '\x6f\x00\x00\x00' '\x35\x00')
wait_for_bytes "$HOME_DIR/desc.kv" "$first$second"
expect_bytes "$HOME_DIR/auto001.kv" "${games_autoexec}CALL C:\\\\KOLVARAN\\\\KVBOOT.BAT\r\n"
printf -- "$sample_autoexec" >"$DRIVE/AUTOEXEC.BAT"

# Options, Autoexec, Select; a double click on the second entry chooses it.
autoexec_menu
send_key s
wait_for "Select An Autoexec.bat Entry"
wait_for "Plain boot"
double_click_on "Games"
# Neither boot file is an entry's and kv has not written them: asked first, No replaces.
wait_for "AUTOEXEC.BAT and CONFIG.SYS were changed"
send_key n
wait_for_status 3
wait_for "Kolvaran: restart the machine to use the new boot files."
expect_terminal_restored

expect_bytes "$DRIVE/AUTOEXEC.BAT" "${games_autoexec}CALL C:\\\\KOLVARAN\\\\KVBOOT.BAT\r\n"
expect_bytes "$DRIVE/CONFIG.SYS" "$sample_config"
expect_bytes "$HOME_DIR/desc.kv" "$first$second"
expect_bytes_at "$HOME_DIR/Kolvaran.cfg" 479 26 "auto001.kv$(zeros 16)"
# A restart writes nothing more: kv.run keeps the exit line of the handover.
expect_bytes "$HOME_DIR/kv.run" 'exit\r\n'
# Nothing half-written is left beside the files replaced; the replaced pair is kept.
files=$(folder_files "$DRIVE")
[[ $files == "AUTOEXEC.BAT CONFIG.SYS KOLVARAN " ]] || fail "the drive's root holds: $files"
files=$(folder_files "$HOME_DIR")
[[ $files == "KVBOOT.BAT Kolvaran.HLP Kolvaran.TXT Kolvaran.cfg auto000.kv auto001.kv desc.kv kv kv.run lastboot.bat lastboot.rec lastboot.sys reboot.exe written.rec " ]] ||
    fail "the home directory holds: $files"

# Installed again into another home: the start line in force starts the new copy with its
# home, in place, and the rest of the boot file stays as it was.
install_kolvaran '\n\n\\tools\\kv\ny\n' TOOLS/KV
expect_bytes "$DRIVE/AUTOEXEC.BAT" "${games_autoexec}CALL C:\\\\TOOLS\\\\KV\\\\KVBOOT.BAT\r\n"
expect_bytes "$DRIVE/install.dat" 'C\\TOOLS\\KV'
expect_bytes "$DRIVE/CONFIG.SYS" "$sample_config"
echo "PASS"
