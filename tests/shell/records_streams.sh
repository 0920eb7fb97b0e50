# The real executable started with standard input, output and error closed:
# it fills them with the null device before anything else, so that the run's
# report can never land in "lista.dat". Under Xvfb, a run whose best-players
# screen meets a cut file ends with code 100 and leaves the file as it was.
# Usage: bash records_streams.sh <executable> <build dir> <source dir>
set -euo pipefail
exe=$(realpath "$1")
source_dir=$(realpath "$3")
work=$(mktemp -d)
cleanup_work() { rm -rf "$work"; }
trap cleanup_work EXIT
cd "$work"

if command -v strace >/dev/null; then
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 strace -qq -e trace=openat -o "$work/trace" "$exe" 0<&- 1>&- 2>&- || true
  for expected in 'O_RDONLY) = 0' 'O_WRONLY) = 1' 'O_WRONLY) = 2'; do
    grep -q "openat(AT_FDCWD, \"/dev/null\", $expected" "$work/trace" || {
      echo "FAIL: no /dev/null opened as $expected"
      cat "$work/trace"
      exit 1
    }
  done
  rm "$work/trace"
  echo "closed descriptors 0, 1, 2 are opened on /dev/null"
else
  echo "strace is not installed: descriptor check skipped"
fi

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: Xvfb or xdotool is not installed"
  exit 0
fi
# shellcheck source=lib/xvfb.bash
source "$source_dir/tests/shell/lib/xvfb.bash"
XVFB_EXTRA_CLEANUP="rm -rf '$work'"
xvfb_start 1280x1024x24

# 2000 bytes: the list's read of position 7 finds 180 bytes and ends the run with 100.
head -c 2000 /dev/urandom >lista.dat
cp lista.dat expected.dat
"$exe" 0<&- 1>&- 2>&- &
XVFB_GAME_PID=$!
xvfb_find_window Cromadivinata
xvfb_viewport
# The title screen: the name prompt on row 21, then the last prompt on row 23.
xvfb_wait_picture_region_lit 300 16 0 360 "name prompt"
xdotool type --window "$XVFB_WINDOW" --delay 30 "Ana"
xdotool key --window "$XVFB_WINDOW" Return
xvfb_wait_picture_region_lit 300 16 0 392 "final prompt"
# The run ends on the key's press: its release may find the window gone.
xdotool key --window "$XVFB_WINDOW" g 2>/dev/null || true
xvfb_wait_exit
[[ $XVFB_EXIT_CODE == 100 ]] || xvfb_fail "the run ended with $XVFB_EXIT_CODE, not 100"
cmp lista.dat expected.dat || xvfb_fail "lista.dat changed"
left=(*)
[[ ${left[*]} == 'expected.dat lista.dat' ]] || xvfb_fail "stray files: ${left[*]}"
echo "with closed streams a cut file ends the run with 100 and stays as it was"
