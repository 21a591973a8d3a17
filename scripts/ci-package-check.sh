#!/bin/bash
# Builds the Debian package and checks it as a packager and a user would meet it.
#
# Makes the package with CPack from a configured and built build folder, checks its control
# fields and contents, runs lintian on it (an error or a warning fails), validates the menu entry
# (desktop-file-validate) and the AppStream data (appstreamcli validate --pedantic), runs the
# program unpacked in a folder of its own (the installation can be moved), then installs it with
# dpkg -i and, from /tmp and without a display, runs the installed program's file check and
# starts it as the menu entry does for a few seconds, ending it with SIGTERM. The package is
# purged again at the end unless it was installed before, and nothing of it may be left. Last,
# `cmake --install` into a folder of its own and the uninstall target leave that folder empty.
#
#   scripts/ci-package-check.sh [BUILD_DIR]
#
# Needs root, no display (the program runs on Qt's offscreen platform) and the packages dpkg-dev,
# file, desktop-file-utils, appstream and lintian.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

say() { echo "ci-package-check: $*" >&2; }
die() { say "FAIL: $*"; exit 1; }

[ "$(id -u)" = 0 ] || die "must run as root (dpkg -i)"
for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli lintian; do
    command -v "$tool" >/dev/null || die "$tool is missing"
