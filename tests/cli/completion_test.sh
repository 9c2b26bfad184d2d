#!/usr/bin/env bash
# The bash completion of kv, sourced as bash-completion would load it, completing commands,
# options and the entry names a real kv list --json gives on a fixture drive; the zsh one
# parses; and cpack -G DEB makes a package that declares what it depends on.
# Arguments: the kv program, the source folder, the build folder.
set -u
kv=$(realpath "$1") source=$2 build=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kvcompletion-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

drive=$work/c
mkdir -p "$drive/KOLVARAN" "$work/bin"
ln -s "$kv" "$work/bin/kv"
export PATH=$work/bin:$PATH KOLVARAN_DRIVE_C=$drive
printf '@ECHO OFF\r\n' >"$drive/AUTOEXEC.BAT"
: >"$drive/KOLVARAN/desc.kv"
kv add autoexec "Games with EMS" 2>/dev/null && kv add autoexec Work 2>/dev/null &&
    kv add config 'Say "hi"' 2>/dev/null || fail "the fixture entries could not be added"

# shellcheck source=/dev/null
source "$source/completion/kv.bash"
[[ $(complete -p kv) == *"-F _kv"* ]] || fail "kv has no completion function"
complete_words() {  # the words of the line, the last one being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _kv
    printf '%s\n' "${COMPREPLY[@]}"
}
check() {  # expected replies (one a line), then the words
    local want=$1
    shift
    local got
    got=$(complete_words "$@")
    [[ $got == "$want" ]] || fail "completing '$*' gave '$got', not '$want'"
}
check select kv sel
check 'Games\ with\ EMS' kv select Ga
check 'Games\ with\ EMS' kv select \"ga
check $'Games\\ with\\ EMS\nauto000.kv\nWork\nauto001.kv\nSay\\ \\"hi\\"\ncfg000.kv' kv diff ''
check 'Say\ \"hi\"' kv show Say
check '' kv select Work ''
check $'--discard\n--force\n--once\n--restart\n--trial\n--home' kv select Games --
check $'autoexec\nconfig\nprogram' kv add ''
check $'--from\n--json\n--home' kv add autoexec X --
check 'Say\ \"hi\"' kv add program Doom --config S
check $'--help\n--version\n--home' kv --
check $'export\nimport' kv menu ''
check 'Work' kv menu export 'Games with EMS' --dialect freedos W
check $'msdos\nfreedos' kv menu export --dialect ''
check 'dosbox' kv export d
check 'Work' kv export dosbox W
check 'staging' kv export dosbox Work --flavour s
# Every command of kv --help completes, so commands added later need no edit here.
for command in $(kv --help | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' | sort -u); do
    [[ $(complete_words kv "$command") == *"$command"* ]] || fail "kv $command does not complete"
done
# Another drive given by --home on the line is the one whose names complete.
mkdir -p "$drive/OTHER"
: >"$drive/OTHER/desc.kv"
check '' kv --home 'C:\OTHER' select ''
# As bash splits the line at a colon.
check '' kv --home C : '\OTHER' select ''
check 'Work' kv --home C : '\KOLVARAN' select W

# The zsh completion, where there is a zsh: what it offers, through a compadd that prints
# (the real one then keeps what matches the word).
if command -v zsh >/dev/null; then
    zsh -n "$source/completion/_kv" || fail "the zsh completion does not parse"
    zsh_offers() {
        zsh -f -c 'compadd() {
                       while [[ $1 == -* && $1 != -- ]]; do
                           case $1 in -M) shift 2 ;; -a) print -l -- ${(P)2}; return ;; *) shift ;; esac
                       done
                       [[ $1 == -- ]] && shift
                       print -l -- "$@"
                   }
                   source "$1" >/dev/null 2>&1; shift
                   PREFIX=${@[-1]}; words=("$@"); CURRENT=$#words; _kv' zsh "$source/completion/_kv" "$@"
    }
    [[ $(zsh_offers kv sel) == *$'\nselect\n'* ]] || fail "zsh offers for 'kv sel': $(zsh_offers kv sel)"
    [[ $(zsh_offers kv select Ga) == *'Games with EMS'* ]] || fail "zsh offers for 'kv select Ga': $(zsh_offers kv select Ga)"
    [[ $(zsh_offers kv add autoexec X --) == $'--from\n--json\n--home' ]] || fail "zsh offers for add's options"
fi

# The Debian package: what cmake --install puts in place, and its dependencies declared.
if command -v dpkg-deb >/dev/null; then
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
        fail "cpack -G DEB: $(tail -n 5 "$work/cpack.log")"
    deb=$(ls "$work"/package/*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    [[ $depends == *libncursesw6* && $depends == *libc6* ]] || fail "the package depends on: $depends"
    contents=$(dpkg-deb -c "$deb")
    for f in ./usr/bin/kv ./usr/share/man/man1/kv.1 ./usr/share/bash-completion/completions/kv \
             ./usr/share/zsh/vendor-completions/_kv ./usr/share/kolvaran/dist/install; do
        [[ $contents == *" $f"* ]] || fail "the package lacks $f"
    done
fi
echo PASS
