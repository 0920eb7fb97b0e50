# Helpers of the end-to-end scripts (tests/shell/e2e_*.sh): the real game in a
# private Xvfb, played only from outside and read only from screenshots.
# Builds on the shared window helpers of xvfb.bash. A script starts with:
#   set -euo pipefail
#   # shellcheck source=lib/e2e.bash
#   source "$3/tests/shell/lib/e2e.bash"
#   e2e_init "$@"
# and then, for most, e2e_start_game.

# Takes the script's arguments (<executable> <build dir> <source dir>) as exe,
# build_dir and source_dir, skips (exit 77) when a tool the suite needs is
# missing, then prepares a work directory; the script's own name names its
# artifacts directory.
e2e_init() {
  # Absolute, because the game runs in a scratch folder of its own: a script
  # started by hand with relative paths works as it does under CTest.
  exe=$(realpath "$1")
  build_dir=$(realpath "$2")
  source_dir=$(realpath "$3")
  local tool
  for tool in Xvfb xdotool xwd convert python3 cc; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
  # shellcheck source=xvfb.bash
  source "$source_dir/tests/shell/lib/xvfb.bash"
  XVFB_ARTIFACTS="$build_dir/test-artifacts/$(basename "$0" .sh)"
  E2E_WORK=$(mktemp -d)
  XVFB_EXTRA_CLEANUP="rm -rf '$E2E_WORK'"
  export E2E_TIMEOUT_S=$XVFB_TIMEOUT_S
  # The console font the game was built with, to read the text screens.
  local font_dir
  font_dir=$(sed -n 's/^CROMADIVINATA_CONSOLE_FONT_DIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
  export E2E_CONSOLE_FONT="${font_dir:-/usr/share/consolefonts}/default8x16.psf.gz"
  E2E_STARTED_AT=$SECONDS
  # A command that fails outside the checks (xdotool, say) says where, and what
  # the game printed.
  set -o errtrace
  trap 'e2e_report_error "$BASH_COMMAND" "$LINENO"' ERR
}

e2e_report_error() {
  trap - ERR
  echo "FAIL: \"$1\" failed (line $2)" >&2
  if [[ -n ${E2E_GAME_DIR:-} ]]; then
    echo "--- the game's stdout:" >&2
    cat "$E2E_GAME_DIR/stdout.txt" >&2 2>/dev/null || true
    echo "--- the game's stderr:" >&2
    cat "$E2E_GAME_DIR/stderr.txt" >&2 2>/dev/null || true
  fi
  if [[ -n ${XVFB_GAME_PID:-} ]] && ! kill -0 "$XVFB_GAME_PID" 2>/dev/null; then
    local code=0
    wait "$XVFB_GAME_PID" || code=$?
    echo "--- the game had ended with exit code $code" >&2
  fi
}

# The screen reader and player (tests/e2e_tools/e2e.py); a failure of it fails
# the script with a screenshot.
e2e() {
  python3 "$source_dir/tests/e2e_tools/e2e.py" "$@" || xvfb_fail "e2e $1 failed"
}

# Starts the game in a fresh directory of its own (its records file lives
# there) and finds its window; E2E_GAME_DIR is that directory, and w (as
# XVFB_WINDOW) the window. A script that has started no screen of its own
# (xvfb_start) gets the usual one first: 1920x1080, 24 bits.
e2e_start_game() {
  [[ -n ${XVFB_PID:-} ]] || xvfb_start 1920x1080x24
  E2E_GAME_DIR=$(mktemp -d "$E2E_WORK/run.XXXX")
  cd "$E2E_GAME_DIR" || xvfb_fail "cannot enter $E2E_GAME_DIR"
  xvfb_launch "$exe"
  xvfb_find_window Cromadivinata
  w=$XVFB_WINDOW
}

# Keys to the game's window $1. Under Wine (E2E_KEYS_TO_FOCUS set) they go
# through XTEST to the focused window instead, a little slower: keys sent to a
# window by name lose Shift there.
e2e_key() {
  local w=$1
  shift
  if [[ -n ${E2E_KEYS_TO_FOCUS:-} ]]; then
    xdotool key "$@"
  else
    xdotool key --window "$w" "$@"
  fi
}

# Text $2 typed into the game's window $1, as e2e_key sends keys.
e2e_type() {
  if [[ -n ${E2E_KEYS_TO_FOCUS:-} ]]; then
    xdotool type --delay 60 "$2"
  else
    xdotool type --window "$1" --delay 40 "$2"
  fi
}

# On the title screen: waits for the name prompt, types the name $1 (UTF-8,
# through the keyboard) and checks its echo, $2 when it is not the name itself.
e2e_type_name() {
  e2e wait-text "$XVFB_WINDOW" 21 1 "Escribe tu nombre (Maximo 8 letras): "
  e2e_type "$XVFB_WINDOW" "$1"
  e2e wait-text "$XVFB_WINDOW" 21 38 "${2:-$1}"
}

# The name entry whole: e2e_type_name, then Enter and the last prompt.
e2e_enter_name() {
  e2e_type_name "$@"
  e2e_key "$XVFB_WINDOW" Return
  e2e wait-text "$XVFB_WINDOW" 23 1 "Presiona <Enter> para continuar, o <G> para ver los ganadores "
}

# The best-players screen as "e2e expect-text" reads it: the heading, then the
# ten positions, each given as "name|time" or left out (or "") for an empty
# entry, and the prompt.
e2e_list_screen() {
  local LC_ALL=C.UTF-8 # so that a row's length counts characters
  local position entry line
  printf '%29s%s\n' '' 'LOS MEJORES JUGADORES'
  printf '%80s\n' '' | tr ' ' '-'
  for position in {1..10}; do
    entry=${!position:-}
    [[ -n $entry ]] || entry='|31:63:62'
    line="$(printf '%29s' '')$position.-  ${entry%%|*}"
    while ((${#line} < 44)); do line+=' '; done
    printf '\n%s\n' "$line${entry#*|}"
  done
  printf '\n%s\n' 'Oprime <Enter> para jugar, o <S> para salir del juego:'
}

# Sends keys that end the run: the window may be gone before xdotool has sent
# the last key release, which it reports as an error; the exit code that the
# caller checks next tells whether the keys arrived. xdotool then leaves the
# keys held in the server, where the next window would find them pressed at its
# start (Ctrl+Pause there would end it at once): they are released afterwards.
e2e_last_keys() {
  xdotool key --window "$XVFB_WINDOW" "$@" 2>/dev/null || true
  xdotool keyup "$@" 2>/dev/null || true
}

# Waits for the game to end and checks its exit code.
e2e_expect_exit() {
  xvfb_wait_exit
  XVFB_WINDOW=  # gone: no screenshot of it on failure
  if [[ $XVFB_EXIT_CODE != "$1" ]]; then
    echo "--- stdout:" >&2
    cat "$E2E_GAME_DIR/stdout.txt" >&2 || true
    echo "--- stderr:" >&2
    cat "$E2E_GAME_DIR/stderr.txt" >&2 || true
    xvfb_fail "exit code $XVFB_EXIT_CODE, not $1"
  fi
}

# Asks the game's window to close the way a window manager does when its close
# button is pressed: a WM_DELETE_WINDOW message (built once per script).
e2e_close_window() {
  if [[ ! -x $E2E_WORK/wm_close ]]; then
    cc -std=c11 -Wall -Wextra -Wpedantic -Werror -O1 -o "$E2E_WORK/wm_close" \
      "$source_dir/tests/e2e_tools/wm_close.c" -lX11 || xvfb_fail "cannot build wm_close (libx11-dev)"
  fi
  "$E2E_WORK/wm_close" "$XVFB_WINDOW" || xvfb_fail "the window takes no WM_DELETE_WINDOW"
}

# Fails unless the file holds exactly the given text (a line per entry, from
# "e2e records"); the records file of a run is checked whole.
e2e_expect_records() {
  local file=$1 expected=$2 got
  got=$(e2e records "$file")
  if [[ $got != "$expected" ]]; then
    diff <(echo "$expected") <(echo "$got") >&2 || true
    xvfb_fail "$file is not as expected"
  fi
}

# "1 <hex of name> <stamp>" ... the records file of one win by a fresh file:
# the winner first, ten empty entries behind.
e2e_one_win_records() {
  local name_hex=$1 stamp=$2 p
  echo "size 3120"
  echo "1 $name_hex $stamp"
  for p in 2 3 4 5 6 7 8 9 10 11; do echo "$p - 2147483647"; done
}

# The name in code page 437, as hex.
e2e_cp437_hex() {
  python3 -c 'import sys; print(sys.argv[1].encode("cp437").hex())' "$1"
}

# Checks that a packed elapsed time is that of a game that lasted at least $2
# and less than $3 seconds and ran from epoch second $4 to $5: each end's clock
# reading keeps only its even second below, so the difference shown is less
# than 2 s off the real one either way; on top of that it counts 4 extra
# seconds when the minute field borrowed, and 4 extra minutes when the hour
# field did (possible only across the hour). A game of 6.6 s that started at
# 10:00:59.9 and ended at 10:01:06.5 shows 0:0:12 (06 - 58, plus 4).
e2e_expect_plausible_time() {
  local stamp=$1 low_s=$2 high_s=$3 extra_s=4 shown_s
  [[ $(date -d "@$4" +%H) == "$(date -d "@$5" +%H)" ]] || extra_s=244
  ((stamp >= 0)) || xvfb_fail "elapsed stamp $stamp is negative"
  shown_s=$(((stamp >> 11) * 3600 + ((stamp >> 5) & 63) * 60 + (stamp & 31) * 2))
  ((shown_s > low_s - 2 && shown_s < high_s + 2 + extra_s)) ||
    xvfb_fail "elapsed stamp $stamp shows $shown_s s for a game of $low_s to $high_s s"
}

# From the name prompt, on a wall clock frozen at 10:00:00 (the keys tests):
# a won code ($2) played again in window $1 at its first try, as "Igual",
# behind $3 games lost first, then its records file checked: that one win,
# in a plausible time, whose stamp is left in E2E_STAMP.
e2e_replay_known_win() {
  local played opened_at won_at
  e2e_enter_name "Igual"
  played=$(e2e play-known-win "$1" "$2" "$3")
  read -r opened_at won_at <<<"$played"
  E2E_STAMP=$(e2e records lista.dat | sed -n 's/^1 [0-9a-f-]* \(-\?[0-9]*\)$/\1/p')
  e2e_expect_records lista.dat "$(e2e_one_win_records "$(e2e_cp437_hex Igual)" "$E2E_STAMP")"
  # The frozen clock reads 10:00:00 at the game's start: no hour crossed.
  e2e_expect_plausible_time "$E2E_STAMP" 0 "$(awk -v a="$opened_at" -v b="$won_at" 'BEGIN { printf "%d", b - a + 1 }')" 0 0
}

# From the title screen's last prompt: Enter and the first board, whose start
# is E2E_STARTED_GAME_AT.
e2e_open_board() {
  E2E_STARTED_GAME_AT=$(date +%s.%N)
  e2e_key "$1" Return
  e2e board "$1"
}

# On a fresh board: games solved from the feedback pegs until one is won (a
# game lost by bad luck in ten tries is followed by another, three at most);
# ends with the win dialog up. Sets E2E_TRIES, the clock times of the first and
# last click of the won game (E2E_FIRST_CLICK, E2E_LAST_CLICK), of the
# play-again click that began it when it was not the first (E2E_STARTED_GAME_AT)
# and of the dialog seen (E2E_DIALOG_AT).
e2e_win_from_board() {
  local w=$1 game played
  for game in 1 2 3; do
    played=$(e2e play-win "$w")
    read -r E2E_TRIES E2E_FIRST_CLICK E2E_LAST_CLICK <<<"$played"
    ((E2E_TRIES > 0)) && break
    echo "game $game: not solved in ten tries; playing again"
    [[ $(e2e dialog "$w") == loss ]] || xvfb_fail "no loss dialog after ten tries"
    E2E_STARTED_GAME_AT=$(date +%s.%N)
    e2e click "$w" 195 265  # "Volver a jugar"
    e2e board "$w"
  done
  ((E2E_TRIES > 0)) || xvfb_fail "three games without a win"
  [[ $(e2e dialog "$w") == win ]] || xvfb_fail "no win dialog"
  E2E_DIALOG_AT=$(date +%s.%N)
}

# From the title screen's last prompt, a game won: e2e_open_board, then
# e2e_win_from_board. Any further arguments are keys typed on the first board
# before it is played.
e2e_win_a_game() {
  local w=$1
  shift
  e2e_open_board "$w"
  if (($# > 0)); then e2e_key "$w" "$@"; fi
  e2e_win_from_board "$w"
}

# Checks that a records file holds just the game that e2e_win_a_game won, filed
# under NAME (UTF-8) with a time that game can have taken; sets E2E_STAMP.
e2e_expect_won_game_filed() {
  local records=$1 name=$2 low_s high_s
  [[ -f $records ]] || xvfb_fail "the win was not filed: no $records"
  E2E_STAMP=$(e2e records "$records" | sed -n 's/^1 [0-9a-f-]* \(-\?[0-9]*\)$/\1/p')
  [[ -n $E2E_STAMP ]] || xvfb_fail "no first entry in $records"
  e2e_expect_records "$records" "$(e2e_one_win_records "$(e2e_cp437_hex "$name")" "$E2E_STAMP")"
  low_s=$(awk -v a="$E2E_FIRST_CLICK" -v b="$E2E_LAST_CLICK" 'BEGIN { printf "%d", b - a }')
  high_s=$(awk -v a="$E2E_STARTED_GAME_AT" -v b="$E2E_DIALOG_AT" 'BEGIN { printf "%d", b - a + 1 }')
  e2e_expect_plausible_time "$E2E_STAMP" "$low_s" "$high_s" "${E2E_STARTED_GAME_AT%.*}" "${E2E_DIALOG_AT%.*}"
}

e2e_pass() {
  echo "PASS: $* ($((SECONDS - E2E_STARTED_AT)) s)"
}
