# Bash completion for kv: the commands and options that kv --help lists, and the names of
# the entries and programs on the drive in force, as kv list --json gives them.
# Installed into bash-completion's folder; or source it from ~/.bashrc.

# The commands kv --help lists, one a line.
_kv_commands() {
    "$1" --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' | sort -u
}

# The options of one command: those named on its lines of kv --help, and --home.
_kv_options() {
    "$1" --help 2>/dev/null |
        awk -v c="$2" '/^Commands:/ { on = 1; next } on && /^$/ { exit }
                       on && /^  [^ ]/ { mine = ($1 == c) }
                       on && mine { print }' |
        grep -o -- '--[a-z][a-z-]*' | sort -u
    echo --home
}

# Entry and program names (descriptions and file names), one a line; $2 is a type
# ("autoexec", "config", "program") or "entry" for the first two.
_kv_names() {
    local kv=$1 want=$2
    shift 2
    "$kv" list --json "$@" 2>/dev/null | while IFS= read -r line; do
        [[ $line == *'"type": '* ]] || continue
        local type=${line#*\"type\": \"}
        type=${type%%\"*}
        case $want in
            entry) [[ $type == autoexec || $type == config ]] || continue ;;
            all) ;;
            *) [[ $type == "$want" ]] || continue ;;
        esac
        local description=${line#*\"description\": \"}
        description=${description%%\", \"file\": *}
        description=${description//\\\"/\"}
        description=${description//\\\\/\\}
        local file=${line#*\"file\": \"}
        printf '%s\n%s\n' "$description" "${file%%\"*}"
    done
}

# COMP_WORDS with what bash split at a colon joined again, since a home is C:\DIR: into
# _kv_words, and the index of the word being completed into _kv_cword.
_kv_join_words() {
    _kv_words=() _kv_cword=0
    local i join=0 w
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        w=${COMP_WORDS[i]}
        if ((i > 0)) && [[ $w == : || $join == 1 ]]; then
            _kv_words[-1]+=$w
        else
            _kv_words+=("$w")
        fi
        join=0
        [[ $w == : ]] && join=1
        ((i == COMP_CWORD)) && _kv_cword=$((${#_kv_words[@]} - 1))
    done
}

_kv() {
    local -a _kv_words
    local _kv_cword
    _kv_join_words
    local kv=${_kv_words[0]} cur=${_kv_words[_kv_cword]} prev=""
    ((_kv_cword > 0)) && prev=${_kv_words[_kv_cword - 1]}
    COMPREPLY=()
    # The words before this one: the command, its names so far, and a --home to pass on.
    local command="" first="" home=() count=0 i
    for ((i = 1; i < _kv_cword; i++)); do
        local w=${_kv_words[i]}
        if [[ $w == --home ]]; then
            home=(--home "${_kv_words[i + 1]}")
            ((i++))
        elif [[ $w == --* ]]; then
            [[ $w == --from || $w == --path || $w == --options || $w == --before || $w == --after ||
               $w == --autoexec || $w == --config || $w == --dialect || $w == --default ||
               $w == --timeout || $w == --description || $w == --flavour ]] && ((i++))
        elif [[ -z $command ]]; then
            command=$w
        else
            ((count++ == 0)) && first=$w
        fi
    done
    local -a candidates=()
    case $prev in
        --from) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return 0 ;;
        --home | --path | --options | --before | --after) return 0 ;;
        --autoexec | --config) mapfile -t candidates < <(_kv_names "$kv" "${prev#--}" "${home[@]}") ;;
        --timeout | --description) return 0 ;;
        --dialect) candidates=(msdos freedos) ;;
        --flavour) candidates=(dosbox staging x) ;;
        --default) mapfile -t candidates < <(_kv_names "$kv" entry "${home[@]}") ;;
    esac
    if ((${#candidates[@]} == 0)); then
        if [[ -z $command ]]; then
            if [[ $cur == -* ]]; then
                candidates=(--help --version --home)
            else
                mapfile -t candidates < <(_kv_commands "$kv")
            fi
        elif [[ $cur == -* && $command == add && $first != program ]]; then
            candidates=(--from --json --home)
        elif [[ $cur == -* ]]; then
            mapfile -t candidates < <(_kv_options "$kv" "$command")
        else
            case $command in
                select | check | diff) ((count == 0)) && mapfile -t candidates < <(_kv_names "$kv" entry "${home[@]}") ;;
                run) ((count == 0)) && mapfile -t candidates < <(_kv_names "$kv" program "${home[@]}") ;;
                menu) if ((count == 0)); then candidates=(export import)
                      elif [[ $first == export ]] || ((count == 1)); then
                          mapfile -t candidates < <(_kv_names "$kv" entry "${home[@]}"); fi ;;
                export) if ((count == 0)); then candidates=(dosbox)
                        elif ((count == 1)); then mapfile -t candidates < <(_kv_names "$kv" entry "${home[@]}"); fi ;;
                add) ((count == 0)) && candidates=(autoexec config program) ;;
                link) mapfile -t candidates < <(_kv_names "$kv" all "${home[@]}") ;;
                delete | unlink | rename | show)
                    ((count == 0)) && mapfile -t candidates < <(_kv_names "$kv" all "${home[@]}") ;;
            esac
        fi
    fi
    # A name may hold blanks: each is matched against the word as typed, without its quote,
    # and given back quoted for the shell; bash replaces only what follows a colon.
    local typed=${cur#[\"\']} c
    local colon=""
    [[ $cur == *:* ]] && colon=${cur%:*}:
    for c in "${candidates[@]}"; do
        [[ -n $c && ${c,,} == "${typed,,}"* ]] || continue
        c=$(printf '%q' "$c")
        COMPREPLY+=("${c#"$colon"}")
    done
    return 0
}
complete -F _kv kv
