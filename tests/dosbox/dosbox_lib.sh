# Shared by the DOSBox tests: a drive folder booted in Debian's dosbox with no window, and
# what DOS did read back from the files it wrote. Source it after setting WORK to the test's
# temporary folder (one is made, and removed at the end, when WORK is unset) and, if wanted,
# defining fail.
#
# A boot: dosbox's own configuration and HOME lie in WORK; the drive folder is C:, a folder
# of the harness's tools is D:; the test's [autoexec] clears the screen, CALLs
# C:\AUTOEXEC.BAT, copies the text screen to a file and ends with exit. Nothing waits for a
# time: the deadline only bounds a hang.

if ! command -v dosbox >/dev/null 2>&1; then
    echo "SKIP: dosbox is not installed"
    exit 0
fi

if [[ -z ${WORK:-} ]]; then
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/kv-dosbox-XXXXXX")
    trap 'rm -rf "$WORK"' EXIT
fi
declare -F fail >/dev/null || fail() {
    echo "FAIL: $*"
    exit 1
}

DOSBOX_TOOLS="$WORK/dosbox_tools"
DOSBOX_SCREEN="$WORK/dosbox_screen.txt"  # the 25 rows DOS left on the screen, blanks cut
DOSBOX_DEADLINE=${DOSBOX_DEADLINE:-120}
mkdir -p "$DOSBOX_TOOLS" "$WORK/dosbox_home"

# A .COM program from its bytes as a printf format.
write_com() { printf -- "$2" >"$1"; }

# SCRDUMP.COM: the 4000 bytes of the text screen at B800:0000 into D:\SCREEN.DMP.
write_com "$DOSBOX_TOOLS/SCRDUMP.COM" \
'\xB4\x3C\x31\xC9\xBA\x24\x01\xCD\x21\x89\xC3\x1E\xB8\x00\xB8\x8E\xD8\x31\xD2\xB9\xA0\x0F\xB4\x40\xCD\x21\x1F\xB4\x3E\xCD\x21\xB8\x00\x4C\xCD\x21D:\\SCREEN.DMP\x00'

# TAIL.COM for the tests' programs: appends its command tail and a line end to the existing
# file C:\RUN.LOG, so a log shows what the program got, in order with the other lines.
write_tail_com() {
    write_com "$1" \
'\xB8\x01\x3D\xBA\x35\x01\xCD\x21\x89\xC3\xB8\x02\x42\x31\xC9\x31\xD2\xCD\x21\x8A\x0E\x80\x00\x30\xED\xBA\x81\x00\xB4\x40\xCD\x21\xBA\x33\x01\xB9\x02\x00\xB4\x40\xCD\x21\xB4\x3E\xCD\x21\xB8\x00\x4C\xCD\x21\x0D\x0AC:\\RUN.LOG\x00'
}

# A program record and its program file, as the full-screen Add writes them.
add_program() {  # home folder, description, program file, pre-command, options, post-command, path
    python3 - "$@" <<'PY'
import os, struct, sys
home, description, name, pre, options, post, path = sys.argv[1:]
def field(text, size):
    data = text.encode('cp437')
    assert len(data) < size
    return data + bytes(size - len(data))
open(os.path.join(home, name), 'wb').write(b''.join(field(t, 70) for t in (pre, options, post, path)))
catalogue = os.path.join(home, 'desc.kv')
position = os.path.getsize(catalogue)
record = field(description, 65) + b'\0' + field('', 13) * 2 + field(name, 13) + struct.pack('<ih', position, 55)
open(catalogue, 'ab').write(record)
PY
}

# Boots with C: mounted by the dosbox command $1: C:\AUTOEXEC.BAT runs as the last thing
# before exit. Fails when dosbox does not end by itself within the deadline; leaves the
# screen to dosbox_read_screen, so a caller can look at dosbox's log first.
dosbox_run() {
    local mount_c=$1 conf="$WORK/dosbox.conf" status=0
    rm -f "$DOSBOX_TOOLS/SCREEN.DMP" "$DOSBOX_SCREEN"
    cat >"$conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
[cpu]
cycles=max
[mixer]
nosound=true
[autoexec]
@echo off
$mount_c
mount d "$DOSBOX_TOOLS"
c:
cls
call c:\\autoexec.bat
d:\\scrdump.com
exit
CONF
    HOME="$WORK/dosbox_home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout "$DOSBOX_DEADLINE" dosbox -conf "$conf" >"$WORK/dosbox.log" 2>&1 || status=$?
    ((status == 124)) && fail "dosbox did not end within ${DOSBOX_DEADLINE}s"
    DOSBOX_STATUS=$status
}

# The screen the last boot left, as text into DOSBOX_SCREEN.
dosbox_read_screen() {
    [[ -f $DOSBOX_TOOLS/SCREEN.DMP ]] || fail "the boot left no screen (dosbox status $DOSBOX_STATUS)"
    python3 - "$DOSBOX_TOOLS/SCREEN.DMP" >"$DOSBOX_SCREEN" <<'PY'
import sys
cells = open(sys.argv[1], 'rb').read()
for row in range(25):
    line = bytes(cells[(row * 80 + col) * 2] for col in range(80)).decode('cp437')
    print(line.rstrip())
PY
}

# Boots the drive folder $1.
dosbox_boot() {
    dosbox_run "mount c \"$1\""
    dosbox_read_screen
}

# Runs the distribution's install (DIST) onto the drive $1 (a folder, or image:FILE) with
# the answers $2 (a printf format) when not RETURN and Y.
install_on() {
    (cd "$DIST" && printf -- "${2:-\n\n\ny\n}" | env -i PATH=/usr/bin:/bin KOLVARAN_DRIVE_C="$1" KOLVARAN_RESTART=true \
        timeout 20 ./install >"$WORK/install.out" 2>&1) || fail "install: $(cat "$WORK/install.out")"
}

# The boot printed nothing: no error line, no echo.
expect_clean_screen() {
    if grep -q '[^[:space:]]' "$DOSBOX_SCREEN"; then
        fail "the boot printed:
$(grep -v '^$' "$DOSBOX_SCREEN")"
    fi
}

# The file holds exactly the bytes of the printf format.
expect_file() {
    local file=$1 expected
    expected=$(printf -- "$2"; echo .)
    [[ -f $file ]] || fail "$file is missing"
    [[ "$(cat "$file"; echo .)" == "$expected" ]] || fail "$file holds: $(cat -A "$file"), not: $(printf -- "$2" | cat -A)"
}
