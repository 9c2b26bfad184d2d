#!/usr/bin/env bash
# The real install and kv on a drive that is a FAT disk image made by mkfs.fat, whole and
# with an MBR partition table: install onto it from the distribution folder, the first
# start from the host, kv select and restore compared byte for byte with mtype, fsck.fat -n
# clean after each, and after a kill at every file step of a select.
# Arguments: the kv program, the distribution folder.
set -u
kv=$(realpath "$1") dist=$(cd "$2" && pwd -P)
export PATH=$PATH:/usr/sbin:/sbin
work=$(mktemp -d "${TMPDIR:-/tmp}/kvimage-XXXXXX")
trap 'tmux -S "$work/tmux" kill-server 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL ($layout): $*"; exit 1; }
# mtools as the test reads the image: no configuration of the user's, 8.3 names only.
m() { env MTOOLSRC=/dev/null MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 HOME=/dev/null "$@" </dev/null; }

# An image of 8 MiB: the file system alone, or behind an MBR whose one FAT16 partition
# starts at sector 2048.
make_image() {
    rm -f "$img"
    if [[ $layout == whole ]]; then
        mkfs.fat -C "$img" 8192 >/dev/null || fail "mkfs.fat"
        target=$img offset=0
    else
        truncate -s $((1048576 + 8388608)) "$img"
        { head -c 446 /dev/zero; printf '\x80\0\0\0\x06\0\0\0\x00\x08\0\0\x00\x40\0\0'
          head -c 48 /dev/zero; printf '\x55\xaa'; } | dd of="$img" conv=notrunc status=none
        mkfs.fat --offset 2048 "$img" 8192 >/dev/null || fail "mkfs.fat --offset"
        target=$img@@1048576 offset=1048576
    fi
}
clean() {
    if [[ $offset == 0 ]]; then fsck.fat -n "$img" >"$work/fsck" 2>&1
    else dd if="$img" of="$work/fs" bs=1M skip=1 status=none && fsck.fat -n "$work/fs" >"$work/fsck" 2>&1
    fi || fail "fsck.fat -n after $1: $(cat "$work/fsck")"
}
stored() { m mtype -i "$target" "$1"; }
run() {
    env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="image:$img" "$@" "$kv" "${args[@]}" \
        </dev/null >"$work/out" 2>"$work/err"
}

