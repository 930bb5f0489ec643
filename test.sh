#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test headless. The normal build
# (warnings as errors) builds and runs all of them; a second build runs the engine's and the
# terminal's tests again under AddressSanitizer and UndefinedBehaviorSanitizer. The window is
# left out of that one: it would double the build for code the first run already covers.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/compiler_cache.sh
halcyra_install_missing
halcyra_use_compiler_cache

# Nothing includes a layer above its own (ARCHITECTURE.md).
scripts/check_layers.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-Werror \
    -DHALCYRA_BUILD_APP=ON -DHALCYRA_BUILD_BENCH=ON "${HALCYRA_CACHE_ARGS[@]}" >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The Debian package, built the documented way, and checked from its file.
rm -f build/halcyra_*.deb
cmake --build build --target package >/dev/null
scripts/check_package.sh build/halcyra_*.deb \
    "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALCYRA_SANITIZE=ON \
    -DHALCYRA_BUILD_APP=OFF -DHALCYRA_BUILD_BENCH=OFF "${HALCYRA_CACHE_ARGS[@]}" >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j "$jobs")
