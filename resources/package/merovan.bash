# bash completion for merovan
_merovan() {
    local current previous
    current=${COMP_WORDS[COMP_CWORD]}
    previous=${COMP_WORDS[COMP_CWORD-1]}
    # Words before the first are none: a negative index would count from the
    # end, or be refused with a message on the terminal.
    local before="" third="" fourth=""
    ((COMP_CWORD >= 2)) && before=${COMP_WORDS[COMP_CWORD-2]}
    ((COMP_CWORD >= 3)) && third=${COMP_WORDS[COMP_CWORD-3]}
    ((COMP_CWORD >= 4)) && fourth=${COMP_WORDS[COMP_CWORD-4]}
    local requests="--text-report --table-report --swot-picture --tows-picture --strategy-picture --slides --export --import --compare --merge --merge-name --language"
    # A comparison takes the older version, the newer one, then its output;
    # a merge the common version, ours, theirs, then the merged project.
    if [[ $previous == --compare || $before == --compare ]]; then
        _filedir swot
        return
    fi
    if [[ $third == --compare ]]; then
        _filedir '@(json|html|odt|docx|pdf)'
        return
    fi
    if [[ $previous == --merge || $before == --merge || $third == --merge || $fourth == --merge ]]; then
        _filedir swot
        return
    fi
    # The word after a request names the project; the next one its output.
    case $previous in
    --language)
        mapfile -t COMPREPLY < <(compgen -W "en fr" -- "$current")
        return
        ;;
    --text-report | --table-report | --swot-picture | --tows-picture | --strategy-picture | --slides | --export | --merge-name)
        _filedir swot
        return
        ;;
    --import)
        _filedir '@(json|csv)'
        return
        ;;
    esac
    case $before in
    --text-report)
        _filedir '@(sxw|doc|pdf|odt|docx)'
        return
        ;;
    --table-report)
        _filedir '@(sxc|xls|pdf|ods|xlsx)'
        return
        ;;
    --swot-picture | --tows-picture | --strategy-picture)
        _filedir '@(svg|png)'
        return
        ;;
    --slides)
        _filedir '@(odp|pptx|pdf)'
        return
        ;;
    --export)
        _filedir '@(json|csv)'
        return
        ;;
    --import)
        _filedir swot
        return
        ;;
    esac
    if [[ $current == -* ]]; then
        if ((COMP_CWORD == 1)); then
            mapfile -t COMPREPLY < <(compgen -W "-n --help --version $requests" -- "$current")
        else
            mapfile -t COMPREPLY < <(compgen -W "$requests" -- "$current")
        fi
        return
    fi
    ((COMP_CWORD == 1)) && _filedir swot
}
complete -F _merovan merovan
