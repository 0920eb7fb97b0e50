# End to end, keys only (no pointer event sent): a game won with the digits
# of the main row and the keypad and left with S, and a game lost and left
# with Shift+Tab and Enter; the win filed as a mouse game files it, the loss
# filing nothing; and with --narrate the tries on standard error.
# Usage: bash e2e_keys.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"
export E2E_PLAY_KEYS=1

# --- A win: the solver's guesses typed as digits; S in the dialog.
e2e_start_game
name="Teclas"
e2e_enter_name "$name"
e2e_win_a_game "$w"
e2e_last_keys s
e2e_expect_exit 0
e2e_expect_won_game_filed "$E2E_GAME_DIR/lista.dat" "$name"
echo "won with keys in $E2E_TRIES tries"

# --- A loss, narrated: the outline after Down; Enter before any selection in
# the dialog does nothing, Shift+Tab selects "Salir", Enter presses it.
E2E_GAME_DIR=$(mktemp -d "$E2E_WORK/run.XXXX")
cd "$E2E_GAME_DIR"
xvfb_launch "$exe" --narrate
xvfb_find_window Cromadivinata
w=$XVFB_WINDOW
e2e_enter_name "Perdida"
e2e_open_board "$w"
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
[[ ! -s lista.dat ]] || xvfb_fail "a lost game filed something"
for line in "Intento 10: gris, gris, gris, gris, gris." "Salir, tecla S"; do
  grep -qF "$line" "$E2E_GAME_DIR/stderr.txt" || xvfb_fail "--narrate did not tell \"$line\""
done
e2e_pass "a win in $E2E_TRIES tries and a loss played with keys only"
