#!/usr/bin/env bash
# The Debian package as a player meets it: built from a separate installing build,
# installed into this machine with dpkg, the installed game started from its menu
# entry's command as an ordinary user under Xvfb, and removed again without a trace
# but the player's data.
# Usage: bash package_install.sh <executable> <build dir> <source dir>
# Needs root (it installs a package; CI runs on a throwaway machine); exits 77
# (skipped) when not root, when a tool is missing, or when the game is already
# installed here.
set -euo pipefail
build_dir=$2
source_dir=$3

skip() {
  echo "SKIP: $*"
  exit 77
}
[[ $(id -u) == 0 ]] || skip "installing a package needs root"
for tool in dpkg dpkg-deb dpkg-shlibdeps dpkg-architecture cpack readelf setpriv lintian Xvfb xdotool xwd convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
id nobody >/dev/null 2>&1 || skip "no user nobody to play as"
# The package is built from a release tree of its own, whatever the build under
# test: the suite of a sanitizer build leaves it to the release suite.
if grep -qE '^CMAKE_CXX_FLAGS:[A-Z]+=.*-fsanitize=' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  skip "the package is tested by the suite of a release build"
fi
# One package test at a time on this machine: two would install and purge the
# same package under each other.
if [[ -d /run/lock && -w /run/lock ]]; then
  exec 9>/run/lock/cromadivinata-package-test.lock
  flock -w 1800 9 || skip "another package test holds the lock"
fi
package_status() { dpkg-query -W -f='${db:Status-Status}' cromadivinata 2>/dev/null || true; }
if [[ ! $(package_status) =~ ^(not-installed)?$ ]]; then
  skip "the cromadivinata package is on this machine already ($(package_status))"
fi
[[ ! -e /usr/games/cromadivinata ]] || skip "/usr/games/cromadivinata exists and would be overwritten"

# shellcheck source=lib/xvfb.bash
source "$source_dir/tests/shell/lib/xvfb.bash"
XVFB_ARTIFACTS="$build_dir/test-artifacts/package_install"

# shellcheck source=lib/jobs.bash
source "$source_dir/tests/shell/lib/jobs.bash"

work=$(mktemp -d)
chmod 755 "$work"
# Whatever happens, the machine is left without the package.
XVFB_EXTRA_CLEANUP="dpkg -P cromadivinata >/dev/null 2>&1 || true; rm -rf '$work'"
trap xvfb_cleanup EXIT

# --- Build the package ---------------------------------------------------------------

echo "building the package (release, installing build, $(nested_build_jobs) jobs)"
cmake -S "$source_dir" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCROMADIVINATA_INSTALLING=ON \
  -DCMAKE_INSTALL_PREFIX=/usr -DCROMADIVINATA_TESTS=OFF -DCROMADIVINATA_BENCHMARKS=OFF \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; xvfb_fail "configure failed"; }
cmake --build "$work/build" -j "$(nested_build_jobs)" >"$work/build.log" 2>&1 ||
  { tail -n 50 "$work/build.log"; xvfb_fail "build failed"; }