for layout in whole partitioned; do
    img=$work/$layout.img
    make_image
    printf '@ECHO OFF\r\nPATH C:\\DOS\r\n' >"$work/AUTOEXEC.BAT"
    printf 'FILES=20\r\n' >"$work/CONFIG.SYS"
    m mcopy -i "$target" "$work/AUTOEXEC.BAT" "$work/CONFIG.SYS" ::/ || fail "seeding the image"

    # install from the distribution folder, with every default.
    (cd "$dist" && printf '\n\n\ny\n' |
        env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="image:$img" KOLVARAN_RESTART=true ./install \
        >"$work/out" 2>&1) || fail "install: $(cat "$work/out")"
    grep -qF "kv runs on the host from $dist" "$work/out" || fail "install did not say where kv runs: $(cat "$work/out")"
    [[ $(stored ::/AUTOEXEC.BAT; echo .) == $'@ECHO OFF\r\nPATH C:\\DOS\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n.' ]] ||
        fail "install wrote AUTOEXEC.BAT: $(stored ::/AUTOEXEC.BAT | cat -A)"
    [[ $(stored ::/INSTALL.DAT) == 'C\KOLVARAN' ]] || fail "no handover on the image"
    [[ $(m mdir -b -i "$target" ::/KOLVARAN) == $'::/KOLVARAN/DESC.KV\n::/KOLVARAN/KVBOOT.BAT' ]] ||
        fail "the home holds: $(m mdir -b -i "$target" ::/KOLVARAN)"
    clean install

    # The first start, from the host (the distribution folder), takes over the handover.
    if command -v tmux >/dev/null; then
        rm -f "$work/ended"
        tmux -S "$work/tmux" new-session -d -x 80 -y 25 \
            "cd '$dist' && env KOLVARAN_DRIVE_C='image:$img' TERM=xterm '$kv'; touch '$work/ended'; sleep 60"
        for _ in $(seq 100); do
            [[ $(tmux -S "$work/tmux" capture-pane -p) == *"Run A Program"* ]] && break
            sleep 0.1
        done
        # Escape closes the first dialog; Alt+F4 as xterm sends it, and Yes to the exit question.
        tmux -S "$work/tmux" send-keys Escape
        for _ in $(seq 100); do
            [[ $(tmux -S "$work/tmux" capture-pane -p) == *"Run A Program"* ]] || break
            sleep 0.1
        done
        tmux -S "$work/tmux" send-keys -H 1b 5b 31 3b 33 53
        for _ in $(seq 100); do
            [[ -e $work/ended ]] && break
            if [[ $(tmux -S "$work/tmux" capture-pane -p) == *"Exit Kolvaran?"* ]]; then
                tmux -S "$work/tmux" send-keys y
            fi
            sleep 0.1
        done
        tmux -S "$work/tmux" kill-server
        [[ -e $work/ended ]] || fail "kv did not end on Alt+F4"
        m mdir -b -i "$target" ::/INSTALL.DAT >/dev/null 2>&1 && fail "the first start left INSTALL.DAT"
        m mdir -b -i "$target" ::/KOLVARAN/KOLVARAN.CFG >/dev/null 2>&1 || fail "the first start saved no settings"
        clean "the first start"
    fi

    # An entry "Games" linked to a Config entry, as Add makes them.
    printf '@ECHO OFF\r\nSET GAMES=1\r\nCALL C:\\KOLVARAN\\KVBOOT.BAT\r\n' >"$work/AUTO000.KV"
    printf 'FILES=40\r\n' >"$work/CFG000.KV"
    { printf 'Games'; head -c 61 /dev/zero; printf 'auto000.kv'; head -c 3 /dev/zero; printf 'cfg000.kv'
      head -c 17 /dev/zero; printf '\000\000\000\000\065\000'; } >"$work/DESC.KV"
    m mcopy -o -i "$target" "$work/AUTO000.KV" "$work/CFG000.KV" "$work/DESC.KV" ::/KOLVARAN/ || fail "seeding entries"
    old_auto=$(stored ::/AUTOEXEC.BAT | od -An -tx1) old_config=$(stored ::/CONFIG.SYS | od -An -tx1)
    new_auto=$(od -An -tx1 "$work/AUTO000.KV") new_config=$(od -An -tx1 "$work/CFG000.KV")
    cp "$img" "$work/before.img"

    # A kill before every file step of a select leaves a clean file system, and the next
    # command finishes or undoes the change: both boot files old, or both new.
    args=(select Games)
    rm -f "$work/steps"
    run KOLVARAN_TEST_STEP_LOG="$work/steps"
    [[ $? == 3 ]] || fail "select: $(cat "$work/err")"
    steps=$(wc -l <"$work/steps")
    (( steps >= 2 )) || fail "select took $steps file steps"
    for ((n = 1; n <= steps; n++)); do
        cp "$work/before.img" "$img"
        args=(select Games)
        run KOLVARAN_TEST_KILL_AT=$n
        [[ $? == 137 ]] || fail "select was not killed at step $n"
        clean "a kill at step $n"
        args=(status)
        run
        clean "the command after a kill at step $n"
        auto=$(stored ::/AUTOEXEC.BAT | od -An -tx1) config=$(stored ::/CONFIG.SYS | od -An -tx1)
        [[ ($auto == "$old_auto" && $config == "$old_config") || ($auto == "$new_auto" && $config == "$new_config") ]] ||
            fail "after a kill at step $n the boot files are no pair: $(stored ::/AUTOEXEC.BAT; stored ::/CONFIG.SYS)"
        leftovers=$(m mdir -a -b -i "$target" ::/ ::/KOLVARAN | grep -F 'KV$')
        [[ -z $leftovers ]] || fail "after a kill at step $n the image keeps $leftovers"
    done

    # select and restore, byte for byte.
    cp "$work/before.img" "$img"
    args=(select Games)
    run
    [[ $? == 3 ]] || fail "select: $(cat "$work/out" "$work/err")"
    [[ $(stored ::/AUTOEXEC.BAT | od -An -tx1) == "$new_auto" ]] || fail "AUTOEXEC.BAT is not Games's copy"
    [[ $(stored ::/CONFIG.SYS | od -An -tx1) == "$new_config" ]] || fail "CONFIG.SYS is not the partner's copy"
    clean select
    args=(restore)
    run
    [[ $? == 3 ]] || fail "restore: $(cat "$work/err")"
    [[ $(stored ::/AUTOEXEC.BAT | od -An -tx1) == "$old_auto" ]] || fail "restore did not put AUTOEXEC.BAT back"
    [[ $(stored ::/CONFIG.SYS | od -An -tx1) == "$old_config" ]] || fail "restore did not put CONFIG.SYS back"
    clean restore
done

# A drive whose image is missing is an error with status 1, not a crash.
layout=missing
args=(list)
img=$work/none.img run
[[ $? == 1 && $(cat "$work/err") == "kv: cannot use the boot drive: C: is the disk image $work/none.img (KOLVARAN_DRIVE_C), which does not exist or cannot be read" ]] ||
    fail "list on a missing image: $(cat "$work/err")"
echo PASS
