# End to end under Wine, keys only (no pointer event sent): the zip's game
# started with --narrate, a game won with the digits of the main row and the
# keypad and left with S, the win filed in "lista.dat" as a mouse game files
# it, and the narration's lines on the redirected standard error. Then, on a
# frozen wall clock, the same win and a loss played once with the mouse and
# once with keys, which leave the same records file (the times within one of
# the file's 2-second steps, as the steady clock times each game).
# Usage: bash e2e_wine_keys.sh <windows build dir> <source dir> <zip> <installer>
set -euo pipefail
# shellcheck source=lib.bash
source "$2/tests/windows/lib.bash"
windows_init "$@"
export E2E_PLAY_KEYS=1
zip=$(realpath "$zip") # each run unpacks it from its own folder

# The wall clock frozen for Wine (libfaketime in its Unix side, which reads the
# clock for Windows' time of day) gives every run the same hidden codes and
# every game the same start; the steady clock that times the game runs on.
freeze=()
faketime_lib=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n1 || true)
if [[ -n $faketime_lib ]]; then
  freeze=(LD_PRELOAD="$faketime_lib" "FAKETIME=2026-12-25 10:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC)
fi

# The zip's game, on the frozen clock when there is one, unpacked afresh (its
# records file beside it); the arguments are the game's.
start_game() {
  E2E_GAME_DIR=$(mktemp -d "$E2E_WORK/run.XXXX")
  unzip -q "$zip" -d "$E2E_GAME_DIR"
  E2E_GAME_DIR+=/Cromadivinata
  cd "$E2E_GAME_DIR"
  windows_launch_game "${freeze[@]}" -- "$@"
  xdotool windowfocus --sync "$w"
}

start_game --narrate
name="Teclas"
e2e_enter_name "$name"
e2e_open_board "$w"
E2E_WON_CODE_FILE=$E2E_WORK/won-codes e2e_win_from_board "$w"
xdotool key s
e2e_expect_exit 0
# On the frozen clock too the time is the game's own: the steady clock runs.
e2e_expect_won_game_filed "$E2E_GAME_DIR/lista.dat" "$name"
for line in "Intento $E2E_TRIES: " "¡¡¡GANASTE!!!" "Resolviste el problema en $E2E_TRIES oportunidad"; do
  grep -qF "$line" stderr.txt || xvfb_fail "--narrate did not tell \"$line\" on standard error"
done
[[ ! -s stdout.txt ]] || xvfb_fail "the narration reached standard output"
echo "won with keys in $E2E_TRIES tries, narrated"
if ((${#freeze[@]} == 0)); then
  e2e_pass "a game won with keys only under Wine in $E2E_TRIES tries, narrated"
  echo "SKIP: libfaketime is not installed: the same games with the mouse and keys not compared"
  exit 77
fi
lost_before=$(grep -c '^-$' "$E2E_WORK/won-codes" || true)
code=$(grep -v '^-$' "$E2E_WORK/won-codes")

# $1 "mouse" or "keys": the first run's won game again at its first try (behind
# the games it lost), then a game lost, then "Salir"; the records file is kept
# as $1.dat.
play_same_games() {
  local how=$1
  if [[ $how == keys ]]; then export E2E_PLAY_KEYS=1; else unset E2E_PLAY_KEYS; fi
  start_game
  e2e_replay_known_win "$w" "$code" "$lost_before"
  [[ $(e2e play-loss "$w") == loss ]] || xvfb_fail "$how: the game after the win not lost"
  if [[ $how == keys ]]; then xdotool key s; else e2e click "$w" 445 265; fi # "Salir"
  e2e_expect_exit 0
  cp lista.dat "$E2E_WORK/$how.dat"
  echo "$how: filed with stamp $E2E_STAMP"
}

play_same_games mouse
play_same_games keys
if ! e2e same-games "$E2E_WORK/mouse.dat" "$E2E_WORK/keys.dat"; then
  diff <(e2e records "$E2E_WORK/mouse.dat") <(e2e records "$E2E_WORK/keys.dat") >&2 || true
  xvfb_fail "the same games filed differently with the mouse and with keys"
fi
e2e_pass "a game won with keys only under Wine in $E2E_TRIES tries, narrated; the same win and" \
  "loss with the mouse and with keys filed alike"
