# End to end, keys only (no pointer event sent): a game won with the digits
# of the main row and the keypad and left with S, and a game lost and left
# with Shift+Tab and Enter; the win filed as a mouse game files it, the loss
# filing nothing; and with --narrate the tries on standard error. On a frozen
# wall clock the same two games, a win then a loss, are played once with the
# mouse and once with keys, and leave the same records file (the times within
# one of the file's 2-second steps, as the steady clock times each game).
# Usage: bash e2e_keys.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"
export E2E_PLAY_KEYS=1

# The wall clock frozen (libfaketime) gives every run the same hidden codes and
# every game the same start; the steady clock, which times the game, runs on.
# Not available: the comparison is skipped, the keys-only games still played.
freeze=()
no_freeze=
faketime_lib=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n1 || true)
if [[ -z $faketime_lib ]]; then
  no_freeze="libfaketime is not installed"
elif [[ $(ldd "$exe" 2>/dev/null || true) == *libasan* ]]; then
  # Its wrapped clock waits abort a sanitizer build (see e2e_clock_step.sh).
  no_freeze="libfaketime cannot be preloaded into a sanitizer build"
else
  freeze=(LD_PRELOAD="$faketime_lib" "FAKETIME=2026-12-25 10:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC)
  # What the game will see: the wall clock still, CLOCK_BOOTTIME (the window
  # host's steady clock) running; a frozen one would make every time agree.
  env "${freeze[@]}" python3 -c '
import subprocess, sys, time
wall, boot = time.clock_gettime(time.CLOCK_REALTIME), time.clock_gettime(time.CLOCK_BOOTTIME)
subprocess.run(["sleep", "0.3"], env={"PATH": "/bin:/usr/bin"}, check=True)
wall_moved = time.clock_gettime(time.CLOCK_REALTIME) - wall
boot_moved = time.clock_gettime(time.CLOCK_BOOTTIME) - boot
sys.exit(0 if wall_moved == 0 and boot_moved >= 0.25 else "wall clock moved %.3f s, boot clock %.3f s" % (wall_moved, boot_moved))
' || xvfb_fail "libfaketime does not freeze just the wall clock"
fi

# Starts the game, on the frozen clock when there is one, in a fresh directory;
# the arguments are the game's.
start_game() {
  [[ -n ${XVFB_PID:-} ]] || xvfb_start 1920x1080x24
  E2E_GAME_DIR=$(mktemp -d "$E2E_WORK/run.XXXX")
  cd "$E2E_GAME_DIR"
  xvfb_launch env "${freeze[@]}" "$exe" "$@"
  xvfb_find_window Cromadivinata
  w=$XVFB_WINDOW
  if ((${#freeze[@]})); then
    grep -q libfaketime "/proc/$XVFB_GAME_PID/maps" || xvfb_fail "the game runs without libfaketime"
  fi
}

# --- A win: the solver's guesses typed as digits; S in the dialog. The codes
# played to it give the later runs the first won game's hidden code.
start_game
name="Teclas"
e2e_enter_name "$name"
E2E_WON_CODE_FILE=$E2E_WORK/won-codes e2e_win_a_game "$w"
e2e_last_keys s
e2e_expect_exit 0
e2e_expect_won_game_filed "$E2E_GAME_DIR/lista.dat" "$name"
echo "won with keys in $E2E_TRIES tries"
# Games lost before it, and its code.
lost_before=$(grep -c '^-$' "$E2E_WORK/won-codes" || true)
code=$(grep -v '^-$' "$E2E_WORK/won-codes")

# A run's first games on the frozen clock, as the last two runs play them:
# lost_before games lost, then the won code at its first try, filed with the
# time that took (E2E_STAMP). $1 is "mouse" or "keys": the pointer's clicks or
# the keys choose and press the dialogs' buttons. Ends on the next fresh board.
play_same_games() {
  local how=$1
  if [[ $how == keys ]]; then export E2E_PLAY_KEYS=1; else unset E2E_PLAY_KEYS; fi
  e2e_replay_known_win "$w" "$code" "$lost_before"
}

if ((${#freeze[@]})); then
  start_game
  play_same_games mouse
  [[ $(e2e play-loss "$w") == loss ]] || xvfb_fail "mouse: the game after the win not lost"
  e2e click "$w" 445 265 # "Salir"
  e2e_expect_exit 0
  cp lista.dat "$E2E_WORK/mouse.dat"
  mouse_stamp=$E2E_STAMP
fi

# --- A loss, narrated (on the frozen clock, behind the same win with keys as
# the mouse's run): the outline after Down; Enter before any selection in the
# dialog does nothing, Shift+Tab selects "Salir", Enter presses it.
start_game --narrate
if ((${#freeze[@]})); then
  play_same_games keys
else
  e2e_enter_name "Perdida"
  e2e_open_board "$w"
fi
# The outline, light cyan inside the first colour's square, only once a key
# moved the selection; the picture is the golden one before.
e2e golden "$w" "$source_dir/tests/golden/board_start.png"
xdotool key --window "$w" Down
for _ in {1..25}; do
  [[ $(e2e pixel "$w" 552 25) == 55FFFF ]] && break
  sleep 0.2
done
[[ $(e2e pixel "$w" 552 25) == 55FFFF ]] || xvfb_fail "no outline after Down"
outcome=$(e2e play-loss "$w")
[[ $outcome == loss ]] || xvfb_fail "no loss with one repeated try ($outcome)"
xdotool key --window "$w" Return
sleep 0.5
[[ $(e2e dialog "$w") == loss ]] || xvfb_fail "Enter with no selection left the dialog"
e2e_last_keys shift+Tab Return
e2e_expect_exit 0
for line in "Intento 10: gris, gris, gris, gris, gris." "Salir, tecla S"; do
  grep -qF "$line" "$E2E_GAME_DIR/stderr.txt" || xvfb_fail "--narrate did not tell \"$line\""
done
if ((${#freeze[@]} == 0)); then
  [[ ! -s lista.dat ]] || xvfb_fail "a lost game filed something"
  e2e_pass "a win in $E2E_TRIES tries and a loss played with keys only"
  echo "SKIP: the same games with the mouse and keys not compared: $no_freeze"
  exit 77
fi
if ! e2e same-games "$E2E_WORK/mouse.dat" lista.dat; then
  diff <(e2e records "$E2E_WORK/mouse.dat") <(e2e records lista.dat) >&2 || true
  xvfb_fail "the same games filed differently with the mouse (stamp $mouse_stamp) and with keys (stamp $E2E_STAMP)"
fi
e2e_pass "a win in $E2E_TRIES tries and a loss played with keys only; the same win and loss" \
  "with the mouse and with keys filed alike (stamp $E2E_STAMP)"
