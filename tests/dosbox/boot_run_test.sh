#!/usr/bin/env bash
# A drive prepared by install and kv alone, booted in DOSBox: every boot is clean; a program
# armed by kv run (a batch program and a .COM, options with a % sign) runs its pre-command,
# the program and its post-command once, in order; what a crashed boot left of a run is not
# run again; a reinstall over the old KV.EXE start line leaves the new line alone in its
# place, and that boot is clean too. Arguments: kv, install, the distribution folder.
set -u
KV_BUILT=${1:?usage: $0 <kv> <install> <dist folder>}
DIST=${3:?usage: $0 <kv> <install> <dist folder>}
[[ $KV_BUILT == /* ]] || KV_BUILT="$PWD/$KV_BUILT"
[[ $DIST == /* ]] || DIST="$PWD/$DIST"
for v in ${!KOLVARAN_@}; do unset "$v"; done
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/dosbox_lib.sh" || exit 1

DRIVE="$WORK/drive_c"
HOME_DIR="$DRIVE/KOLVARAN"
mkdir -p "$DRIVE/DOS" "$DRIVE/PROGS"
printf '@ECHO OFF\r\nPATH C:\\DOS\r\nECHO boot>>C:\\BOOT.LOG\r\n' >"$DRIVE/AUTOEXEC.BAT"
printf 'FILES=30\r\n' >"$DRIVE/CONFIG.SYS"

kv() {  # the installed kv, as a host shell runs it
    env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$DRIVE" "$HOME_DIR/kv" "$@" </dev/null >"$WORK/out" 2>"$WORK/err"
}

install_on "$DRIVE"
expect_file "$DRIVE/AUTOEXEC.BAT" '@ECHO OFF\r\nPATH C:\\DOS\r\nECHO boot>>C:\\BOOT.LOG\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n'
cp "$HOME_DIR/KVBOOT.BAT" "$WORK/KVBOOT.installed"
kv check
[[ $? == 0 && ! -s $WORK/out ]] || fail "kv check on the installed drive: $(cat "$WORK/out" "$WORK/err")"

dosbox_boot "$DRIVE"
expect_clean_screen
expect_file "$DRIVE/BOOT.LOG" 'boot\r\n'
[[ -f $HOME_DIR/BOOTED.KV ]] || fail "the boot wrote no BOOTED.KV"
rm "$HOME_DIR/BOOTED.KV"

printf '@ECHO OFF\r\nECHO bat %%1 %%2>>C:\\RUN.LOG\r\n' >"$DRIVE/PROGS/SHOW.BAT"
write_tail_com "$DRIVE/PROGS/TAIL.COM"
add_program "$HOME_DIR" "Batch" prog000.kv 'ECHO pre>>C:\RUN.LOG' '50% /x' 'ECHO post>>C:\RUN.LOG' 'C:\PROGS\SHOW.BAT'
add_program "$HOME_DIR" "Com" prog001.kv 'ECHO pre com>>C:\RUN.LOG' '50% /y' 'ECHO post com>>C:\RUN.LOG' 'C:\PROGS\TAIL.COM'

kv run Batch
[[ $? == 0 ]] || fail "kv run Batch: $(cat "$WORK/out" "$WORK/err")"
cmp -s "$HOME_DIR/KVBOOT.BAT" "$WORK/KVBOOT.installed" || fail "kv and install write different KVBOOT.BAT files"
dosbox_boot "$DRIVE"
expect_clean_screen
expect_file "$DRIVE/RUN.LOG" 'pre\r\nbat 50%% /x\r\npost\r\n'
[[ -e $HOME_DIR/KVRUN.BAT || -e $HOME_DIR/KVRUNNOW.BAT ]] && fail "the run is left after its boot"
[[ -f $HOME_DIR/BOOTED.KV ]] || fail "the run's boot wrote no BOOTED.KV"

# The next boot runs nothing.
dosbox_boot "$DRIVE"
expect_clean_screen
expect_file "$DRIVE/RUN.LOG" 'pre\r\nbat 50%% /x\r\npost\r\n'
expect_file "$DRIVE/BOOT.LOG" 'boot\r\nboot\r\nboot\r\n'

rm "$DRIVE/RUN.LOG"
kv run Com
[[ $? == 0 ]] || fail "kv run Com: $(cat "$WORK/out" "$WORK/err")"
dosbox_boot "$DRIVE"
expect_clean_screen
expect_file "$DRIVE/RUN.LOG" 'pre com\r\n 50%% /y\r\npost com\r\n'

# A boot that ended inside the program left the run it had taken: it is removed, not run.
rm "$DRIVE/RUN.LOG"
printf 'ECHO stale>>C:\\RUN.LOG\r\n' >"$HOME_DIR/KVRUNNOW.BAT"
dosbox_boot "$DRIVE"
expect_clean_screen
[[ -e $DRIVE/RUN.LOG ]] && fail "a run taken by an earlier boot ran again"
[[ -e $HOME_DIR/KVRUNNOW.BAT ]] && fail "the run taken by an earlier boot is still there"

# An installation of the old kind: its start line fails in DOS, kv check says how to fix it,
# and a reinstallation puts the new line in its place, changing nothing else.
OLD="$WORK/old_drive"
mkdir -p "$OLD/KOLVARAN"
printf '@ECHO OFF\r\nC:\\KOLVARAN\\KV.EXE\r\nECHO after>>C:\\BOOT.LOG\r\n' >"$OLD/AUTOEXEC.BAT"
dosbox_boot "$OLD"
grep -q 'KV.EXE' "$DOSBOX_SCREEN" || fail "the old start line did not fail in DOS: $(cat "$DOSBOX_SCREEN")"
env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$OLD" "$KV_BUILT" check >"$WORK/out" 2>&1
[[ $(cat "$WORK/out") == 'C:\AUTOEXEC.BAT:2: starts C:\KOLVARAN\KV.EXE, which is not on the drive (kv runs on the host); run install again, or write CALL C:\KOLVARAN\KVBOOT.BAT in its place' ]] ||
    fail "kv check on the old line: $(cat "$WORK/out")"
rm -f "$OLD/BOOT.LOG"
install_on "$OLD" '\n\n\ny\ny\n'  # its home is there
expect_file "$OLD/AUTOEXEC.BAT" '@ECHO OFF\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\nECHO after>>C:\\BOOT.LOG\r\n'
dosbox_boot "$OLD"
expect_clean_screen
expect_file "$OLD/BOOT.LOG" 'after\r\n'
echo "PASS"
