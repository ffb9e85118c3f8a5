#!/usr/bin/env bash
# Builds the Debian package torvek_<version>_<arch>.deb: everything `cmake --install` puts under /usr, laid
# out as Debian's games are (the program in /usr/games, its assets in /usr/share/games/torvek), the Debian
# copyright and changelog, and dependencies computed by dpkg-shlibdeps from the program and its modules
# (/usr/lib/torvek).
#
# Usage: scripts/package.sh [--build-dir DIR] [--output DIR]
#   --build-dir DIR  package this configured build instead of making a release build in build-package/
#   --output DIR     where the .deb goes (default: the root of the tree)
# Prints the path of the package on its last line.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="" output="$root"
while [ $# -gt 0 ]; do
    case $1 in
        --build-dir) build=$(cd "$2" && pwd); shift 2 ;;
        --output) mkdir -p "$2"; output=$(cd "$2" && pwd); shift 2 ;;
        *) echo "package: unknown argument $1" >&2; exit 2 ;;
    esac
done
"$root/scripts/setup.sh"
. "$root/scripts/jobs.sh"

if [ -z "$build" ]; then
    # A release build with Debian's hardening flags, without the tests and the benchmarks.
    build="$root/build-package"
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)" CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTORVEK_BUILD_TESTS=OFF \
        -DTORVEK_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target torvek torvek-sound torvek-network -j"$TORVEK_JOBS" >/dev/null

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
version=$(cache_value CMAKE_PROJECT_VERSION)
maintainer=$(cache_value TORVEK_PACKAGE_MAINTAINER)
arch=$(dpkg --print-architecture)
[ -n "$version" ] && [ -n "$maintainer" ] || { echo "package: $build is not a configured Torvek build" >&2; exit 1; }
# File times and the changelog's date come from the last commit, so the same tree makes the same package.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}"

stage="$(mktemp -d "${TMPDIR:-/tmp}/torvek-package.XXXXXX")"
trap 'rm -rf "$stage"' EXIT
tree="$stage/tree"
DESTDIR="$tree" cmake --install "$build" --prefix /usr >/dev/null
[ -x "$tree/usr/bin/torvek" ] && [ -d "$tree/usr/share/torvek" ] ||
    { echo "package: $build does not install usr/bin/torvek and usr/share/torvek" >&2; exit 1; }
mkdir "$tree/usr/games" "$tree/usr/share/games"
mv "$tree/usr/bin/torvek" "$tree/usr/games/"
mv "$tree/usr/share/torvek" "$tree/usr/share/games/"
rmdir "$tree/usr/bin"
game="$tree/usr/games/torvek"
# The sound and network modules, loaded by the program from ../lib/torvek beside its folder.
modules=("$tree"/usr/lib/torvek/*.so)
[ -f "${modules[0]}" ] || { echo "package: $build does not install usr/lib/torvek/*.so" >&2; exit 1; }
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$game" "${modules[@]}"

doc="$tree/usr/share/doc/torvek"
mkdir -p "$doc" "$tree/DEBIAN"
cat "$root/platform/desktop/install/copyright" "$root/Resources/HoboStd-LICENSE.txt" >"$doc/copyright"
{
    echo "torvek ($version) unstable; urgency=medium"
    echo
    echo "  * Release $version."
    echo
    echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"
gzip -9n "$tree"/usr/share/man/man6/torvek.6
find "$tree" -type d -exec chmod 0755 {} +
find "$tree" -type f -exec chmod 0644 {} +
chmod 0755 "$game"
chmod 0644 "${modules[@]}"

# dpkg-shlibdeps reads the package's name from a debian/control of its own.
mkdir "$stage/debian"
printf 'Source: torvek\n\nPackage: torvek\nArchitecture: any\n' >"$stage/debian/control"
# Over the program and its modules: what they load when opened is as needed as what the program loads.
shlibdeps_args=(-e"tree/usr/games/torvek")
for m in "${modules[@]}"; do shlibdeps_args+=(-e"tree/${m#"$tree"/}"); done
depends=$(cd "$stage" && dpkg-shlibdeps -O "${shlibdeps_args[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

cat >"$tree/DEBIAN/control" <<CONTROL
Package: torvek
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$tree" | cut -f1)
Depends: $depends
Section: games
Priority: optional
Description: arcade maze game of bombs, bricks and enemies
 Steer a small character through a walled grid, lay bombs that burst in a
 cross, break brick walls, uncover a hidden power-up and a hidden door,
 defeat every enemy and step onto the door to reach the next level.
 .
 There are 100 levels, each with a countdown, a score and spare lives, and
 progress is saved between runs. It plays with the keyboard, a gamepad or
 the mouse.
CONTROL
(cd "$tree" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$tree/DEBIAN/md5sums"
chmod 0644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"

deb="$output/torvek_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null
echo "$deb"
