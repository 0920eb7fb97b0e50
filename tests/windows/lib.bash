# The opening of the Windows suite's scripts (tests/windows/*.sh), which
# scripts/test-windows runs with <windows build dir> <source dir> <zip> <installer>
# on its own display and Wine session. Sourced, not run. A script starts with:
#   set -euo pipefail
#   # shellcheck source=lib.bash
#   source "$2/tests/windows/lib.bash"
#   windows_init "$@"

# shellcheck source=../shell/lib/e2e.bash
source "${BASH_SOURCE[0]%/*}/../shell/lib/e2e.bash"
# shellcheck source=wine.bash
source "${BASH_SOURCE[0]%/*}/wine.bash"

# Takes the script's arguments as build_dir, source_dir, zip and installer,
# prepares the end-to-end helpers' work directory (the game is started by the
# script), and skips (exit 77) outside the suite's session.
windows_init() {
  # shellcheck disable=SC2034 # for the scripts that source this
  zip=$3 installer=$4
  e2e_init wine "$1" "$2"
  [[ -n ${WINEPREFIX:-} && -n ${DISPLAY:-} ]] || { echo "SKIP: run from scripts/test-windows"; exit 77; }
  trap xvfb_cleanup EXIT
  # Under Wine, keys sent to a window by name lose Shift.
  E2E_KEYS_TO_FOCUS=1
}

# windows_launch_game [ENV SETTINGS...] -- [GAME ARGUMENTS...]: starts the game
# of the current folder under Wine, with the settings in its environment,
# retrying once when Wine's own start-up fails at once, and finds its window:
# w, as XVFB_WINDOW.
windows_launch_game() {
  local settings=() attempt
  while (($#)) && [[ $1 != -- ]]; do
    settings+=("$1")
    shift
  done
  (($#)) || xvfb_fail "windows_launch_game: no -- before the game's arguments"
  shift
  for attempt in 1 2; do
    xvfb_launch env "${settings[@]}" wine ./cromadivinata.exe "$@"
    sleep 1
    if ! kill -0 "$XVFB_GAME_PID" 2>/dev/null && wine_start_failed stderr.txt; then
      echo "wine: start-up failed ($(head -n1 stderr.txt)); attempt $attempt" >&2
      continue
    fi
    break
  done
  xvfb_find_window Cromadivinata
  # shellcheck disable=SC2034 # for the scripts that source this
  w=$XVFB_WINDOW
}

# Checks the screenshot $1 of a message box: text drawn in it (pixels off its
# ground, right of the icon and above the button row) and a button (the top
# and bottom edges of a rectangle, 40 to 200 pixels wide and 15 to 50 apart,
# in its lower half). A box left blank or black has neither. $2 names the box.
windows_expect_box() {
  local size problem
  size=$(identify -format '%w %h' "$1")
  problem=$(convert "$1" -depth 8 rgb:- | python3 -c '
import collections, sys
width, height = map(int, sys.argv[1].split())
data = sys.stdin.buffer.read()
pixels = [data[i:i + 3] for i in range(0, len(data), 3)]
at = lambda x, y: pixels[y * width + x]
ground = collections.Counter(pixels).most_common(1)[0][0]
text = sum(at(x, y) != ground for y in range(max(height - 45, 0)) for x in range(60, width))
edges = set()
for y in range(height // 2, height):
    x = 0
    while x < width:
        end = x
        while end < width and at(end, y) == at(x, y):
            end += 1
        if at(x, y) != ground and 40 <= end - x <= 200:
            edges.add((y, x, end))
        x = end
button = any(a[1:] == b[1:] and 15 <= b[0] - a[0] <= 50 for a in edges for b in edges)
problems = [] if text >= 300 else [f"only {text} pixels of text"]
print("; ".join(problems + ([] if button else ["no button"])))
' "$size")
  [[ -z $problem ]] || xvfb_fail "$2: $problem ($1)"
}

# Waits for the message box "Cromadivinata: error" of the run, screenshots it
# into $1, checks it (windows_expect_box) and closes it with its button's key.
windows_check_error_box() {
  XVFB_WINDOW=
  xvfb_find_window "Cromadivinata: error"
  xvfb_shot "$1"
  windows_expect_box "$1" "the message box"
  xdotool windowfocus --sync "$XVFB_WINDOW"
  xdotool key Return
}
