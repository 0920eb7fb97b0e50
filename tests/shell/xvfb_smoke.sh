# The real executable in a real window under Xvfb, driven only with xdotool and
# read only from screenshots: name entry, the board's palette, clicks landing on
# the right picture pixels at 2x, 1x, an odd size and fullscreen, and "Salir".
# Usage: bash xvfb_smoke.sh <executable> <build dir> <source dir>
set -euo pipefail
exe=$1
build_dir=$2
source_dir=$3

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
# shellcheck source=lib/xvfb.bash
source "$source_dir/tests/shell/lib/xvfb.bash"
XVFB_ARTIFACTS="$build_dir/test-artifacts/xvfb_smoke"

work=$(mktemp -d)
XVFB_EXTRA_CLEANUP="rm -rf '$work'"
cd "$work"

xvfb_start 1920x1080x24
xvfb_launch "$exe"
xvfb_find_window Cromadivinata

# 2x is the largest whole scale that fits 1920x1080 with room for a frame.
[[ $(xvfb_window_size) == "1280 960" ]] || xvfb_fail "window opened at $(xvfb_window_size), not 1280 960"
xvfb_viewport

# Title screen: the name prompt on row 21 (text rows are 16 pixels, from y 40).
xvfb_wait_picture_region_lit 300 16 0 360 "name prompt"
xdotool type --window "$XVFB_WINDOW" --delay 30 "Ana"
xdotool key --window "$XVFB_WINDOW" Return
xvfb_wait_picture_region_lit 300 16 0 392 "final prompt"
xdotool key --window "$XVFB_WINDOW" Return

# The board: each palette square in its exact palette colour, inside its white outline.
palette=(0000AA 00AA00 AA0000 AA00AA AA5500 FFFF55 FF55FF AAAAAA)
xvfb_wait_picture_pixel 575 25 "${palette[0]}" "the board's first palette square"
shot="$work/board.png"
xvfb_shot "$shot"
for c in 1 2 3 4 5 6 7 8; do
  top=$((1 + 60 * (c - 1)))
  for point in "575 $((top + 24))" "551 $((top + 1))" "599 $((top + 48))"; do
    # shellcheck disable=SC2086
    got=$(xvfb_picture_pixel "$shot" $point)
    [[ $got == "${palette[c - 1]}" ]] || xvfb_fail "palette square $c at ($point) is $got, not ${palette[c - 1]}"
  done
  got=$(xvfb_picture_pixel "$shot" 550 "$top")
  [[ $got == FFFFFF ]] || xvfb_fail "palette square $c outline is $got"
done
[[ $(xvfb_picture_pixel "$shot" 20 200) == 000000 ]] || xvfb_fail "the try area is not black"

# Each chosen colour is drawn as a peg of radius 23 at the next slot of row 1:
# centres x 40, 87, 134, 181, y 24. A click in the palette column counts at the
# picture pixel it maps to, whatever the window's size.
check_peg() {  # slot centre x, colour, where
  local x=$1 colour=$2 where=$3
  xvfb_wait_picture_pixel "$x" 24 "$colour" "peg at x $x ($where)"
  xvfb_shot "$shot"
  [[ $(xvfb_picture_pixel "$shot" $((x - 23)) 24) == FFFFFF ]] || xvfb_fail "peg at x $x has no outline ($where)"
  [[ $(xvfb_picture_pixel "$shot" $((x - 10)) 30) == "$colour" ]] || xvfb_fail "peg at x $x not filled ($where)"
}

# At 2x, near the square's inner corner: picture (551, 2) is the first pixel inside.
xvfb_click_picture 551 2
check_peg 40 0000AA "2x"

xvfb_resize 640 480
xvfb_viewport
xvfb_wait_picture_pixel 575 85 00AA00 "the board redrawn at 1x"
xvfb_click_picture 599 109  # palette 2, its last inner pixel
check_peg 87 00AA00 "1x"

# An odd size shows the picture at 1x, centred, with black bars.
xvfb_resize 1001 701
xvfb_viewport
xvfb_wait_picture_pixel 575 145 AA0000 "the board redrawn at 1001x701"
xvfb_shot "$shot"
[[ $(xvfb_pixel "$shot" 5 5) == 000000 ]] || xvfb_fail "the bars at 1001x701 are not black"
xvfb_click_picture 575 145  # palette 3
check_peg 134 AA0000 "1001x701"

# Fullscreen with Alt+Enter needs a window manager to grant it: a minimal one
# from here on. The window keeps its size when it is taken over.
xvfb_resize 1280 960
xvfb_start_window_manager
xdotool key --window "$XVFB_WINDOW" alt+Return
waited=0
while [[ $(xvfb_window_size) != "1920 1080" ]]; do
  ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "Alt+Enter did not make the window fullscreen: $(xvfb_window_size)"
  sleep 0.1
done
xvfb_viewport
xvfb_wait_picture_pixel 575 205 AA00AA "the board redrawn fullscreen"
xvfb_click_picture 575 205  # palette 4
check_peg 181 AA00AA "fullscreen"
xdotool key --window "$XVFB_WINDOW" alt+Return
waited=0
while [[ $(xvfb_window_size) != "1280 960" ]]; do
  ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "Alt+Enter did not leave fullscreen: $(xvfb_window_size)"
  sleep 0.1
done
xvfb_viewport
xvfb_wait_picture_pixel 181 24 AA00AA "the board back at 2x"

# "Salir" with four slots chosen (the try cannot be a win): a normal end.
xvfb_click_picture 514 445
xvfb_wait_exit
[[ $XVFB_EXIT_CODE == 0 ]] || { cat stdout.txt stderr.txt >&2; xvfb_fail "exit code $XVFB_EXIT_CODE, not 0"; }
echo "PASS: window, palette, clicks at 2x, 1x, 1001x701 and fullscreen, Salir"
