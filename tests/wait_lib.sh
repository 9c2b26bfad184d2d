# Bounded waits, shared by the tests' shell scripts. A wait polls for the thing itself (a text
# on a screen, a file, bytes in a file, a process gone) and ends as soon as it is there; its
# deadline only bounds a failure, so it is generous: WAIT_LIMIT seconds, 20 unless set, for a
# machine that runs several builds at once.

WAIT_LIMIT=${WAIT_LIMIT:-20}

# Runs the command (the words after $1) until it succeeds, every 50 ms, for at most $1 whole
# seconds (WAIT_LIMIT when $1 is empty; 0 runs it once); returns 1 when it never succeeded.
# The command runs in this shell, so what it sets stays set.
wait_until() {
    local limit=${1:-$WAIT_LIMIT}
    shift
    local start=${EPOCHREALTIME/[.,]/}  # microseconds
    until "$@"; do
        ((${EPOCHREALTIME/[.,]/} - start < limit * 1000000)) || return 1
        sleep 0.05
    done
}

# True once no process of the session $1 is left but zombies, which nothing here may reap.
session_ended() { ! ps -o stat= --sid "$1" 2>/dev/null | grep -qv '^Z'; }
