# End to end, the window at 2x, 1x, an odd size and fullscreen (with and without
# a window manager to grant it): clicks on the
# last pixel inside each box choose it, clicks on its outline, in the gaps and
# in the black bars around the picture choose nothing, on the board and in the
# loss dialog; the picture stays whole-scaled and centred.
# Usage: bash e2e_window_sizes.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"
command -v evilwm >/dev/null || { echo "SKIP: evilwm is not installed"; exit 77; }

e2e_start_game
e2e_enter_name "Ana"
xdotool key --window "$w" Return
e2e board "$w"
# The least size the player can shrink the window to, a quarter of the picture
# each way: set once the first frame is shown, off the start-up's path.
if command -v xprop >/dev/null; then
  xprop -id "$w" WM_NORMAL_HINTS | grep -q "minimum size: 160 by 120" ||
    xvfb_fail "the window has no least size of 160x120"
fi

# Clicks at window pixel (x, y), for the black bars outside the picture.
click_window() {
  xdotool mousemove --window "$w" "$1" "$2" click 1
}

# One try, 1 8 0 0 3, each value chosen by a click on the box's first or last
# inner pixel, after clicks that must choose nothing. A click that wrongly
# counted would shift the row, which read-try then sees.
boundary_try() {
  local attempt=$1 size
  size=$(xvfb_window_size)
  # Palette 1: left and top outline, then its first inner pixel. Palette 8:
  # right outline, the gap above it, its bottom outline, its last inner pixel.
  # "Vacio": left and right outline, the gap between the columns, its first
  # inner pixel; its bottom outline, the gap between the buttons, its last
  # inner pixel. Then the gap between palette 1 and 2.
  e2e clicks "$w" 550,25 575,1 551,2 \
    600,445 575,415 575,470 599,469 \
    489,25 539,25 545,25 490,2 \
    514,50 514,200 538,49 \
    575,55
  xvfb_viewport
  if ((XVFB_VIEW_X > 0)); then
    # The bars count at the picture's nearest edge, where no box reaches.
    click_window $((XVFB_VIEW_X / 2)) $((XVFB_VIEW_Y + 25 * XVFB_VIEW_H / 480))
    click_window $((XVFB_VIEW_X + XVFB_VIEW_W + XVFB_VIEW_X / 2)) $((XVFB_VIEW_Y + 25 * XVFB_VIEW_H / 480))
  fi
  if ((XVFB_VIEW_Y > 0)); then
    click_window $((XVFB_VIEW_X + 514 * XVFB_VIEW_W / 640)) $((XVFB_VIEW_Y / 2))
  fi
  e2e click "$w" 575 145  # palette 3, middle
  result=$(e2e read-try "$w" "$attempt" 18003)
  [[ $result != win ]] || xvfb_fail "try $attempt at $size was the hidden code itself (one chance in 59049): run again"
  [[ $result != loss ]] || xvfb_fail "a loss dialog after try $attempt"
  echo "try $attempt at $size: $result"
}

# Waits until the window has the size "W H".
await_size() {
  local waited=0
  while [[ $(xvfb_window_size) != "$1" ]]; do
    ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "the window is $(xvfb_window_size), not $1"
    sleep 0.1
  done
}

# 2x: the size the window opened at on this screen.
await_size "1280 960"
boundary_try 1

xvfb_resize 640 480
e2e board "$w" 1
boundary_try 2

xvfb_resize 1000 700
e2e board "$w" 2
e2e bars "$w"
boundary_try 3

# Fullscreen needs a window manager to grant it; without one, Alt+Enter's
# request is left unanswered and the window keeps its size, the whole picture
# still fitted to it, and Alt+Enter again leaves it so.
xdotool key --window "$w" alt+Return
sleep 0.5
[[ $(xvfb_window_size) == "1000 700" ]] || xvfb_fail "without a window manager the window became $(xvfb_window_size)"
e2e board "$w" 3
e2e bars "$w"
xdotool key --window "$w" alt+Return
sleep 0.5
e2e board "$w" 3
xvfb_start_window_manager
xdotool key --window "$w" alt+Return
await_size "1920 1080"
e2e board "$w" 3
e2e bars "$w"
boundary_try 4
xdotool key --window "$w" alt+Return
waited=0
while [[ $(xvfb_window_size) == "1920 1080" ]]; do
  ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "Alt+Enter did not leave fullscreen"
  sleep 0.1
done

# The rest of the game at an odd size again, up to the loss dialog.
xvfb_resize 1001 701
e2e board "$w" 4
e2e bars "$w"
for attempt in 5 6 7 8 9; do
  [[ $(e2e try "$w" "$attempt" 18003) =~ ^[0-5]\ [0-5]$ ]] || xvfb_fail "try $attempt did not score"
done
[[ $(e2e try "$w" 10 18003) == loss ]] || xvfb_fail "no loss dialog after ten tries"

# In the dialog: outlines, gaps and labels choose nothing (a wrong "Salir" would
# end the run, a wrong "Mejores" show the list); the play-again box's last
# inner pixel plays again.
e2e clicks "$w" 420,265 470,265 345,265 295,265 320,240 320,290 257,265 320,310 170,265 220,265 219,289
e2e board "$w"

# The board's "Salir": its outline does nothing (the next click still draws a
# peg), its first inner pixel ends the run.
e2e clicks "$w" 489,445 539,445 551,2
e2e wait-peg "$w" 1 1 1
e2e board "$w" 1
e2e click "$w" 490 422
e2e_expect_exit 0
[[ ! -e lista.dat ]] || xvfb_fail "a game without a win created lista.dat"
e2e_pass "boxes at 2x, 1x, 1000x700, fullscreen and 1001x701, on the board and in the dialog"
