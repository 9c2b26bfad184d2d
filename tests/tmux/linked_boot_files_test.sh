#!/usr/bin/env bash
# Boot files that are links, as on a machine whose AUTOEXEC.BAT is a symbolic link into a
# mounted image whose file has a second hard link: install and a Select write through both
# links, which stay links; the new files a killed run left beside the boot files and in the
# home directory are removed by install and by kv at their start.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

sample_autoexec='@ECHO OFF\r\nPATH C:\\DOS\r\n'
installed_autoexec="${sample_autoexec}CALL C:\\\\KOLVARAN\\\\KVBOOT.BAT\r\n"
games_autoexec='@ECHO OFF\r\nSET GAMES=1\r\n'

IMAGE="$WORK/image"
mkdir -p "$IMAGE"
printf -- "$sample_autoexec" >"$IMAGE/autoexec.img"
ln "$IMAGE/autoexec.img" "$IMAGE/autoexec.bak"
ln -s "$IMAGE/autoexec.img" "$DRIVE/AUTOEXEC.BAT"
printf 'PATH C:\\D' >"$DRIVE/.AUTOEXEC.BAT.new-Xy12Ab"

# Both names of the image's file see what the boot file says; the links stay.
expect_linked() {
    [[ -L $DRIVE/AUTOEXEC.BAT ]] || fail "AUTOEXEC.BAT is no longer a symbolic link"
    [[ $(readlink "$DRIVE/AUTOEXEC.BAT") == "$IMAGE/autoexec.img" ]] || fail "AUTOEXEC.BAT links elsewhere"
    [[ $(stat -c %i "$IMAGE/autoexec.img") == $(stat -c %i "$IMAGE/autoexec.bak") ]] ||
        fail "the image's file lost its second name"
    expect_bytes "$IMAGE/autoexec.img" "$1"
    expect_bytes "$IMAGE/autoexec.bak" "$1"
    local files
    files=$(folder_files "$IMAGE")
    [[ $files == "autoexec.bak autoexec.img " ]] || fail "the image folder holds: $files"
}

install_kolvaran
expect_linked "$installed_autoexec"
[[ -e $DRIVE/.AUTOEXEC.BAT.new-Xy12Ab ]] && fail "install left the old new file"

printf 'half a catalogue' >"$HOME_DIR/.desc.kv.new-Q1w2E3"
start_kv
[[ -e $HOME_DIR/.desc.kv.new-Q1w2E3 ]] && fail "kv left the old new file"
send_key Escape
wait_gone "Run A Program"

# Options, Autoexec, Add: the entry is the boot file read through the link.
add_autoexec_entry "Plain boot"
wait_for_file "$HOME_DIR/auto000.kv"
expect_bytes "$HOME_DIR/auto000.kv" "$installed_autoexec"

# The image changes behind kv's back; selecting the entry writes it back through the links.
printf -- "$games_autoexec" >"$IMAGE/autoexec.img"
autoexec_menu
send_key s
wait_for "Select An Autoexec.bat Entry"
double_click_on "Plain boot"
# That change was made by hand: Yes keeps it as an entry of its own before the Select.
wait_for "AUTOEXEC.BAT was changed by hand"
send_key y
wait_for_status 3
expect_linked "$installed_autoexec"
expect_bytes "$HOME_DIR/auto001.kv" "$games_autoexec"
files=$(folder_files "$DRIVE")
[[ $files == "AUTOEXEC.BAT KOLVARAN " ]] || fail "the drive's root holds: $files"
echo "PASS"