done
[ -f "$build/CPackConfig.cmake" ] || die "$build is not a configured build folder"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
unset SOREL_TAROT_DATA_DIR
# An ordinary user's PATH on Debian, which holds /usr/games (root's does not).
user_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
work=$(mktemp -d /tmp/sorel-package-check.XXXXXX)
installed_before=no
dpkg-query -W -f '${Status}' sorel-tarot 2>/dev/null | grep -q 'install ok installed' && installed_before=yes
we_installed=no
program_pid=""
cleanup() {
    local status=$?
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    if [ "$we_installed" = yes ] && [ "$installed_before" = no ]; then
        dpkg --purge sorel-tarot >/dev/null || status=1
        for path in /usr/games/sorel-tarot /usr/share/sorel-tarot /usr/share/doc/sorel-tarot \
            /usr/share/applications/sorel-tarot.desktop /usr/share/man/man6/sorel-tarot.6.gz; do
            [ ! -e "$path" ] || { say "FAIL: $path is left after purging"; status=1; }
        done
    fi
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT

# The package.
say "building the package"
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; die "cpack failed"; }
debs=("$work"/out/sorel-tarot_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || die "cpack made no single sorel-tarot package"
deb=${debs[0]}
say "$(basename "$deb"), $(du -h "$deb" | cut -f1)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = sorel-tarot ] || die "package name is $(field Package)"
version=$(sed -n 's/^project(SorelTarot VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$(field Version)" = "$version" ] || die "version is $(field Version), not $version"
[ "$(field Section)" = games ] || die "section is $(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || die "maintainer '$(field Maintainer)' is not 'Name <address>'"
# No placeholder of a made-up domain: a field is left out rather than filled with one.
if dpkg-deb -f "$deb" | grep -Ei 'example\.(org|com|net)'; then die "the control fields hold a placeholder address"; fi
depends=$(field Depends)
say "Depends: $depends"
# Found by dpkg-shlibdeps, and added by hand for what is opened at run time.
for package in libc6 libqt6widgets6 libqt6svg6 libsdl2-mixer-2.0-0 libespeak-ng1 libflite1 \
    espeak-ng-data fonts-liberation fonts-dejavu-core libqt6sql6-sqlite libqt6charts6; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || die "Depends lacks $package"
done

dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
for path in /usr/games/sorel-tarot /usr/share/sorel-tarot/Card1.JPG /usr/share/sorel-tarot/Card78.JPG \
    /usr/share/sorel-tarot/Deck.png /usr/share/sorel-tarot/Siesta.mp3 \
    /usr/share/sorel-tarot/NORMAL01.cur /usr/share/sorel-tarot/chars/Corvina.acs \
    /usr/share/applications/sorel-tarot.desktop \
    /usr/share/icons/hicolor/48x48/apps/sorel-tarot.png \
    /usr/share/icons/hicolor/256x256/apps/sorel-tarot.png \
    /usr/share/icons/hicolor/scalable/apps/sorel-tarot.svg \
    /usr/share/man/man6/sorel-tarot.6.gz \
    /usr/share/doc/sorel-tarot/copyright /usr/share/doc/sorel-tarot/changelog.gz; do
    grep -qx "$path" "$work/contents" || die "the package lacks $path"
done
metainfo=$(grep -x '/usr/share/metainfo/.*\.metainfo\.xml' "$work/contents") ||
    die "the package has no AppStream data"
# Nothing of the build tree or the tests comes along.
if grep -E '/(tst_|bench_)|CMakeFiles' "$work/contents"; then die "the package holds build files"; fi

# What Debian asks of a package: lintian finds no error and no warning (informational notes are
# shown and pass).
lintian --fail-on error,warning --display-info --pedantic "$deb" || die "lintian"
say "lintian: no error, no warning"

# Unpacked anywhere, the program finds its files relative to itself.
dpkg-deb -x "$deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/sorel-tarot.desktop" ||
    die "desktop-file-validate"
# Errors and warnings fail; notes (the component id, under "invalid", is not a domain the
# validator knows) are shown and pass.
appstreamcli validate --pedantic --no-net "$work/unpacked$metainfo" || die "appstreamcli validate"
if grep -Ei 'example\.(org|com|net)' "$work/unpacked$metainfo"; then
    die "the AppStream data holds a placeholder address"
fi
(cd /tmp && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$work/unpacked/usr/games/sorel-tarot" --check-files >"$work/unpacked.txt" 2>&1) ||
    { cat "$work/unpacked.txt"; die "the unpacked program lacks files"; }
grep -qx "Runtime folder: $work/unpacked/usr/share/sorel-tarot" "$work/unpacked.txt" ||
    { head -1 "$work/unpacked.txt"; die "the unpacked program looked in the wrong folder"; }
say "unpacked: $(tail -1 "$work/unpacked.txt")"

# Installed.
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; die "dpkg -i"; }
we_installed=yes
[ "$(PATH=$user_path command -v sorel-tarot)" = /usr/games/sorel-tarot ] ||
    die "sorel-tarot is not on a user's PATH after installing"
[ "$(cd /tmp && /usr/games/sorel-tarot --version)" = "Sorel Tarot $version" ] || die "--version"
# The file check as a packager's script runs it: no display at all.
(cd /tmp && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/games/sorel-tarot --check-files) |
    tee "$work/installed.txt" || die "the installed program lacks files"
grep -qx "Runtime folder: /usr/share/sorel-tarot" "$work/installed.txt" ||
    die "the installed program looked in the wrong folder"

# Started as the menu entry starts it, from the home folder's stand-in: it stays up until told
# to end, and ends cleanly.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/sorel-tarot.desktop)
[ -n "$exec_line" ] || die "the menu entry has no Exec line"
(cd /tmp && PATH=$user_path exec $exec_line) >"$work/run.log" 2>&1 &
program_pid=$!
sleep 8
kill -0 "$program_pid" 2>/dev/null || { cat "$work/run.log"; die "the installed program ended by itself"; }
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ $status = 0 ] || { cat "$work/run.log"; die "the installed program ended with status $status on SIGTERM"; }
say "the installed program started from the menu entry's command and ended on SIGTERM"

# Installed with cmake --install, the program runs from there, and the uninstall target takes
# back every file: nothing is left in the prefix but empty standard folders.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; die "cmake --install"; }
(cd /tmp && env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/games/sorel-tarot" --check-files >"$work/prefix.txt" 2>&1) ||
    { cat "$work/prefix.txt"; die "the program installed with cmake --install lacks files"; }
grep -qx "Runtime folder: $prefix/share/sorel-tarot" "$work/prefix.txt" ||
    die "the program installed with cmake --install looked in the wrong folder"
cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log"; die "uninstall"; }
left=$(find "$prefix" -mindepth 1 -not -type d)
[ -z "$left" ] || die "the uninstall target left files behind: $left"
[ ! -e "$prefix/share/sorel-tarot" ] || die "the uninstall target left $prefix/share/sorel-tarot"
say "cmake --install and the uninstall target: nothing left behind"
say "package check passed"
