# bash completion for halcyra                                  -*- shell-script -*-

_halcyra() {
    local cur prev words cword split
    _init_completion -s || return

    local common="-h --help -V --version -q --quiet --home --json --config --exclude"
    local categories="derivedData deviceSupport simulators xcodeExtras archives devCaches
        appCaches nodeModules installers logs oldProjects backups buildCaches toolchains
        trash containers"

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "scan clean -h --help -V --version" -- "$cur"))
        return
    fi

    case $prev in
        --home)
            _filedir -d
            return
            ;;
        --csv | --path | --config)
            _filedir
            return
            ;;
        --path-bytes | --exclude)
            return
            ;;
        --category)
            COMPREPLY=($(compgen -W "$categories" -- "$cur"))
            return
            ;;
    esac
    $split && return

    local options
    case ${words[1]} in
        scan) options="$common --csv" ;;
        clean) options="$common --category --path --path-bytes --delete --empty-logs --empty-trash-after --dry-run --yes" ;;
        *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _halcyra halcyra
