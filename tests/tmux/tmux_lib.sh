# Shared by the tmux tests: kv started in a tmux pane of its own server, on a drive folder of
# its own, with bounded polling of what the pane shows. Source it with the kv path as $1.
#
# The pane runs a small script: it prints a marker, notes the terminal modes, waits for the
# test to say go, runs kv, notes its exit status and the modes again, prints a second marker
# and stays, so that the test can compare the terminal before and after.

KV=${1:?usage: $0 <kv> [install]}

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 0
fi
unset TMUX

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kv-tmux-XXXXXX")
SOCKET="kvtest-$$"
DRIVE="$WORK/drive_c"
mkdir -p "$DRIVE/kolvaran"

tm() { tmux -L "$SOCKET" "$@"; }

cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- the pane:"
    tm capture-pane -p -t kv 2>/dev/null
    exit 1
}

# The pane's terminal modes as tmux keeps them.
PANE_FLAGS='#{alternate_on} #{cursor_flag} #{insert_flag} #{keypad_cursor_flag} #{keypad_flag} #{mouse_any_flag} #{mouse_button_flag} #{mouse_all_flag} #{mouse_standard_flag} #{mouse_utf8_flag} #{mouse_sgr_flag} #{wrap_flag} #{origin_flag}'
pane_flags() { tm display-message -p -t kv "$PANE_FLAGS"; }

screen() { tm capture-pane -p -t kv; }
screen_escaped() { tm capture-pane -p -e -t kv; }

# Waits until the pane shows the text; at most $2 seconds (10 by default).
wait_for() {
    local text=$1 limit=${2:-10}
    local deadline=$((SECONDS + limit))
    while ((SECONDS <= deadline)); do
        screen | grep -qF -- "$text" && return 0
        sleep 0.05
    done
    fail "the pane never showed: $text"
}

# Waits until the text has gone from the pane.
wait_gone() {
    local text=$1 limit=${2:-10}
    local deadline=$((SECONDS + limit))
    while ((SECONDS <= deadline)); do
        screen | grep -qF -- "$text" || return 0
        sleep 0.05
    done
    fail "the pane still shows: $text"
}

wait_for_file() {
    local file=$1 limit=${2:-10}
    local deadline=$((SECONDS + limit))
    while ((SECONDS <= deadline)); do
        [[ -e $file ]] && return 0
        sleep 0.05
    done
    fail "kv did not end"
}

send_bytes() { tm send-keys -t kv -l "$1"; }
send_key() { tm send-keys -t kv "$@"; }

# Starts the pane and kv; returns once kv shows its first list.
start_kv() {
    local term=screen
    infocmp tmux-256color >/dev/null 2>&1 && term=tmux-256color
    cat >"$WORK/pane.sh" <<PANE
cd "$DRIVE"
echo "BEFORE-KV"
stty -g >"$WORK/stty.before"
while [ ! -e "$WORK/go" ]; do sleep 0.05; done
KOLVARAN_DRIVE_C="$DRIVE" "$KV"
echo \$? >"$WORK/status.part" && mv "$WORK/status.part" "$WORK/status"
stty -g >"$WORK/stty.after"
echo "AFTER-KV"
exec sleep 600
PANE
    tm -f /dev/null new-session -d -s kv -x 80 -y 25 \; set-option -g default-terminal "$term" \; \
        respawn-pane -k -t kv "sh '$WORK/pane.sh'" || fail "tmux would not start"
    wait_for "BEFORE-KV"
    FLAGS_BEFORE=$(pane_flags)
    touch "$WORK/go"
    wait_for "Run A Program"
}

# Alt+F4 as xterm sends it; Yes to the exit question when it shows. kv must end with 0 and
# leave the terminal as it was.
leave_with_alt_f4() {
    send_bytes $'\e[1;3S'
    local deadline=$((SECONDS + 10))
    while ((SECONDS <= deadline)) && [[ ! -e $WORK/status ]]; do
        if screen | grep -qF "Exit Kolvaran?"; then
            send_key y
            break
        fi
        sleep 0.05
    done
    wait_for_file "$WORK/status"
    wait_for "AFTER-KV"
    [[ $(cat "$WORK/status") == 0 ]] || fail "kv ended with status $(cat "$WORK/status")"
    cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "the terminal modes changed"
    [[ $(pane_flags) == "$FLAGS_BEFORE" ]] || fail "the pane's modes changed: '$FLAGS_BEFORE' -> '$(pane_flags)'"
    screen | grep -qF "BEFORE-KV" || fail "the screen from before kv is not back"
    screen | grep -qF "Kolvaran v 1.1" && fail "kv's screen is still shown"
    [[ $(od -An -c "$DRIVE/kolvaran/kv.run" | tr -d ' ') == 'exit\r\n' ]] || fail "kv.run does not hold exit"
}
