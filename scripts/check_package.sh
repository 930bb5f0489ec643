#!/usr/bin/env bash
# Checks a built halcyra .deb: its control fields, its contents, the desktop entry and AppStream
# metadata by their validators, and the packaged binary run from an unpacked copy.
#   scripts/check_package.sh build/halcyra_0.1.0_amd64.deb VERSION
set -euo pipefail
deb=$1
version=$2
fail() {
    echo "check_package: $*" >&2
    exit 1
}

[ "$(dpkg-deb --field "$deb" Package)" = halcyra ] || fail "Package is not halcyra"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "Version is not $version"
[ "$(basename "$deb")" = "halcyra_${version}_$(dpkg-deb --field "$deb" Architecture).deb" ] ||
    fail "$deb is not named halcyra_VERSION_ARCH.deb"
depends=$(dpkg-deb --field "$deb" Depends)
for dep in libqt6core6 libqt6quick6 qml6-module-qtquick-controls fonts-inter \
    fonts-jetbrains-mono fonts-comfortaa fonts-material-design-icons-iconfont unzip; do
    [[ $depends == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for path in ./usr/bin/halcyra ./usr/share/applications/halcyra.desktop \
    ./usr/share/icons/hicolor/scalable/apps/halcyra.svg \
    ./usr/share/icons/hicolor/48x48/apps/halcyra.png \
    ./usr/share/icons/hicolor/256x256/apps/halcyra.png \
    ./usr/share/metainfo/org.halcyra.Halcyra.metainfo.xml ./usr/share/man/man1/halcyra.1.gz \
    ./usr/share/bash-completion/completions/halcyra ./usr/share/zsh/vendor-completions/_halcyra \
    ./usr/share/fish/vendor_completions.d/halcyra.fish ./usr/share/doc/halcyra/copyright \
    ./usr/share/doc/halcyra/changelog.gz; do
    grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/halcyra.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.halcyra.Halcyra.metainfo.xml" \
    >/dev/null || fail "appstreamcli rejects the metainfo"
zcat "$unpacked/usr/share/man/man1/halcyra.1.gz" | groff -man -Tutf8 -ww -z 2>&1 |
    (! grep .) || fail "the manual page has groff warnings"
bash -n "$unpacked/usr/share/bash-completion/completions/halcyra"

binary=$unpacked/usr/bin/halcyra
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$binary" --version)" = \
    "halcyra $version" ] || fail "the packaged binary does not tell its version"
home=$unpacked/home
mkdir -p "$home/Library/Caches/com.example.app"
head -c $((12 << 20)) /dev/zero >"$home/Library/Caches/com.example.app/blob"
"$binary" scan --home "$home" | grep -q "$home/Library/Caches/com.example.app" ||
    fail "the packaged binary does not list the fixture's cache"
echo "check_package: $(basename "$deb") is sound"
