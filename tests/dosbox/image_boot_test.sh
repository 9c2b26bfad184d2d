#!/usr/bin/env bash
# A hard-disk image with an MBR partition table, installed onto by install from the host,
# mounted in DOSBox with imgmount: the boot runs AUTOEXEC.BAT, the start line included,
# without an error, the boot batch marks the boot on the image, the file system stays clean,
# and kv on the host reads what the boot wrote. Arguments: kv, install, the distribution folder.
set -u
KV_BUILT=${1:?usage: $0 <kv> <install> <dist folder>}
DIST=${3:?usage: $0 <kv> <install> <dist folder>}
[[ $KV_BUILT == /* ]] || KV_BUILT="$PWD/$KV_BUILT"
[[ $DIST == /* ]] || DIST="$PWD/$DIST"
for v in ${!KOLVARAN_@}; do unset "$v"; done
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/dosbox_lib.sh" || exit 1
export PATH=$PATH:/usr/sbin:/sbin
m() { env MTOOLSRC=/dev/null MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 HOME=/dev/null "$@" </dev/null; }

# 20 cylinders of 16 heads and 63 sectors; one FAT16 partition from sector 63 to the end.
IMG="$WORK/disk.img" TARGET="$WORK/disk.img@@32256"
python3 - "$IMG" <<'PY'
import struct, sys
heads, sectors, cylinders = 16, 63, 20
total, start = heads * sectors * cylinders, sectors
def chs(lba):
    c, h, s = lba // (heads * sectors), (lba // sectors) % heads, lba % sectors + 1
    return bytes([h, ((c >> 2) & 0xC0) | s, c & 0xFF])
mbr = bytearray(512)
mbr[446] = 0x80
mbr[447:450] = chs(start)
mbr[450] = 0x06
mbr[451:454] = chs(total - 1)
mbr[454:462] = struct.pack('<II', start, total - start)
mbr[510:512] = b'\x55\xaa'
with open(sys.argv[1], 'wb') as f:
    f.write(mbr)
    f.truncate(total * 512)
PY
mkfs.fat --offset 63 -h 63 "$IMG" $(((20160 - 63) / 2)) >/dev/null || fail "mkfs.fat"
printf '@ECHO OFF\r\nPATH C:\\DOS\r\nECHO boot>>C:\\BOOT.LOG\r\n' >"$WORK/AUTOEXEC.BAT"
printf 'FILES=30\r\n' >"$WORK/CONFIG.SYS"
m mcopy -i "$TARGET" "$WORK/AUTOEXEC.BAT" "$WORK/CONFIG.SYS" ::/ || fail "seeding the image"

clean() {
    dd if="$IMG" of="$WORK/fs" bs=512 skip=63 status=none
    fsck.fat -n "$WORK/fs" >"$WORK/fsck" 2>&1 || fail "fsck.fat -n after $1: $(cat "$WORK/fsck")"
}

# The image as DOSBox's C:, as the drive folder is in dosbox_boot.
image_boot() {
    dosbox_run "imgmount c \"$IMG\" -t hdd -fs fat -size 512,63,16,20"
    grep -q "Mounted FAT volume" "$WORK/dosbox.log" || fail "imgmount did not mount the image: $(cat "$WORK/dosbox.log")"
    dosbox_read_screen
}

install_on "image:$IMG"
[[ $(m mtype -i "$TARGET" ::/AUTOEXEC.BAT; echo .) == $'@ECHO OFF\r\nPATH C:\\DOS\r\nECHO boot>>C:\\BOOT.LOG\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n.' ]] ||
    fail "install wrote: $(m mtype -i "$TARGET" ::/AUTOEXEC.BAT | cat -A)"
clean install

image_boot
expect_clean_screen
[[ $(m mtype -i "$TARGET" ::/BOOT.LOG) == $'boot\r' ]] || fail "the boot did not run AUTOEXEC.BAT"
m mdir -b -i "$TARGET" ::/KOLVARAN/BOOTED.KV >/dev/null 2>&1 || fail "the boot batch wrote no BOOTED.KV"
clean "the boot"

# kv on the host reads the image DOS wrote.
env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="image:$IMG" "$KV_BUILT" status </dev/null >"$WORK/out" 2>"$WORK/err"
[[ $(head -n 1 "$WORK/out") == "Boot drive:       C:\\ ($IMG::/)" ]] || fail "kv status after the boot: $(cat "$WORK/out" "$WORK/err")"
clean "kv status"
echo PASS
