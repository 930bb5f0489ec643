#!/bin/sh
# How often does one scan open each folder? Runs `halcyra scan --home HOME` under strace and
# counts the folders opened to be read (every open of a folder but the O_PATH handles, which
# only look names up), how many of them were opened more than once, and the most repeated ones.
#
#   bench/folder_opens.sh HALCYRA_BINARY HOME [TOP]
set -eu
binary=$1
home=$2
top=${3:-15}
trace=$(mktemp -d)
trap 'rm -rf "$trace"' EXIT
# One file per thread (-ff), so that no call is split by another thread's.
strace -ff -qq -y -e trace=openat,open -o "$trace/t" "$binary" scan --home "$home" >/dev/null
# With -y a successful open prints its descriptor as N</path>; folders are the O_DIRECTORY ones.
cat "$trace"/t.* | grep 'O_DIRECTORY' | grep -v 'O_PATH' | grep -o '= [0-9]*<[^>]*>$' | sed 's/^= [0-9]*<//; s/>$//' |
    sort | uniq -c | sort -rn >"$trace/counts"
total=$(awk '{ n += $1 } END { print n + 0 }' "$trace/counts")
distinct=$(wc -l <"$trace/counts")
repeated=$(awk '$1 > 1 { n++ } END { print n + 0 }' "$trace/counts")
extra=$(awk '$1 > 1 { n += $1 - 1 } END { print n + 0 }' "$trace/counts")
echo "folder opens: $total, distinct folders: $distinct, opened more than once: $repeated" \
    "($extra repeat opens)"
echo "most repeated:"
awk -v top="$top" '$1 > 1 && NR <= top' "$trace/counts"
