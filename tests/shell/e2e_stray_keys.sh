# End to end, keys typed where nothing reads them, and a letter code page 437
# lacks: a name typed as "Álvaro" shows and is filed as "Alvaro"; Enter and S
# typed on the board, and Enter and Delete (read by the list as S) in the win
# dialog, where S is its own "Salir", are not read by the best-players list,
# which shows and waits for a key of its own; S then ends with code 0.
# Usage: bash e2e_stray_keys.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

e2e_start_game

e2e_enter_name "Álvaro" "Alvaro "

e2e_win_a_game "$w" Return s
xdotool key --window "$w" Return Delete
e2e click "$w" 320 265 # "Mejores jugadores"
e2e wait-text "$w" 1 30 "LOS MEJORES JUGADORES"
e2e wait-text "$w" 4 30 "1.-  Alvaro "
# Still there a moment later: neither key started a game or ended the run.
sleep 1
kill -0 "$XVFB_GAME_PID" 2>/dev/null || xvfb_fail "the run ended on the list by itself"
e2e wait-text "$w" 24 1 "Oprime <Enter> para jugar, o <S> para salir del juego: "
e2e wait-text "$w" 4 30 "1.-  Alvaro "

e2e_last_keys S
e2e_expect_exit 0
e2e_expect_won_game_filed "$E2E_GAME_DIR/lista.dat" "Alvaro"
e2e_pass "Álvaro filed as Alvaro; keys typed on the board and in the dialog left the list waiting"
