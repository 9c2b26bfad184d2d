#!/usr/bin/env bash
# One-shot and trial selects on a drive prepared by install, booted in DOSBox: the start
# line's boot mark makes the first kv after the boot put a one-shot's previous pair back,
# and kv settle keep a trial that booted and put back one whose boot never reached the
# start line. Arguments: kv, install, the distribution folder.
set -u
KV_BUILT=${1:?usage: $0 <kv> <install> <dist folder>}
DIST=${3:?usage: $0 <kv> <install> <dist folder>}
[[ $DIST == /* ]] || DIST="$PWD/$DIST"
for v in ${!KOLVARAN_@}; do unset "$v"; done
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/dosbox_lib.sh" || exit 1

DRIVE="$WORK/drive_c"
HOME_DIR="$DRIVE/KOLVARAN"
mkdir -p "$DRIVE"
printf '@ECHO OFF\r\n' >"$DRIVE/AUTOEXEC.BAT"
printf 'FILES=30\r\n' >"$DRIVE/CONFIG.SYS"
install_on "$DRIVE"
kv() {  # the installed kv, as a host shell runs it
    env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$DRIVE" "$HOME_DIR/kv" "$@" </dev/null >"$WORK/out" 2>"$WORK/err"
}
printf 'FILES=40\r\n' >"$WORK/forty.sys"
kv add config Thirty && kv add config Forty --from "$WORK/forty.sys" || fail "kv add: $(cat "$WORK/err")"
kv select Thirty
status=$?
[[ $status == 0 || $status == 3 ]] || fail "select Thirty: $(cat "$WORK/err")"

kv select Forty --once
[[ $? == 3 ]] || fail "select Forty --once: $(cat "$WORK/out" "$WORK/err")"
expect_file "$DRIVE/CONFIG.SYS" 'FILES=40\r\n'
dosbox_boot "$DRIVE"
expect_clean_screen
[[ -f $HOME_DIR/BOOTED.KV ]] || fail "the boot wrote no BOOTED.KV"
kv status
grep -qF 'The one-shot boot of "Forty" (cfg001.kv) has run; the boot files are back to' "$WORK/err" ||
    fail "kv status after the boot said: $(cat "$WORK/out" "$WORK/err")"
expect_file "$DRIVE/CONFIG.SYS" 'FILES=30\r\n'
[[ -e $HOME_DIR/BOOTED.KV ]] && fail "the boot mark was not cleared"

# A trial whose boot never reached the start line (none ran) is put back...
kv select Forty --trial
[[ $? == 3 ]] || fail "select Forty --trial: $(cat "$WORK/out" "$WORK/err")"
kv settle
[[ $? == 3 ]] || fail "settle without a boot: $(cat "$WORK/out" "$WORK/err")"
expect_file "$DRIVE/CONFIG.SYS" 'FILES=30\r\n'
# ...and one that did is kept.
kv select Forty --trial
[[ $? == 3 ]] || fail "select Forty --trial again: $(cat "$WORK/out" "$WORK/err")"
dosbox_boot "$DRIVE"
expect_clean_screen
kv settle
[[ $? == 0 ]] || fail "settle after the boot: $(cat "$WORK/out" "$WORK/err")"
grep -qF 'reached the start line; the boot files keep it' "$WORK/err" || fail "settle said: $(cat "$WORK/err")"
expect_file "$DRIVE/CONFIG.SYS" 'FILES=40\r\n'
echo PASS
