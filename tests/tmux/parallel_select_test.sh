#!/usr/bin/env bash
# kv processes beside each other, as a launcher script and the full-screen program in another
# terminal are: 200 kv select at once end with a boot pair and records that agree; a
# command that cannot have the home in time fails, says so and changes nothing; and a Select
# in a full-screen program opened before another process switched the pair does what the
# user picked.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
source "$here/tmux_lib.sh" || exit 1

zeros() { head -c "$1" /dev/zero; }
# An Autoexec entry linked to a Config entry, as its 111 bytes: description, files, position.
record() {
    printf '%s' "$1"; zeros $((65 - ${#1})); zeros 1
    printf '%s' "$2"; zeros $((13 - ${#2})); printf '%s' "$3"; zeros $((13 - ${#3})); zeros 13
    printf "$4"'\065\000'
}
mkdir -p "$HOME_DIR"
: >"$HOME_DIR/kv"  # the host's KV.EXE, which the entries start
printf '@ECHO OFF\r\nSET PAIR=A\r\nC:\\KOLVARAN\\KV.EXE\r\n' >"$HOME_DIR/auto000.kv"
printf 'FILES=10\r\n' >"$HOME_DIR/cfg000.kv"
printf '@ECHO OFF\r\nSET PAIR=B\r\nC:\\KOLVARAN\\KV.EXE\r\n' >"$HOME_DIR/auto001.kv"
printf 'FILES=11\r\n' >"$HOME_DIR/cfg001.kv"
{ record Alpha auto000.kv cfg000.kv '\000\000\000\000'; record Beta auto001.kv cfg001.kv '\157\000\000\000'; } \
    >"$HOME_DIR/desc.kv"
cmd() { env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$DRIVE" "$@" "$KV" "${args[@]}" </dev/null; }
kv_cmd() { local args=("$@"); cmd; }
printf 'rem\r\n' >"$DRIVE/AUTOEXEC.BAT"
printf 'rem\r\n' >"$DRIVE/CONFIG.SYS"
kv_cmd select Alpha --discard >/dev/null 2>"$WORK/err.first"
[[ $? == 3 ]] || fail "the first select did not switch: $(cat "$WORK/err.first")"

# Both boot files hold one pair, and the records name that pair.
expect_agreeing() {
    local a c names
    a=$(cat "$DRIVE/AUTOEXEC.BAT") c=$(cat "$DRIVE/CONFIG.SYS")
    names=$(dd if="$HOME_DIR/Kolvaran.cfg" bs=1 skip=479 count=26 status=none | tr -d '\0')
    if cmp -s "$DRIVE/AUTOEXEC.BAT" "$HOME_DIR/auto000.kv" && cmp -s "$DRIVE/CONFIG.SYS" "$HOME_DIR/cfg000.kv"; then
        [[ $names == auto000.kvcfg000.kv ]] || fail "$1: the boot files hold Alpha, the records name $names"
    elif cmp -s "$DRIVE/AUTOEXEC.BAT" "$HOME_DIR/auto001.kv" && cmp -s "$DRIVE/CONFIG.SYS" "$HOME_DIR/cfg001.kv"; then
        [[ $names == auto001.kvcfg001.kv ]] || fail "$1: the boot files hold Beta, the records name $names"
    else
        fail "$1: the boot files are no pair: $a / $c"
    fi
    [[ -e $HOME_DIR/newboot.rec ]] && fail "$1: a change was left half-done"
    local entries
    entries=$(stat -c %s "$HOME_DIR/desc.kv")
    [[ $entries == 222 ]] || fail "$1: the catalogue grew to $entries bytes (a boot file taken for a hand edit)"
}

# The full-screen program opens with Alpha in force and stays open through all of it.
start_kv
send_key Escape
wait_gone "Run A Program"

# Each waits its turn however loaded the machine is: 200 sanitized processes in a row can
# take longer than the wait a user gets, and what this checks is that they agree.
patient_select() { local args=(select "$1"); cmd KOLVARAN_TEST_LOCK_WAIT_MS=600000; }
pids=()
for i in $(seq 200); do
    if ((i % 2)); then patient_select Alpha >/dev/null 2>"$WORK/err.$i" & else patient_select Beta >/dev/null 2>"$WORK/err.$i" & fi
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}"
    status=$?
    [[ $status == 0 || $status == 3 ]] || fail "select $((i + 1)) ended with $status: $(cat "$WORK/err.$((i + 1))")"
done
expect_agreeing "after 200 selects at once"

# A command that cannot have the home in time: a clear refusal, and nothing changed.
before=$(cat "$DRIVE/AUTOEXEC.BAT" "$DRIVE/CONFIG.SYS" "$HOME_DIR/Kolvaran.cfg" | md5sum)
mkfifo "$WORK/release"
flock "$HOME_DIR" -c "touch '$WORK/held'; read -r _ <'$WORK/release'" &
holder=$!
wait_until "" test -e "$WORK/held" || fail "the lock holder did not start"
args=(select Alpha)
cmd KOLVARAN_TEST_LOCK_WAIT_MS=100 >/dev/null 2>"$WORK/refused"
status=$?
echo done >"$WORK/release"
wait "$holder"
[[ $status == 1 ]] || fail "a select without the home ended with $status"
[[ $(cat "$WORK/refused") == "kv: another kv is working on C:\\kolvaran ($HOME_DIR); nothing changed, try again" ]] ||
    fail "the refusal said: $(cat "$WORK/refused")"
[[ $(cat "$DRIVE/AUTOEXEC.BAT" "$DRIVE/CONFIG.SYS" "$HOME_DIR/Kolvaran.cfg" | md5sum) == "$before" ]] ||
    fail "a refused select changed something"

# Beta is put in force behind the full-screen program's back; it still believes Alpha is.
kv_cmd select Beta >/dev/null 2>&1
# Its Select of Alpha does what the user picked: Alpha's pair, its records, and a restart.
autoexec_menu
send_key s
wait_for "Select An Autoexec.bat Entry"
wait_for "Beta"
send_key Home
send_key Enter
wait_for_status 3
expect_agreeing "after the full-screen Select"
cmp -s "$DRIVE/AUTOEXEC.BAT" "$HOME_DIR/auto000.kv" || fail "the full-screen Select did not put Alpha in force"
echo "PASS"
