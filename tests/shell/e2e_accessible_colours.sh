# End to end, the accessible colours: started with --accessible the board's
# palette squares show the accessible colours, Alt+C in the window switches to
# the standard ones and back at once, and the game plays on to its usual end.
# Usage: bash e2e_accessible_colours.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

# The palette squares' colours, values 1 to 8, in each palette (read by name).
# shellcheck disable=SC2034
standard=(0000AA 00AA00 AA0000 AA00AA AA5500 FFFF55 FF55FF AAAAAA)
# shellcheck disable=SC2034
accessible=(0060DC 19DE7C FF1D1A 764578 AD353C BBFF64 FB98FE AAAAAA)

# Waits until every palette square shows its colour of the named palette.
expect_squares() {
  local -n colours=$1
  local c
  for c in 1 2 3 4 5 6 7 8; do
    xvfb_wait_picture_pixel 575 $((25 + 60 * (c - 1))) "${colours[c - 1]}" "palette square $c in the $1 colours"
  done
}

xvfb_start 1280x1024x24
E2E_GAME_DIR=$(mktemp -d "$E2E_WORK/run.XXXX")
cd "$E2E_GAME_DIR"
xvfb_launch "$exe" --accessible
xvfb_find_window Cromadivinata
w=$XVFB_WINDOW
xvfb_viewport
e2e_enter_name "Ana"
xdotool key --window "$w" Return
expect_squares accessible
xdotool key --window "$w" alt+c
expect_squares standard
e2e board "$w"
xdotool key --window "$w" alt+c
expect_squares accessible
e2e click "$w" 514 445  # the quit button
e2e_expect_exit 0
e2e_pass "the accessible colours by option and by Alt+C"
