#!/bin/bash
# Checks the desktop files of a build before anything is installed: the menu entry
# and the software-centre entry pass their validators, the manual pages format
# without warnings, the icons show the board's pegs, and the launcher starts the
# game for the player's data folder, as a menu's run.
#
#   check_desktop_files.sh <build dir>/packaging <source>/packaging/cromadivinata-launcher.in
#
# Exits 77 (skipped) when a validator is missing.

set -euo pipefail

pkg_dir=$1
launcher_in=$2
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli groff convert gzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

# Menu entry and software-centre entry.
desktop=$(ls "$pkg_dir"/*.desktop)
metainfo=$(ls "$pkg_dir"/*.metainfo.xml)
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate $desktop: $out"
fi
if ! out=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1); then
  fail "appstreamcli validate $metainfo: $out"
fi
grep -q '^Categories=Game;LogicGame;$' "$desktop" || fail "menu categories"
grep -q '^Comment\[es\]=' "$desktop" || fail "no Spanish comment"
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$(basename "$desktop")" = "$id.desktop" ] || fail "desktop file name is not the component id $id"

# Nothing left unconfigured. The manual pages are searched as text: compressed
# bytes can hold any pattern, and a placeholder would be hidden in them.
placeholder='@[A-Z_]*@'
if grep -l "$placeholder" "$pkg_dir"/*.desktop "$pkg_dir"/*.xml "$pkg_dir"/cromadivinata-launcher; then
  fail "unsubstituted placeholders in the files above"
fi
while IFS= read -r -d '' page; do
  case $page in
  *.gz) text=$(gzip -dc "$page") || fail "$page is not a readable gzip file" ;;
  *) text=$(cat "$page") ;;
  esac
  if grep -q "$placeholder" <<<"$text"; then fail "unsubstituted placeholders in $page"; fi
done < <(find "$pkg_dir/man" -type f -print0)

# Manual pages: no formatting warnings, and every section a reader looks for.
for page in "$pkg_dir"/man/man6/cromadivinata.6 "$pkg_dir"/man/es/man6/cromadivinata.6; do
  out=$(LC_ALL=C.UTF-8 groff -K utf-8 -man -Tutf8 -ww -z "$page" 2>&1) || true
  [ -z "$out" ] || fail "groff warnings in $page: $out"
done
for section in NAME SYNOPSIS DESCRIPTION "HOW TO PLAY" KEYS FILES "EXIT STATUS"; do
  grep -q "^\.SH $section\$" "$pkg_dir"/man/man6/cromadivinata.6 || fail "English page lacks $section"
done
for section in NOMBRE SINOPSIS "CÓMO SE JUEGA" TECLAS ARCHIVOS "CÓDIGOS DE SALIDA"; do
  grep -q "^\.SH $section\$" "$pkg_dir"/man/es/man6/cromadivinata.6 || fail "Spanish page lacks $section"
done
for page in "$pkg_dir"/man/man6/cromadivinata.6 "$pkg_dir"/man/es/man6/cromadivinata.6; do
  for code in 0 1 2 3 5 100 101 255; do
    grep -q "^\.B $code\$" "$page" || fail "$page does not explain exit status $code"
  done
done

# Icons: each at its size, with the board's peg colours at the pegs' centres.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }
for size in 16 32 48 64 128 256; do
  icon=$pkg_dir/icons/cromadivinata-$size.png
  [ "$(convert "$icon" -format '%wx%h' info: 2>/dev/null)" = "${size}x$size" ] ||
    fail "$icon is not ${size}x$size"
done
[ -s "$pkg_dir/icons/cromadivinata.svg" ] || fail "no scalable icon"
# size, then x y expected-colour for the pegs: red, yellow, blue on the first row,
# green on the second; the four-peg crop at 16 and 32, the nine-peg one above.
check_pegs() {
  local icon=$pkg_dir/icons/cromadivinata-$1.png
  shift
  while [ $# -gt 0 ]; do
    local got
    got=$(pixel "$icon" "$1" "$2")
    [ "$got" = "$3" ] || fail "$icon at ($1, $2): $got, expected $3"
    shift 3
  done
}
check_pegs 16 4 4 AA0000 12 4 FFFF55 4 12 00AA00 15 15 000000
check_pegs 48 8 8 AA0000 24 8 FFFF55 40 8 0000AA 8 24 00AA00 40 40 AA0000
check_pegs 256 44 43 AA0000 128 43 FFFF55 211 43 0000AA 44 126 00AA00 128 126 FF55FF

# The launcher, with a stand-in for the game that reports what it was given.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\necho "$*"\nexit 7\n' >"$work/game"
chmod +x "$work/game"
sed "s|@CROMADIVINATA_GAME_PATH@|$work/game|" "$launcher_in" >"$work/launcher"

status=0
given=$(sh "$work/launcher") || status=$?
[ "$status" = 7 ] || fail "launcher: the game's exit status 7 came back as $status"
# The player's folder (the game makes and enters it) and the message box for an error end.
[ "$given" = "--player-folder --menu" ] || fail "launcher started the game with \"$given\""

if [ "$failures" -gt 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "desktop files: all checks passed"
