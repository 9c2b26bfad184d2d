#!/usr/bin/env bash
# The real kv given commands with no terminal at all (standard input, output and error
# redirected), its manual page, and what cmake --install puts where.
# Arguments: the kv program, the manual page source, the build folder.
set -u
kv=$1 page=$2 build=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kvcli-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
source "${BASH_SOURCE[0]%/*}/../wait_lib.sh" || exit 1

# kv in a pane of a tmux server of its own (socket $1), and bounded waits on it.
pane_shows() { [[ $(tmux -S "$1" capture-pane -p 2>/dev/null) == *"$2"* ]]; }
wait_for_pane() { wait_until "" pane_shows "$1" "$2"; }
# Ends the server and waits until kv in its pane has ended too.
end_server() {
    local pane
    pane=$(tmux -S "$1" display-message -p '#{pane_pid}' 2>/dev/null)
    tmux -S "$1" kill-server
    [[ -z $pane ]] || wait_until "" session_ended "$pane" || fail "kv outlived its terminal"
}

drive=$work/c
mkdir -p "$drive/KOLVARAN" "$drive/DOS"
printf 'FILES=20\r\n' >"$drive/CONFIG.SYS"
printf 'DEVICE=C:\\DOS\\EMM386.EXE\r\nFILES=40\r\n' >"$drive/KOLVARAN/cfg000.kv"
# One Config entry, "EMS", at offset 0.
{ printf 'EMS'; head -c 76 /dev/zero; printf 'cfg000.kv'; head -c 17 /dev/zero
  printf '\000\000\000\000\066\000'; } >"$drive/KOLVARAN/desc.kv"
[[ $(stat -c %s "$drive/KOLVARAN/desc.kv") == 111 ]] || fail "the fixture record is not 111 bytes"

