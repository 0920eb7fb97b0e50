# End to end, displays of depth 8, 15, 16, 24 and 30: the board is drawn pixel
# for pixel as the golden picture wherever the window can be drawn into (some
# depths only through a renderer), within what the depth's colour channels can
# hold; where it cannot be drawn at all, the run says so on standard error and
# ends through the graphics error path (exit code 2) once the title screen is
# passed, instead of running blind.
# Usage: bash e2e_display_depths.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"
golden="$source_dir/tests/golden/board_start.png"
undrawable="the window cannot be drawn into"

# Largest error of one colour channel after the trip through the display and
# back through its colour map: 5 or 6 bits a channel keep a VGA level only to
# within a few steps (up to 8 seen), far from the 85 between two levels.
tolerance_at() {
  case $1 in
    15 | 16) echo 12 ;;
    *) echo 0 ;;
  esac
}

# Waits until the title screen is lit or the game has said that it cannot draw;
# sets shown to "drawn" or "refused", and w (XVFB_WINDOW) to the game's window
# as it then stands. Trying a renderer makes the window anew under another id,
# so the window found at the start may be gone by now: it is looked up again
# at every poll, and once more after the refusal, which comes after the last try.
wait_title_or_refusal() {
  local waited=0 shot="$E2E_GAME_DIR/title.png"
  shown=
  while true; do
    if grep -q "$undrawable" "$E2E_GAME_DIR/stderr.txt"; then
      shown=refused
      xvfb_find_window Cromadivinata
      w=$XVFB_WINDOW
      return
    fi
    xvfb_find_window Cromadivinata
    w=$XVFB_WINDOW
    if xvfb_shot "$shot" 2>/dev/null && [[ $(xvfb_region_max "$shot" 640 480 0 0) != 0 ]]; then
      shown=drawn
      return
    fi
    kill -0 "$XVFB_GAME_PID" 2>/dev/null || xvfb_fail "the game ended on its title screen"
    ((waited++ < XVFB_TIMEOUT_S * 5)) || xvfb_fail "neither a title screen nor a refusal to draw"
    sleep 0.2
  done
}

check_depth() {
  local depth=$1
  E2E_WORK="$E2E_WORK/depth-$depth"
  mkdir "$E2E_WORK"
  # shellcheck disable=SC2034 # read by xvfb_cleanup
  XVFB_EXTRA_CLEANUP="rm -rf '$E2E_WORK'"
  xvfb_start "1280x1024x$depth"
  e2e_start_game
  local w
  wait_title_or_refusal
  if [[ $shown == refused ]]; then
    # Nothing can be seen: the keys of the title screen go in blind.
    ((depth == 8)) || xvfb_fail "depth $depth: $(cat "$E2E_GAME_DIR/stderr.txt")"
    xdotool type --window "$w" --delay 40 "Ana"
    e2e_last_keys Return Return
    e2e_expect_exit 2
    echo "depth $depth: no way to draw, the graphics error path: $(cat "$E2E_GAME_DIR/stderr.txt")"
    return
  fi
  e2e_enter_name "Ana"
  xdotool key --window "$w" Return
  e2e golden "$w" "$golden" "$(tolerance_at "$depth")"
  e2e click "$w" 514 445  # the quit button
  e2e_expect_exit 0
  echo "depth $depth: the board as the golden picture"
}

trap 'rm -rf "$E2E_WORK"' EXIT
for depth in 8 15 16 24 30; do
  # Each depth in a shell of its own, so that its Xvfb ends with it.
  (check_depth "$depth") || xvfb_fail "depth $depth"
done
e2e_pass "every depth drawn right or refused clearly"
