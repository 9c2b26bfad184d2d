#!/usr/bin/env bash
# kv export dosbox in the real emulator: the profile of an entry whose CONFIG.SYS loads
# EMM386 gives expanded memory in MEM, and one with EMM386 NOEMS gives none, both with the
# upper memory DOS=UMB asks for. The drive is a folder, whose CONFIG.SYS the emulator never
# reads: only the profile can give the memory. And a one-shot select is undone by the first
# kv after a boot in the emulator that left the boot mark. Argument: the kv program.
set -u
kv=$1
command -v dosbox >/dev/null || { echo "SKIP: no dosbox"; exit 0; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kvdosbox-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

drive=$work/c home=$work/c/KOLVARAN
mkdir -p "$home" "$drive/DOS"
: >"$drive/DOS/HIMEM.SYS"; : >"$drive/DOS/EMM386.EXE"  # for select, which checks the names
printf '@ECHO OFF\r\n' >"$drive/AUTOEXEC.BAT"
printf 'FILES=20\r\n' >"$drive/CONFIG.SYS"
# Each entry writes MEM's report to the drive, leaves the boot mark as the start line does,
# and ends the emulator.
printf '@ECHO OFF\r\nMEM > C:\\MEM.TXT\r\nECHO booted> C:\\KOLVARAN\\BOOTED.KV\r\nEXIT\r\n' >"$home/auto000.kv"
printf 'DEVICE=C:\\DOS\\HIMEM.SYS\r\nDEVICE=C:\\DOS\\EMM386.EXE RAM\r\nDOS=HIGH,UMB\r\nFILES=40\r\n' >"$home/cfg000.kv"
printf 'DEVICE=C:\\DOS\\HIMEM.SYS\r\nDEVICE=C:\\DOS\\EMM386.EXE NOEMS\r\nDOS=HIGH,UMB\r\n' >"$home/cfg001.kv"
# Two Autoexec entries, "With EMS" and "No EMS", sharing auto000.kv, each linked to its Config entry.
record() {  # description config-file offset
    python3 -c 'import sys, struct
d, c, at = sys.argv[1].encode(), sys.argv[2].encode(), int(sys.argv[3])
f = lambda b, n: b + bytes(n - len(b))
sys.stdout.buffer.write(f(d, 66) + f(b"auto000.kv", 13) + f(c, 13) + bytes(13) + struct.pack("<ih", at, 53))' "$@"
}
{ record "With EMS" cfg000.kv 0; record "No EMS" cfg001.kv 111; } >"$home/desc.kv"
[[ $(stat -c %s "$home/desc.kv") == 222 ]] || fail "the fixture catalogue is not two records"

boot() {  # entry name: the profile in the emulator, with nothing of the user's own
    rm -f "$drive/MEM.TXT"
    env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$drive" "$kv" export dosbox "$1" </dev/null \
        >"$work/profile.conf" 2>"$work/err" || fail "kv export dosbox $1: $(cat "$work/err")"
    [[ -s $work/err ]] && fail "kv export dosbox $1 said: $(cat "$work/err")"
    # The emulator ends at the entry's EXIT; the time-out only stops one that hangs.
    (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 120 dosbox -conf "$work/profile.conf" -noconsole </dev/null >"$work/dosbox.log" 2>&1) ||
        fail "dosbox with the profile of $1 did not end by itself: $(tail -5 "$work/dosbox.log")"
    [[ -f $drive/MEM.TXT ]] || fail "the boot of $1 left no MEM.TXT: $(cat "$work/profile.conf")"
}

boot "With EMS"
grep -q 'free expanded memory' "$drive/MEM.TXT" || fail "no EMS with EMM386: $(cat "$drive/MEM.TXT")"
grep -q 'free upper memory' "$drive/MEM.TXT" || fail "no UMBs with EMM386 RAM: $(cat "$drive/MEM.TXT")"
boot "No EMS"
grep -q 'expanded memory' "$drive/MEM.TXT" && fail "EMS with EMM386 NOEMS: $(cat "$drive/MEM.TXT")"
grep -q 'free upper memory' "$drive/MEM.TXT" || fail "no UMBs with EMM386 NOEMS: $(cat "$drive/MEM.TXT")"
grep -q 'free extended memory' "$drive/MEM.TXT" || fail "no XMS with HIMEM.SYS: $(cat "$drive/MEM.TXT")"

# A one-shot select, then a boot in the emulator that leaves the mark: the next kv puts the
# pair chosen for good back.
kvrun() { env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$drive" "$kv" "$@" </dev/null >"$work/out" 2>"$work/err"; }
kvrun select "No EMS"
[[ $? == 3 ]] || fail "select No EMS: $(cat "$work/err")"
kvrun select "With EMS" --once
[[ $? == 3 ]] || fail "select With EMS --once: $(cat "$work/err")"
[[ -e $home/BOOTED.KV ]] && fail "select --once left an earlier boot's mark"
cmp -s "$drive/CONFIG.SYS" "$home/cfg000.kv" || fail "select --once did not write CONFIG.SYS"
boot "With EMS"
[[ -e $home/BOOTED.KV ]] || fail "the boot left no mark"
kvrun status
grep -qF 'The one-shot boot of "With EMS" (auto000.kv, cfg000.kv) has run' "$work/err" ||
    fail "status after the boot said: $(cat "$work/out" "$work/err")"
cmp -s "$drive/CONFIG.SYS" "$home/cfg001.kv" || fail "the one-shot was not undone: $(cat "$drive/CONFIG.SYS")"
[[ -e $home/BOOTED.KV ]] && fail "the mark was not cleared"
echo PASS