run() { env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$drive" "$kv" "$@" </dev/null >"$work/out" 2>"$work/err"; }

run check EMS
[[ $? == 1 ]] || fail "check of a missing driver did not exit 1"
[[ $(cat "$work/out") == 'C:\KOLVARAN\cfg000.kv:1: names C:\DOS\EMM386.EXE, which does not exist' ]] ||
    fail "check said: $(cat "$work/out")"
run select EMS
[[ $? == 1 ]] || fail "select of an entry naming a missing driver did not exit 1"
[[ $(cat "$drive/CONFIG.SYS") == $'FILES=20\r' ]] || fail "a refused select changed CONFIG.SYS"
: >"$drive/DOS/EMM386.EXE"
run select ems
[[ $? == 3 ]] || fail "select did not exit 3: $(cat "$work/err")"
cmp -s "$drive/CONFIG.SYS" "$drive/KOLVARAN/cfg000.kv" || fail "CONFIG.SYS is not the entry's copy"
# What it did goes to standard error, first that the CONFIG.SYS no entry held was kept.
[[ -s $work/out ]] && fail "select wrote to standard output: $(cat "$work/out")"
grep -qE '^kv: CONFIG.SYS was changed by hand; kept as the entry "Changed by hand [0-9-]+ [0-9:]+" \(cfg001.kv\)$' \
    "$work/err" || fail "select did not tell of the kept CONFIG.SYS: $(cat "$work/err")"
[[ $(tail -n 1 "$work/err") == 'The boot files now hold "EMS" (cfg000.kv); restart to use them.' ]] ||
    fail "select said: $(cat "$work/err")"
cmp -s <(printf 'FILES=20\r\n') "$drive/KOLVARAN/cfg001.kv" || fail "the kept entry is not the old CONFIG.SYS"
run restore
[[ $? == 3 ]] || fail "restore did not exit 3"
[[ $(cat "$drive/CONFIG.SYS") == $'FILES=20\r' ]] || fail "restore did not put CONFIG.SYS back"
run list --json
[[ $? == 0 && $(head -c 13 "$work/out") == '{"entries": [' ]] || fail "list --json: $(cat "$work/out")"

# An entry from the standard input, as a script gives it: UTF-8, Unix line ends; what it
# did goes to standard error alone.
printf 'FILES=40\nREM f\303\274r DOS\n' |
    env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$drive" "$kv" add config "From a script" --from - >"$work/out" 2>"$work/err"
[[ $? == 0 && ! -s $work/out ]] || fail "add --from -: $(cat "$work/out" "$work/err")"
# (cfg001.kv is the CONFIG.SYS the select above kept.)
[[ $(cat "$work/err") == 'Added the config entry "From a script" (cfg002.kv).' ]] || fail "add said: $(cat "$work/err")"
printf 'FILES=40\r\nREM f\201r DOS\r\n' | cmp -s - "$drive/KOLVARAN/cfg002.kv" ||
    fail "the entry from the standard input holds: $(od -c "$drive/KOLVARAN/cfg002.kv")"
run delete "From a script"
[[ $? == 0 && ! -e $drive/KOLVARAN/cfg002.kv ]] || fail "delete: $(cat "$work/err")"

# Output that cannot be written is an error, not a success.
env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$drive" "$kv" list --json </dev/null >/dev/full 2>"$work/err"
[[ $? == 1 && $(cat "$work/err") == 'kv: cannot write the output' ]] || fail "list >/dev/full: $(cat "$work/err")"

# --restart hands over to KOLVARAN_RESTART after a change, as a restart of the machine does.
env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$drive" KOLVARAN_RESTART='echo restarted' "$kv" select EMS --restart \
    </dev/null >"$work/out" 2>"$work/err"
[[ $? == 0 && $(tail -n 1 "$work/out") == restarted ]] || fail "select --restart: $(cat "$work/out" "$work/err")"
cmp -s "$drive/CONFIG.SYS" "$drive/KOLVARAN/cfg000.kv" || fail "select --restart did not write CONFIG.SYS"

# Installed in C:\TOOLS\KV by the real install: a host shell has no install.dat, and kv
# list, status and select find the home from the start line of AUTOEXEC.BAT, leaving the
# files as the full-screen kv does.
idrive=$work/installed tools=$work/installed/TOOLS/KV
mkdir -p "$idrive/DOS"
printf '@ECHO OFF\r\nPATH C:\\DOS\r\n' >"$idrive/AUTOEXEC.BAT"
printf 'FILES=20\r\n' >"$idrive/CONFIG.SYS"
(cd "$build/dist" && printf '\n\n\\TOOLS\\KV\ny\n' |
    env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$idrive" KOLVARAN_RESTART=true ./install >"$work/out" 2>&1) ||
    fail "install into C:\\TOOLS\\KV: $(cat "$work/out")"
installed=$'@ECHO OFF\r\nPATH C:\\DOS\r\nCALL C:\\TOOLS\\KV\\KVBOOT.BAT\r\n'
[[ $(cat "$idrive/AUTOEXEC.BAT"; echo .) == "$installed." ]] || fail "install wrote: $(cat -A "$idrive/AUTOEXEC.BAT")"
cp "$tools/KVBOOT.BAT" "$work/KVBOOT.installed"
# An entry "Games" as Add makes it from that AUTOEXEC.BAT, linked to a Config entry.
printf '@ECHO OFF\r\nSET GAMES=1\r\nCALL C:\\TOOLS\\KV\\KVBOOT.BAT\r\n' >"$tools/auto000.kv"
printf 'FILES=40\r\n' >"$tools/cfg000.kv"
{ printf 'Games'; head -c 61 /dev/zero; printf 'auto000.kv'; head -c 3 /dev/zero; printf 'cfg000.kv'
  head -c 17 /dev/zero; printf '\000\000\000\000\065\000'; } >"$tools/desc.kv"
[[ $(stat -c %s "$tools/desc.kv") == 111 ]] || fail "the installed fixture record is not 111 bytes"
irun() { env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$idrive" "$kv" "$@" </dev/null >"$work/out" 2>"$work/err"; }
irun list
[[ $? == 0 && $(sed -n 2p "$work/out") == '  autoexec  Games        auto000.kv  cfg000.kv' ]] ||
    fail "list without --home: $(cat "$work/out" "$work/err")"
irun status
[[ $? == 0 && $(sed -n 2p "$work/out") == "Home directory:   C:\\TOOLS\\KV ($tools)" ]] ||
    fail "status without --home: $(cat "$work/out" "$work/err")"
irun select Games --discard
[[ $? == 3 && ! -s $work/out ]] || fail "select without --home: $(cat "$work/out" "$work/err")"
cmp -s "$idrive/AUTOEXEC.BAT" "$tools/auto000.kv" || fail "AUTOEXEC.BAT is not Games's copy"
cmp -s "$idrive/CONFIG.SYS" "$tools/cfg000.kv" || fail "CONFIG.SYS is not Games's partner's copy"
[[ $(cat "$tools/lastboot.bat"; echo .) == "$installed." ]] || fail "the replaced AUTOEXEC.BAT is not kept"
[[ $(dd if="$tools/Kolvaran.cfg" bs=1 skip=479 count=23 status=none | tr -d '\0') == auto000.kvcfg000.kv ]] ||
    fail "the settings do not record Games in force"
[[ -e $idrive/KOLVARAN ]] && fail "a command made the default home"
irun status
grep -qF 'C:\AUTOEXEC.BAT:  auto000.kv "Games", as selected' "$work/out" || fail "status after select: $(cat "$work/out")"

# The first start of the boot (from the drive's root, with the home after KV.EXE) takes
# over install.dat and keeps the entries that kv select put in force.
if command -v tmux >/dev/null; then
    tmux -S "$work/tmux-boot" new-session -d -x 80 -y 25 \
        "cd '$idrive' && env KOLVARAN_DRIVE_C='$idrive' TERM=xterm '$tools/kv' 'C:\\TOOLS\\KV'; sleep 60"
    wait_for_pane "$work/tmux-boot" "Run A Program" || {
        end_server "$work/tmux-boot"; fail "the first start did not show its list"; }
    end_server "$work/tmux-boot"
    [[ -e $idrive/install.dat ]] && fail "the first start did not take over install.dat"
    irun status
    grep -qF 'C:\AUTOEXEC.BAT:  auto000.kv "Games", as selected' "$work/out" ||
        fail "status after the first start: $(cat "$work/out")"
fi

# A program armed by kv run: the batch the start line calls stays as install wrote it.
printf 'C:\\GO.BAT' >"$work/path"
{ head -c 210 /dev/zero; cat "$work/path"; head -c $((70 - 8)) /dev/zero; } >"$tools/prog000.kv"
printf '' >"$idrive/GO.BAT"
{ printf 'Go'; head -c 90 /dev/zero; printf 'prog000.kv'; head -c 3 /dev/zero
  printf '\157\000\000\000\067\000'; } >>"$tools/desc.kv"
irun run Go
[[ $? == 0 ]] || fail "kv run: $(cat "$work/out" "$work/err")"
[[ $(cat "$tools/KVRUN.BAT"; echo .) == $'REM prog000.kv\r\nCALL C:\\GO.BAT\r\n.' ]] ||
    fail "kv run armed: $(cat -A "$tools/KVRUN.BAT")"
cmp -s "$tools/KVBOOT.BAT" "$work/KVBOOT.installed" || fail "kv and install write different KVBOOT.BAT files"

# The manual page renders without a warning.
if command -v groff >/dev/null; then
    groff -man -Tutf8 -ww -P-cbou "$page" >"$work/page" 2>"$work/warnings" || fail "groff failed"
    [[ -s $work/warnings ]] && fail "the manual page warns: $(cat "$work/warnings")"
    grep -q 'EXIT STATUS' "$work/page" || fail "the manual page has no EXIT STATUS"
fi

# cmake --install: kv and its page in their places, the distribution folder in its own.
cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
[[ $(ls "$work/prefix/bin") == kv ]] || fail "bin holds: $(ls "$work/prefix/bin")"
[[ -f $work/prefix/share/man/man1/kv.1 ]] || fail "no manual page installed"
for f in install kv reboot.exe files.kv Kolvaran.HLP; do
    [[ -f $work/prefix/share/kolvaran/dist/$f ]] || fail "the distribution folder lacks $f"
done
[[ -x $work/prefix/share/kolvaran/dist/install ]] || fail "install is not runnable"
# kv on the PATH and the one install copies carry no symbols, and the completions are there.
for f in bin/kv share/kolvaran/dist/kv; do
    readelf -S "$work/prefix/$f" | grep -qE '\.symtab|\.debug_info' && fail "$f is not stripped"
done
[[ -f $work/prefix/share/bash-completion/completions/kv ]] || fail "no bash completion installed"
[[ -f $work/prefix/share/zsh/vendor-completions/_kv ]] || fail "no zsh completion installed"
# The installed kv finds its help there: F1 on the first list shows its topic.
if command -v tmux >/dev/null; then
    sock=$work/tmux
    tmux -S "$sock" new-session -d -x 80 -y 25 \
        "env KOLVARAN_DRIVE_C='$drive' TERM=xterm '$work/prefix/bin/kv'; sleep 60"
    wait_for_pane "$sock" "Run A Program" || { end_server "$sock"; fail "the installed kv did not start"; }
    tmux -S "$sock" send-keys F1
    wait_for_pane "$sock" "Shows the list of programs" || { end_server "$sock"; fail "the installed kv shows no help"; }
    end_server "$sock"
fi
echo PASS
