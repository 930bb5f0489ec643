#!/usr/bin/env bash
# Processor use of the window while nobody works with it, on its own X server (Xvfb, no window
# manager), over a small made-up home. Prints figures, asserts nothing:
#   - CPU until the window maps, and in the first 5 s after it;
#   - idle with focus; with the pointer moving over it (from a few seconds after it comes over
#     the window, and on after that); without focus; unmapped (as when minimized); then ready
#     with focus after a scan (bench/ui/bench_frame_rate covers a held scan: a small home is
#     scanned at once).
# Usage: bench/idle_cpu.sh [path/to/halcyra] (default build/src/app/halcyra)
# Environment: SAMPLE_SECONDS (default 10), SHOW_LOG=1 prints the app's output (renderer),
# HALCYRA_REDUCE_MOTION passes through to the app.
set -euo pipefail

app=${1:-build/src/app/halcyra}
sample_seconds=${SAMPLE_SECONDS:-10}
[ -x "$app" ] || { echo "no window binary at $app" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A home with a few regenerable things, so a scan reaches "ready".
home=$work/home
for tool in pip thumbnails go-build; do
    mkdir -p "$home/.cache/$tool/blobs"
    head -c 2000000 /dev/zero >"$home/.cache/$tool/blobs/data.bin"
done
mkdir -p "$home/.npm/_cacache" "$home/.local/share"
head -c 3000000 /dev/zero >"$home/.npm/_cacache/index.bin"

# A free display of our own.
display=""
for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

clock_ticks=$(getconf CLK_TCK)
# utime + stime of the app in clock ticks (fields 14 and 15; the name has no spaces).
ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
# Prints the share of one core used over `seconds`, and the CPU seconds.
report() { # label ticks seconds
    awk -v l="$1" -v t="$2" -v s="$3" -v hz="$clock_ticks" \
        'BEGIN { printf "%-34s %6.1f %% of one core  (%5.2f s CPU in %4.1f s)\n", l, 100 * t / hz / s, t / hz, s }'
}
sample() { # label
    local before after
    before=$(ticks)
    sleep "$sample_seconds"
    after=$(ticks)
    report "$1" $((after - before)) "$sample_seconds"
}
# Moves the pointer to and fro over the window for `seconds` (every 100 ms).
wiggle() { # seconds
    local end=$((SECONDS + $1)) x=700
    while [ "$SECONDS" -lt "$end" ]; do
        xdotool mousemove "$x" 700
        x=$((x == 700 ? 720 : 700))
        sleep 0.1
    done
}

# The pointer starts away from where the window opens: resting over it would wake it.
xdotool mousemove 1270 1010
start_ns=$(date +%s%N)
env -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" \
    QT_QPA_PLATFORM=xcb QSG_INFO=1 "$app" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Halcyra$' | head -n 1)
map_ns=$(date +%s%N)
map_ticks=$(ticks)
report "until the window maps" "$map_ticks" "$(awk -v a="$start_ns" -v b="$map_ns" 'BEGIN { print (b - a) / 1e9 }')"
sleep 5
report "first 5 s after the map" $(($(ticks) - map_ticks)) 5

# The pointer rests outside the window; the keyboard focus goes to it.
xdotool mousemove 1270 1010
xdotool windowfocus --sync "$window"
sleep 5
sample "idle, focused"

wiggle 3
before=$(ticks)
wiggle "$sample_seconds"
report "idle, focused, pointer moving" $(($(ticks) - before)) "$sample_seconds"
before=$(ticks)
wiggle "$sample_seconds"
report "pointer still moving, later" $(($(ticks) - before)) "$sample_seconds"
xdotool mousemove 1270 1010

# Focus to the root window: the app has no focused window any more.
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
sleep 5
sample "idle, unfocused"

xdotool windowunmap --sync "$window"
sleep 2
sample "unmapped (as minimized)"
xdotool windowmap --sync "$window"
xdotool windowfocus --sync "$window"

# Return starts the scan; the small home is done within a second or two.
xdotool key --window "$window" Return
sleep 8
sample "ready, focused"

if [ -n "${SHOW_LOG:-}" ]; then
    echo "--- the app said:"
    head -n 20 "$work/app.log"
fi