(cd "$work/build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; xvfb_fail "cpack failed"; }
debs=("$work"/build/cromadivinata_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || xvfb_fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}
# The source it was built from lies beside it, named by the package's copyright,
# and the package names no web page of its own unless the build is given one.
version=$(sed -n 's/^project(cromadivinata VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
source_archive=$work/build/cromadivinata-$version-source.tar.gz
[[ -s $source_archive ]] || xvfb_fail "no source archive beside the package: $(ls "$work/build")"
tar -tzf "$source_archive" >"$work/source-files.txt" || xvfb_fail "$source_archive is not a readable archive"
for path in CMakeLists.txt main.cpp packaging/copyright tests/shell/package_install.sh; do
  grep -qx "cromadivinata-$version/$path" "$work/source-files.txt" || xvfb_fail "the source archive lacks $path"
done
if grep -qE '^cromadivinata-[^/]*/build/' "$work/source-files.txt"; then xvfb_fail "the source archive holds a build"; fi
if [[ -n $(dpkg-deb -f "$deb" Homepage) ]]; then
  xvfb_fail "the package names the web page $(dpkg-deb -f "$deb" Homepage), which the build was not given"
fi

# --- What the package holds and needs --------------------------------------------------

dpkg-deb -x "$deb" "$work/contents"
app_id=io.github.cromadivinata.Cromadivinata
for path in usr/games/cromadivinata usr/games/cromadivinata-launcher \
  usr/share/cromadivinata/EGAVGA.BGI usr/share/cromadivinata/TRIP.CHR usr/share/cromadivinata/SANS.CHR \
  usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
  usr/share/icons/hicolor/16x16/apps/cromadivinata.png usr/share/icons/hicolor/256x256/apps/cromadivinata.png \
  usr/share/icons/hicolor/scalable/apps/cromadivinata.svg \
  usr/share/man/man6/cromadivinata.6.gz usr/share/man/es/man6/cromadivinata.6.gz \
  usr/share/doc/cromadivinata/copyright usr/share/doc/cromadivinata/changelog.gz \
  usr/share/doc/cromadivinata/hershey-fonts.copyright \
  usr/share/doc/cromadivinata/console-data.copyright; do
  [[ -f $work/contents/$path ]] || xvfb_fail "the package lacks /$path"
done
copyright=$work/contents/usr/share/doc/cromadivinata/copyright
grep -qx "Source: ${source_archive##*/}, .*" "$copyright" ||
  xvfb_fail "the copyright file does not name the source archive: $(grep -m1 '^Source:' "$copyright")"
# The copyright format's own address aside.
if grep -v '^Format: ' "$copyright" | grep -E '[a-z]+://'; then xvfb_fail "the copyright file names a web address"; fi
if grep -E '[a-z]+://' "$work/contents/usr/share/metainfo/$app_id.metainfo.xml"; then
  xvfb_fail "the software-centre entry names a web address"
fi
grep -q "/usr/share/cromadivinata/" "$work/contents/usr/games/cromadivinata" ||
  xvfb_fail "the packaged game does not look for its driver files in /usr/share/cromadivinata/"
if grep -q "$work/build" "$work/contents/usr/games/cromadivinata"; then
  xvfb_fail "the packaged game still names its build tree"
fi

# Debian's checks: no error (lintian's exit code), the warnings shown. Run as
# nobody, as lintian asks not to be run as root, from a folder nobody may enter.
lintian_out=$(cd "$work" && setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups \
  env -i HOME="$work" PATH=/usr/bin:/bin lintian --fail-on error "$deb" 2>&1) ||
  { echo "$lintian_out"; xvfb_fail "lintian finds errors in the package"; }
[[ -z $lintian_out ]] || echo "lintian: $lintian_out"
changelog_version=$(gzip -dc "$work/contents/usr/share/doc/cromadivinata/changelog.gz" | sed -n '1s/^cromadivinata (\([^)]*\)).*/\1/p')
[[ $changelog_version == "$(dpkg-deb -f "$deb" Version)" ]] ||
  xvfb_fail "the changelog's version \"$changelog_version\" is not the package's"
[[ $(dpkg-deb -f "$deb" Maintainer) =~ ^[^\<\>]+\ \<[^@\ ]+@[^@\ ]+\>$ ]] ||
  xvfb_fail "the Maintainer field has no address: $(dpkg-deb -f "$deb" Maintainer)"

# Depends must be exactly the packages of the libraries the game links: the SDL2
# library among them, nothing of the build (no -dev package, no compiler).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
declared=$(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | grep -v '^$' | sort -u)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
linked=$(readelf -d "$work/contents/usr/games/cromadivinata" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' |
  while read -r lib; do
    { dpkg -S "*/$multiarch/$lib" 2>/dev/null || echo "(no package has $lib)"; } | sed 's/:.*//' | sort -u
  done | sort -u)
[[ $declared == "$linked" ]] ||
  xvfb_fail "Depends lists ${declared//$'\n'/ }, but the game links the libraries of ${linked//$'\n'/ }"
grep -qx libsdl2-2.0-0 <<<"$declared" || xvfb_fail "Depends lacks libsdl2-2.0-0"
if grep -E -- '-dev$|^(gcc|g\+\+|cmake|clang)' <<<"$declared"; then xvfb_fail "a build dependency is listed"; fi

# --- Install and play from the menu ------------------------------------------------------

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; xvfb_fail "dpkg -i failed"; }
dpkg -L cromadivinata >"$work/installed.txt"

desktop=/usr/share/applications/$app_id.desktop
# The entry's own command, then its action's: the same launcher, in the accessible colours.
command=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$desktop")
[[ $command == /usr/games/cromadivinata-launcher ]] || xvfb_fail "the menu entry runs \"$command\""
action=$(sed -n '/^\[Desktop Action accessible\]/,/^\[/s/^Exec=//p' "$desktop")
[[ $action == "$command --accessible" ]] || xvfb_fail "the menu action runs \"$action\""
[[ -x $command ]] || xvfb_fail "the menu entry's command $command is not installed"
if command -v desktop-file-validate >/dev/null; then
  if ! out=$(desktop-file-validate "$desktop" 2>&1) || [[ -n $out ]]; then xvfb_fail "installed menu entry: $out"; fi
fi

# The player: nobody, with a home of its own and no XDG_DATA_HOME, started from a
# folder it may write to, so that a lista.dat that missed the launcher's folder shows.
home=$work/home
start=$work/start
mkdir "$home" "$start"
chown nobody: "$home" "$start"
folder=$home/.local/share/cromadivinata
play() {
  xvfb_launch setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups \
    env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" "${1:-$command}"
}

cd "$start"
xvfb_start 1920x1080x24

# First run: Enter at the name prompt and at the final prompt, the board, "Salir".
play
xvfb_find_window Cromadivinata
xvfb_viewport
xvfb_wait_picture_region_lit 300 16 0 360 "name prompt"
xdotool key --window "$XVFB_WINDOW" Return
xvfb_wait_picture_region_lit 300 16 0 392 "final prompt"
xdotool key --window "$XVFB_WINDOW" Return
palette=(0000AA 00AA00 AA0000 AA00AA AA5500 FFFF55 FF55FF AAAAAA)
xvfb_wait_picture_pixel 575 25 "${palette[0]}" "the board's first palette square"
xvfb_shot "$work/board.png"
for c in 1 2 3 4 5 6 7 8; do
  got=$(xvfb_picture_pixel "$work/board.png" 575 $((25 + 60 * (c - 1))))
  [[ $got == "${palette[c - 1]}" ]] || xvfb_fail "palette square $c is $got, not ${palette[c - 1]}"
done
[[ $(xvfb_picture_pixel "$work/board.png" 489 421) == FFFFFF ]] || xvfb_fail "no outline of the quit button"

# The launcher made the player's folder, private, and started the game in it.
[[ -d $folder ]] || xvfb_fail "the launcher did not create $folder"
[[ $(stat -c '%U %a' "$folder") == "nobody 700" ]] || xvfb_fail "$folder is $(stat -c '%U %a' "$folder")"
[[ $(readlink "/proc/$XVFB_GAME_PID/cwd") == "$folder" ]] ||
  xvfb_fail "the game runs in $(readlink "/proc/$XVFB_GAME_PID/cwd"), not $folder"

xvfb_click_picture 514 445
xvfb_wait_exit
[[ $XVFB_EXIT_CODE == 0 ]] || { cat stdout.txt stderr.txt >&2; xvfb_fail "Salir: exit code $XVFB_EXIT_CODE"; }

# From the title screen, G for the best players, which creates an empty
# lista.dat where the game keeps its list; then S.
show_list_and_leave() {
  xvfb_find_window Cromadivinata
  xvfb_viewport
  xvfb_wait_picture_region_lit 300 16 0 360 "name prompt"
  xdotool key --window "$XVFB_WINDOW" Return
  xvfb_wait_picture_region_lit 300 16 0 392 "final prompt"
  xdotool key --window "$XVFB_WINDOW" g
  # The list's first entry, "1.-" at column 30 of row 4: a row the title screen leaves empty.
  xvfb_wait_picture_region_lit 24 16 232 88 "the best-players list"
  # Typed through the X test extension to the window under the pointer: a key sent to
  # the window itself fails when the window is gone before its release is sent.
  xdotool mousemove --sync --window "$XVFB_WINDOW" 10 10
  xdotool key s
  xvfb_wait_exit
  [[ $XVFB_EXIT_CODE == 0 ]] || { cat stdout.txt stderr.txt >&2; xvfb_fail "S on the list: exit code $XVFB_EXIT_CODE"; }
}
empty_list_of_nobody() {
  [[ -f $1/lista.dat ]] || xvfb_fail "no lista.dat in $1 after the list was shown"
  [[ $(stat -c '%U %s' "$1/lista.dat") == "nobody 0" ]] ||
    xvfb_fail "lista.dat is $(stat -c '%U %s' "$1/lista.dat"), not an empty file of nobody's"
}

# Second run, from the menu again: the list is in the player's folder.
play
show_list_and_leave
empty_list_of_nobody "$folder"
[[ ! -e $start/lista.dat ]] || xvfb_fail "lista.dat was written where the launcher was started"

# Third run, the game typed in a terminal: the list is in the folder it is
# started in, as the game always kept it.
rm "$folder/lista.dat"
play "$(dirname "$command")/cromadivinata"
show_list_and_leave
empty_list_of_nobody "$start"
[[ ! -e $folder/lista.dat ]] || xvfb_fail "the game typed in a terminal wrote the player's folder's list"
touch "$folder/lista.dat"
chown nobody: "$folder/lista.dat"
[[ -z $(find "$home" -maxdepth 1 -type f) ]] || xvfb_fail "files in the home folder's top level: $(ls -A "$home")"

# --- Remove and purge ----------------------------------------------------------------------

dpkg -r cromadivinata >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; xvfb_fail "dpkg -r failed"; }
dpkg -P cromadivinata >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; xvfb_fail "dpkg -P failed"; }
[[ $(package_status) =~ ^(not-installed)?$ ]] || xvfb_fail "after purge the package is $(package_status)"
left=()
while read -r path; do
  [[ -d $path ]] && continue  # shared folders such as /usr/share/man stay
  [[ -e $path || -L $path ]] && left+=("$path")
done <"$work/installed.txt"
for dir in /usr/share/cromadivinata /usr/share/doc/cromadivinata; do
  [[ -e $dir ]] && left+=("$dir")
done
((${#left[@]} == 0)) || xvfb_fail "left behind after purge: ${left[*]}"
[[ -f $folder/lista.dat ]] || xvfb_fail "the player's lista.dat went with the package"

echo "PASS: package built, installed, played as nobody, lista.dat in $folder from the menu and in $start from a terminal, removed cleanly"
