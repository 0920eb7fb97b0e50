# End to end, a won game: the title screen's texts, a name with "ñ" and "á"
# typed on the keyboard, a whole game played from the feedback pegs read off
# the screen, the win dialog, "Salir", exit code 0 and the records file's bytes.
# Usage: bash e2e_win.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

e2e_start_game

# The title screen in code page 437: "ó" and "¡" are single cells of the font.
e2e wait-text "$w" 3 25 "Proyecto Final de Programación"
e2e wait-text "$w" 10 1 "¡Bienvenido al juego Cromadivinata! Este es un juego de logica en el que"
name="Begoña Sáez"
e2e_enter_name "$name"
e2e_win_a_game "$w"
echo "won in $E2E_TRIES tries"

e2e click "$w" 445 265  # "Salir"
e2e_expect_exit 0
[[ ! -s $E2E_GAME_DIR/stdout.txt ]] || xvfb_fail "a normal end wrote to standard output: $(cat "$E2E_GAME_DIR/stdout.txt")"

# One entry in a new file: the typed name in code page 437 and the game's time.
e2e_expect_won_game_filed "$E2E_GAME_DIR/lista.dat" "$name"
e2e_pass "a game won in $E2E_TRIES tries and filed as $(e2e_cp437_hex "$name") with stamp $E2E_STAMP"
