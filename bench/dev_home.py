#!/usr/bin/env python3
"""Makes a large made-up Linux developer home, for looking at the window and the terminal at
scale and for benches: idle projects with node_modules, many cache folders, toolchain versions,
logs, installers in Downloads and an item in the Trash. Files are allocated (not sparse), since
Halcyra counts the blocks a file takes. Prints the home's path.

Usage: bench/dev_home.py DIR [--projects 3000] [--caches 20000]
"""
import argparse
import os
import time

DAY = 86400


def make_file(path, size, mtime=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        if size:
            os.posix_fallocate(fd, 0, size)
    finally:
        os.close(fd)
    if mtime is not None:
        os.utime(path, (mtime, mtime))


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def age_tree(root, mtime):
    # Children first, so setting a file's time does not move its folder's again.
    for folder, dirs, files in os.walk(root, topdown=False):
        for name in files + dirs:
            os.utime(os.path.join(folder, name), (mtime, mtime), follow_symlinks=False)
    os.utime(root, (mtime, mtime))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("home")
    parser.add_argument("--projects", type=int, default=3000)
    parser.add_argument("--caches", type=int, default=20000)
    args = parser.parse_args()
    home = os.path.abspath(args.home)
    now = time.time()
    MiB = 1 << 20

    # Idle projects under ~/code, each with a package.json and a node_modules a little over
    # the size that is offered.
    for i in range(args.projects):
        p = f"{home}/code/app-{i}"
        write_text(f"{p}/package.json", '{"name":"app-%d"}\n' % i)
        make_file(f"{p}/node_modules/left-pad/index.js", MiB + (i % 7) * 150_000)
        make_file(f"{p}/node_modules/.bin/tool", 0)
    if args.projects:
        age_tree(f"{home}/code", now - 200 * DAY)

    # Two active projects with build output and a folder that declares itself a cache.
    for name in ("api", "web"):
        p = f"{home}/work/{name}"
        os.makedirs(f"{p}/.git", exist_ok=True)
        write_text(f"{p}/Cargo.toml", '[package]\nname = "%s"\n' % name)
        make_file(f"{p}/target/debug/{name}", 300 * MiB)
        write_text(f"{p}/.pytest_cache/CACHEDIR.TAG",
                   "Signature: 8a477f597d28d172789f06886806bc55\n")
        make_file(f"{p}/.pytest_cache/v/cache/lastfailed", 2 * MiB)

    # Package-manager and application caches: many small folders, a few large ones.
    for i in range(args.caches):
        make_file(f"{home}/.cache/pip/http/{i % 64}/{i}/blob", 1500)
    for tool in ("go-build", "thumbnails", "mozilla", "yarn"):
        make_file(f"{home}/.cache/{tool}/data.bin", 120 * MiB)
    make_file(f"{home}/.npm/_cacache/index.bin", 400 * MiB)
    make_file(f"{home}/.gradle/caches/modules-2/files.bin", 900 * MiB)
    make_file(f"{home}/.m2/repository/deps.jar", 250 * MiB)

    # Toolchains: the default rustup toolchain and an old one, pyenv versions, one in use.
    rust = f"{home}/.rustup/toolchains"
    make_file(f"{rust}/stable-x86_64-unknown-linux-gnu/bin/rustc", 200 * MiB)
    make_file(f"{rust}/1.70.0-x86_64-unknown-linux-gnu/bin/rustc", 600 * MiB)
    write_text(f"{home}/.rustup/settings.toml",
               'default_toolchain = "stable-x86_64-unknown-linux-gnu"\n')
    for v in ("3.9.18", "3.10.13", "3.11.7", "3.12.1"):
        make_file(f"{home}/.pyenv/versions/{v}/bin/python", 150 * MiB)
    write_text(f"{home}/.pyenv/version", "3.12.1\n")

    # Logs, installers and archives.
    make_file(f"{home}/.local/state/app/server.log", 80 * MiB)
    make_file(f"{home}/.npm/_logs/debug-0.log", 60 * MiB)
    for name, size in (("debian-12.iso", 2048), ("tool_1.2_amd64.deb", 90),
                       ("photos-2022.zip", 300)):
        make_file(f"{home}/Downloads/{name}", size * MiB, now - 400 * DAY)

    # Something already in the Trash.
    make_file(f"{home}/.local/share/Trash/files/old-build.tar", 700 * MiB)
    write_text(f"{home}/.local/share/Trash/info/old-build.tar.trashinfo",
               f"[Trash Info]\nPath={home}/old-build.tar\nDeletionDate=2026-10-01T10:00:00\n")

    print(home)


if __name__ == "__main__":
    main()
