#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The layers, bottom up:
# core, scan, tools (starting outside tools), rules, clean, model (the session), words (what the
# front ends say of its outcomes), then the front ends: cli and theme, ui above theme, app above
# all. Folders of one rank may not include each other either.
set -euo pipefail
cd "$(dirname "$0")/../src"

rank() {
    case "$1" in
    core) echo 0 ;;
    scan) echo 1 ;;
    tools) echo 2 ;;
    rules) echo 3 ;;
    clean) echo 4 ;;
    model) echo 5 ;;
    words) echo 6 ;;
    cli | theme) echo 7 ;;
    ui) echo 8 ;;
    app) echo 9 ;;
    *) echo -1 ;;
    esac
}

status=0
while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    from=${file%%/*}
    to=$(sed -E 's/^[^"]*"([a-z_]+)\/.*/\1/' <<<"$rest")
    [ "$from" = "$to" ] && continue
    from_rank=$(rank "$from")
    to_rank=$(rank "$to")
    if [ "$from_rank" -lt 0 ]; then
        echo "$file: folder '$from' has no layer" >&2
        status=1
    elif [ "$to_rank" -lt 0 ] || [ "$to_rank" -ge "$from_rank" ]; then
        echo "$file includes upwards or sideways: ${rest#*#}" >&2
        status=1
    fi
done < <(grep -rEo --include='*.h' --include='*.cpp' '^#include "[a-z_]+/[^"]+"' .  | sed 's#^\./##')

if [ "$status" -eq 0 ]; then
    echo "layers: every include points down"
fi
exit "$status"
