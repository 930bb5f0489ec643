#!/usr/bin/env bash
# Makes a large made-up Linux developer home, for looking at the window and the terminal at
# scale and for benches: idle projects with node_modules, many cache folders, toolchain
# versions, logs, installers in Downloads and a few items in the Trash. Sizes are small (files
# are sparse or a few KiB), counts are large. Prints the home's path.
# Usage: bench/dev_home.sh DIR [PROJECTS (3000)] [CACHE_FOLDERS (20000)]
set -euo pipefail

home=${1:?usage: bench/dev_home.sh DIR [PROJECTS] [CACHE_FOLDERS]}
projects=${2:-3000}
caches=${3:-20000}
mkdir -p "$home"
home=$(cd "$home" && pwd)

old=$(date -d '-200 days' +%Y%m%d%H%M)
older=$(date -d '-400 days' +%Y%m%d%H%M)

# Idle projects under ~/code, each with a package.json and a node_modules of a few files.
for ((i = 0; i < projects; i++)); do
    p="$home/code/app-$i"
    mkdir -p "$p/node_modules/left-pad" "$p/node_modules/.bin"
    printf '{"name":"app-%d"}\n' "$i" >"$p/package.json"
    head -c $((2000 + i % 7 * 900)) /dev/zero >"$p/node_modules/left-pad/index.js"
    : >"$p/node_modules/.bin/tool"
done
find "$home/code" -exec touch -h -t "$old" {} +

# A few active projects with build output and a tagged cache.
for name in api web; do
    p="$home/work/$name"
    mkdir -p "$p/.git" "$p/target/debug" "$p/.pytest_cache"
    printf '[package]\nname = "%s"\n' "$name" >"$p/Cargo.toml"
    truncate -s 300M "$p/target/debug/$name"
    printf 'Signature: 8a477f597d28d172789f06886806bc55\n' >"$p/.pytest_cache/CACHEDIR.TAG"
done

# Package-manager and application caches: many small folders.
for ((i = 0; i < caches; i++)); do
    d="$home/.cache/pip/http/$((i % 64))/$i"
    mkdir -p "$d"
    head -c 1500 /dev/zero >"$d/blob"
done
for tool in go-build thumbnails mozilla yarn; do
    mkdir -p "$home/.cache/$tool"
    truncate -s 120M "$home/.cache/$tool/data.bin"
done
mkdir -p "$home/.npm/_cacache" "$home/.gradle/caches/modules-2" "$home/.m2/repository"
truncate -s 400M "$home/.npm/_cacache/index.bin"
truncate -s 900M "$home/.gradle/caches/modules-2/files.bin"
truncate -s 250M "$home/.m2/repository/deps.jar"

# Toolchains: a default rustup toolchain and an old one, pyenv versions with one in use.
mkdir -p "$home/.rustup/toolchains/stable-x86_64-unknown-linux-gnu/bin" \
    "$home/.rustup/toolchains/1.70.0-x86_64-unknown-linux-gnu/bin"
printf 'default_toolchain = "stable-x86_64-unknown-linux-gnu"\n' >"$home/.rustup/settings.toml"
truncate -s 600M "$home/.rustup/toolchains/1.70.0-x86_64-unknown-linux-gnu/bin/rustc"
for v in 3.9.18 3.10.13 3.11.7 3.12.1; do
    mkdir -p "$home/.pyenv/versions/$v/bin"
    truncate -s 150M "$home/.pyenv/versions/$v/bin/python"
done
printf '3.12.1\n' >"$home/.pyenv/version"

# Logs, installers and archives.
mkdir -p "$home/.local/state/app" "$home/Downloads" "$home/.npm/_logs"
truncate -s 80M "$home/.local/state/app/server.log"
truncate -s 60M "$home/.npm/_logs/debug-0.log"
truncate -s 2G "$home/Downloads/debian-12.iso"
truncate -s 90M "$home/Downloads/tool_1.2_amd64.deb"
truncate -s 300M "$home/Downloads/photos-2022.zip"
touch -t "$older" "$home/Downloads/debian-12.iso" "$home/Downloads/tool_1.2_amd64.deb" \
    "$home/Downloads/photos-2022.zip"

# Something already in the Trash.
mkdir -p "$home/.local/share/Trash/files" "$home/.local/share/Trash/info"
truncate -s 700M "$home/.local/share/Trash/files/old-build.tar"
printf '[Trash Info]\nPath=%s/old-build.tar\nDeletionDate=2026-10-01T10:00:00\n' "$home" \
    >"$home/.local/share/Trash/info/old-build.tar.trashinfo"

echo "$home"
