# End to end, how a run that ends with an error reports it: from a terminal
# whose standard output is a closed pipe, a cut "lista.dat" still ends the run
# with 100 (not SIGPIPE's death); started as the menu starts it (--menu), the
# report also shows in a message box, which holds the run until it is closed,
# and the exit code stays 100; the box explains the error under the report and
# names the file, its lines wrapped to fit a screen however long the path; a
# SIGTERM while the box is up ends the run at once with that code.
# Usage: bash e2e_error_reports.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

xvfb_start 1920x1080x24
# The box is drawn with the X server's core fonts.
if [[ -z $(xlsfonts -fn '-*-*-medium-r-normal--*-120-*' 2>/dev/null) ]]; then
  echo "SKIP: the X server has no core fonts for a message box (xfonts-base)"
  exit 77
fi

# A folder path far wider than a screen in one line: a part too long for one
# line of the box, a part with spaces and an accent.
long_folder="carpeta-con-un-nombre-tan-largo-que-no-cabe-en-una-sola-linea-del-aviso-de-error"
long_folder+="/Año ñandú/otra-carpeta-mas-adentro-para-que-la-ruta-pase-de-las-doscientas-letras"

# Starts the game with the arguments given, in a fresh directory of a long path
# holding a "lista.dat" cut inside its fourth entry; standard output goes to the
# file stdout.txt, or to a pipe nobody reads with CLOSED_STDOUT=1.
start_on_cut_file() {
  E2E_GAME_DIR="$(mktemp -d "$E2E_WORK/run.XXXX")/$long_folder"
  mkdir -p "$E2E_GAME_DIR"
  cd "$E2E_GAME_DIR"
  head -c 1000 /dev/urandom >lista.dat
  cp lista.dat "$E2E_WORK/lista.before"
  if [[ ${CLOSED_STDOUT:-0} == 1 ]]; then
    "$exe" "$@" > >(exit 0) 2>stderr.txt </dev/null &
  else
    "$exe" "$@" >stdout.txt 2>stderr.txt </dev/null &
  fi
  XVFB_GAME_PID=$!
  xvfb_find_window Cromadivinata
  e2e_enter_name "Ana"
  e2e_last_keys g  # the list reads the cut entry: runtime error 100
}

# The message box's window id, once it is up.
find_box() {
  local waited=0
  box=
  while [[ -z $box ]]; do
    box=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Cromadivinata: error".*/\1/p' | head -n1)
    [[ -n $box ]] && break
    kill -0 "$XVFB_GAME_PID" 2>/dev/null || xvfb_fail "the run ended without a message box"
    ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "no message box"
    sleep 0.1
  done
}

# Checks that the box in the screenshot $1 shows at least $2 lines of text and
# fits a screen: SDL's box is as wide as its longest line, so an unwrapped
# line of the long folder would make it far wider.
expect_wrapped_box() {
  local width height lines
  width=$(identify -format %w "$1")
  height=$(identify -format %h "$1")
  ((width <= 800)) || xvfb_fail "the message box is $width pixels wide: a line was not wrapped"
  # Rows with light pixels (light text on a dark ground), in bands, above the
  # button at the bottom.
  lines=$(convert "$1" -crop "${width}x$((height - 50))+0+0" +repage -colorspace gray \
    -threshold 50% -scale "1x$((height - 50))!" -depth 8 gray:- | od -An -v -tu1 |
    awk '{ for (i = 1; i <= NF; i++) { lit = $i > 0; if (lit && !was) n++; was = lit } } END { print n + 0 }')
  ((lines >= $2)) || xvfb_fail "the message box shows $lines lines of text, not $2 or more"
  echo "$lines lines in a box $width pixels wide"
}

# Waits until the ended run's box has left the screen (with its X connection).
wait_box_gone() {
  local waited=0
  while xwininfo -root -tree | grep -q '"Cromadivinata: error"'; do
    ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "the message box outlived its run"
    sleep 0.1
  done
}

# --- From a terminal, standard output a closed pipe: 100, no box.
CLOSED_STDOUT=1 start_on_cut_file
e2e_expect_exit 100
cmp -s lista.dat "$E2E_WORK/lista.before" || xvfb_fail "the cut lista.dat changed"
echo "closed standard output: exit code 100"

# --- From the menu: the box shows the report and holds the run.
start_on_cut_file --menu
find_box
sleep 1
kill -0 "$XVFB_GAME_PID" 2>/dev/null || xvfb_fail "the run ended while its box was up"
mkdir -p "$XVFB_ARTIFACTS"
xwd -id "$box" -silent | convert xwd:- "$XVFB_ARTIFACTS/message_box.png"
# The report's line is drawn in the box: light text on its dark ground.
[[ $(convert "$XVFB_ARTIFACTS/message_box.png" -crop 200x20+5+5 +repage -format '%[max]' info:) != \
  "$(convert "$XVFB_ARTIFACTS/message_box.png" -crop 200x20+5+5 +repage -format '%[min]' info:)" ]] ||
  xvfb_fail "the message box shows no text"
# The report, the explanation of 100 (three lines or more) and the path of
# "lista.dat" (over 200 characters: three lines or more).
expect_wrapped_box "$XVFB_ARTIFACTS/message_box.png" 7
xdotool key --window "$box" Return
e2e_expect_exit 100
wait_box_gone
[[ $(cat stdout.txt) == "Runtime error 100 at "*$'.\r' ]] || xvfb_fail "standard output is \"$(cat stdout.txt)\""
echo "from the menu: the box showed the report and explained it; closed, exit code 100"

# --- From the menu, a SIGTERM while the box is up: 100 at once.
start_on_cut_file --menu
find_box
kill -TERM "$XVFB_GAME_PID"
e2e_expect_exit 100
wait_box_gone

# --- From the menu, a player's folder that cannot be made: the box before any
# window, its reason with the long path and its explanation wrapped.
E2E_GAME_DIR="$(mktemp -d "$E2E_WORK/run.XXXX")/$long_folder"
mkdir -p "$E2E_GAME_DIR"
cd "$E2E_GAME_DIR"
touch not-a-folder
XDG_DATA_HOME="$PWD/not-a-folder" "$exe" --player-folder --menu >stdout.txt 2>stderr.txt </dev/null &
XVFB_GAME_PID=$!
find_box
xwd -id "$box" -silent | convert xwd:- "$XVFB_ARTIFACTS/folder_box.png"
# The reason (over 200 characters: three lines or more) and the explanation
# of 73 (two lines or more).
expect_wrapped_box "$XVFB_ARTIFACTS/folder_box.png" 5
xdotool key --window "$box" Return
e2e_expect_exit 73
grep -q "not-a-folder" stderr.txt || xvfb_fail "no reason on standard error: $(cat stderr.txt)"
e2e_pass "a closed standard output and a menu's message box keep exit code 100; a folder that cannot be made shows its box and ends with 73"
