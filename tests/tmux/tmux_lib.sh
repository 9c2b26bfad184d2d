# Shared by the tmux tests: kv started in a tmux pane of its own server, on a drive folder of
# its own, with bounded waits for what the pane shows (../wait_lib.sh: each ends as soon as
# the thing is there, and fails after WAIT_LIMIT seconds, 20 unless set). Source it with the kv path as $1, the
# install path as $2 and the distribution folder as $3 (by default the dist folder of the build
# that holds install; the tests that install use it).
#
# The pane runs a small script: it prints a marker, notes the terminal modes, waits for the
# test to say go (through a named pipe), runs kv, notes its exit status and the modes again, prints a second marker
# and stays, so that the test can compare the terminal before and after.

KV=${1:?usage: $0 <kv> [install] [dist folder]}
DIST=${3:-${2:+${2%/*}/../dist}}
# The pane runs kv from the drive, so the paths must not be relative.
[[ $KV == /* ]] || KV="$PWD/$KV"
[[ -z $DIST || $DIST == /* ]] || DIST="$PWD/$DIST"

source "${BASH_SOURCE[0]%/*}/../wait_lib.sh" || exit 1

if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 0
fi
unset TMUX
# Only the test's own drive, and a restart that ends kv with status 3, whatever the caller has set.
for v in ${!KOLVARAN_@}; do unset "$v"; done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kv-tmux-XXXXXX")
# The server's socket lives in the test's folder: tmux leaves it behind when the server is
# killed, and a socket in the shared tmux folder would outlive the test.
SOCKET="$WORK/tmux.sock"
DRIVE="$WORK/drive_c"
HOME_DIR="$DRIVE/kolvaran"  # the host folder of kv's home directory
mkdir -p "$DRIVE"

tm() { tmux -S "$SOCKET" "$@"; }

# Ends the server and with it the pane, then waits until every process of the pane (its
# script, kv and what kv started) has ended, so that none still writes to the drive.
end_pane() {
    local pane
    pane=$(tm display-message -p -t kv '#{pane_pid}' 2>/dev/null)
    tm kill-server >/dev/null 2>&1
    [[ -z $pane ]] || wait_until "" session_ended "$pane" ||
        echo "warning: the pane's processes outlived its terminal by ${WAIT_LIMIT}s"
}

cleanup() {
    end_pane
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

screen_has() { screen | grep -qF -- "$1"; }
screen_lacks() { ! screen_has "$1"; }

# Waits until the pane shows the text; at most $2 seconds (WAIT_LIMIT by default).
wait_for() { wait_until "${2:-}" screen_has "$1" || fail "the pane never showed: $1"; }

# Waits until the text has gone from the pane.
wait_gone() { wait_until "${2:-}" screen_lacks "$1" || fail "the pane still shows: $1"; }

# Waits until row $1 of the pane (counted from 1) shows the text $2.
row_has() { screen | sed -n "$1p" | grep -qF -- "$2"; }
wait_for_row() { wait_until "${3:-}" row_has "$1" "$2" || fail "row $1 of the pane never showed: $2"; }

# Waits until the file $1 is there; $2 says what did not happen when it never is.
wait_for_file() { wait_until "" test -e "$1" || fail "${2:-${1#"$WORK/"} never appeared}"; }

send_bytes() { tm send-keys -t kv -l "$1"; }
send_key() { tm send-keys -t kv "$@"; }

# Waits until the file holds exactly the bytes given (printf format); at most $3 seconds.
wait_for_bytes() {
    local file=$1
    printf -- "$2" >"$WORK/expected"
    wait_until "${3:-}" cmp -s "$file" "$WORK/expected" && return 0
    echo "--- expected:"; od -An -c "$WORK/expected"
    echo "--- $file:"; od -An -c "$file" 2>&1
    fail "${file#"$WORK/"} does not hold the bytes expected"
}

# The file holds exactly the bytes given (printf format), now.
expect_bytes() { wait_for_bytes "$1" "$2" 0; }

# ROW and COL (counted from 1) of the first place where the pane shows the text; waits for it
# as wait_for does. Each character counts as one column, whatever its UTF-8 length.
place_of() {
    local found
    found=$(screen | LC_ALL=C sed 's/[\xc0-\xf7][\x80-\xbf]*/#/g' |
        T=$1 LC_ALL=C awk 'index($0, ENVIRON["T"]) { print NR, index($0, ENVIRON["T"]); exit }')
    [[ -n $found ]] && read -r ROW COL <<<"$found"
}
locate() { wait_until "${2:-}" place_of "$1" || fail "the pane never showed: $1"; }

# Left clicks as SGR mouse reports (press and release), at a cell or on the first character of
# a text the pane shows.
click_report() { printf '\e[<0;%d;%dM\e[<0;%d;%dm' "$2" "$1" "$2" "$1"; }
click_at() { send_bytes "$(click_report "$1" "$2")"; }
double_click_at() { send_bytes "$(click_report "$1" "$2")$(click_report "$1" "$2")"; }
click_on() { locate "$1"; click_at "$ROW" "$COL"; }
double_click_on() { locate "$1"; double_click_at "$ROW" "$COL"; }

# Installs Kolvaran onto the drive as a user would: install run from the distribution folder,
# which is then drive A:, RETURN to every question and Y to the configuration, or the answers
# in $1 (a printf format) for the home whose folder on the drive is $2. reboot.exe at its end
# runs true in place of a restart. kv is then the installed copy.
install_kolvaran() {
    [[ -x $DIST/install ]] || fail "no install in the distribution folder '$DIST'"
    local status=0
    (cd "$DIST" && printf -- "${1:-\n\n\ny\n}" | KOLVARAN_DRIVE_C="$DRIVE" KOLVARAN_RESTART=true \
        timeout 20 ./install >"$WORK/install.out" 2>&1) || status=$?
    ((status == 0)) || { cat "$WORK/install.out"; fail "install ended with status $status"; }
    HOME_DIR="$DRIVE/${2:-KOLVARAN}"
    KV="$HOME_DIR/kv"
    [[ -x $KV ]] || { cat "$WORK/install.out"; fail "install did not copy kv"; }
}

# File, New: a new document, "Untitled", has the focus.
new_document() {
    send_key M-f
    wait_for "Printer Setup"
    send_key n
    wait_for "Untitled"
}

# Options, Autoexec: its menu is open.
autoexec_menu() {
    send_key M-o
    wait_for "Show Configuration"
    send_key a
    wait_for "Link Config.sys"
}

# Options, Autoexec, Add; the description $1 typed and OK by Enter.
add_autoexec_entry() {
    autoexec_menu
    send_key a
    wait_for "Description"
    send_bytes "$1"
    wait_for "$1"
    send_key Enter
    wait_gone "Description"
}

# The names in folder $1, hidden ones too, in byte order, each followed by a space.
folder_files() { (cd "$1" && ls -A | LC_ALL=C sort | tr '\n' ' '); }

# Waits for kv to end; its exit status must be $1.
wait_for_status() {
    wait_for_file "$WORK/status" "kv did not end"
    wait_for "AFTER-KV"
    [[ $(cat "$WORK/status") == "$1" ]] || fail "kv ended with status $(cat "$WORK/status"), not $1"
}

# The terminal is as kv found it: modes, the pane's flags and the screen from before.
expect_terminal_restored() {
    cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "the terminal modes changed"
    [[ $(pane_flags) == "$FLAGS_BEFORE" ]] || fail "the pane's modes changed: '$FLAGS_BEFORE' -> '$(pane_flags)'"
    screen | grep -qF "BEFORE-KV" || fail "the screen from before kv is not back"
    if screen | grep -qF "Kolvaran v 1.1"; then fail "kv's screen is still shown"; fi
}

# Starts the pane and kv from the drive's root, as a boot would; returns once kv shows its
# first list (or the text given as $1, else PANE_FIRST). KV_ARGS, when set, follows the
# program on its command line (shell words). PANE_TERM, PANE_COLUMNS, PANE_ROWS and
# PANE_LOCALE (LC_ALL) change the terminal the pane is.
start_kv() {
    [[ -d $HOME_DIR ]] || mkdir -p "$HOME_DIR"
    rm -f "$WORK/go"
    mkfifo "$WORK/go"
    local term=screen
    infocmp tmux-256color >/dev/null 2>&1 && term=tmux-256color
    term=${PANE_TERM:-$term}
    local locale=""
    [[ -n ${PANE_LOCALE:-} ]] && locale="export LC_ALL=$PANE_LOCALE"
    cat >"$WORK/pane.sh" <<PANE
cd "$DRIVE"
$locale
echo "BEFORE-KV"
stty -g >"$WORK/stty.before"
read -r go <"$WORK/go"
KOLVARAN_DRIVE_C="$DRIVE" "$KV" ${KV_ARGS:-}
echo \$? >"$WORK/status.part" && mv "$WORK/status.part" "$WORK/status"
stty -g >"$WORK/stty.after"
echo "AFTER-KV"
exec sleep 600  # the pane stays for the test to read, until the test ends its server
PANE
    tm -f /dev/null new-session -d -s kv -x "${PANE_COLUMNS:-80}" -y "${PANE_ROWS:-25}" \; \
        set-option -g default-terminal "$term" \; \
        respawn-pane -k -t kv "sh '$WORK/pane.sh'" || fail "tmux would not start"
    wait_for "BEFORE-KV"
    FLAGS_BEFORE=$(pane_flags)
    # The pane's script waits for this line; the time limit is for a pane that is gone.
    timeout "$WAIT_LIMIT" sh -c 'echo go >"$1"' sh "$WORK/go" || fail "the pane did not wait to start kv"
    wait_for "${1:-${PANE_FIRST:-Run A Program}}"
}

# Ends the pane and its server, so that start_kv can start kv once more on the same drive.
stop_pane() {
    end_pane
    rm -f "$WORK/go" "$WORK/status"
}

# The process id of kv in the pane.
kv_pid() {
    local shell
    shell=$(tm display-message -p -t kv '#{pane_pid}')
    ps -o pid= --ppid "$shell" | tr -d ' ' | head -n 1
}

# The pane (and its window) takes a new size.
resize_pane() { tm resize-window -t kv -x "$1" -y "$2"; }

# Alt+F4 as xterm sends it; Yes to the exit question when it shows. kv must end with 0 and
# leave the terminal as it was.
asked_or_ended() { [[ -e $WORK/status ]] || screen_has "Exit Kolvaran?"; }
leave_with_alt_f4() {
    send_bytes $'\e[1;3S'
    wait_until "" asked_or_ended || fail "Alt+F4 neither asked whether to exit nor ended kv"
    [[ -e $WORK/status ]] || send_key y
    wait_for_status 0
    expect_terminal_restored
    expect_bytes "$HOME_DIR/kv.run" 'exit\r\n'
}
