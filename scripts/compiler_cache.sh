#!/usr/bin/env bash
# Compiles through ccache when it is installed, so a second build of the same sources is mostly
# cache hits. Sourced by run.sh and test.sh after the packages are installed.
set -euo pipefail

# Sets HALCYRA_CACHE_ARGS, the launcher settings for cmake's configure step. Without ccache they
# clear a launcher an earlier configure may have set.
halcyra_use_compiler_cache() {
    HALCYRA_CACHE_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
    if command -v ccache >/dev/null 2>&1; then
        HALCYRA_CACHE_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        # ccache reuses what was compiled with a precompiled header (cmake/PrecompiledQt.cmake)
        # only with this sloppiness.
        export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros"
    fi
}
