#!/usr/bin/env bash
# Installs what is missing, builds Halcyra and starts it. Arguments pass through:
#   ./run.sh              the window
#   ./run.sh scan --help  the headless scan
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/compiler_cache.sh
halcyra_install_missing
halcyra_use_compiler_cache

BUILD_DIR=${HALCYRA_BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${HALCYRA_CACHE_ARGS[@]}" >/dev/null
fi
cmake --build "$BUILD_DIR" --target halcyra >&2
exec "$BUILD_DIR/src/app/halcyra" "$@"
