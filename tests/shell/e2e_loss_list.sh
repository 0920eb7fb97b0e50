# End to end, a lost game and the best-players list: ten tries that cannot win,
# the loss dialog, "Mejores jugadores", the list read off the text screen from
# a records file made beforehand, Enter for a fresh board, the board's "Salir";
# then G on the title screen and S on the list: exit code 0 and no game.
# Usage: bash e2e_loss_list.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

# --- A lost game, then the list, then a new game.
e2e_start_game
# Three results filed earlier, best first; positions 4 to 10 lie past the end.
e2e make-records lista.dat "Ñandú:14" "Ana:399" "Zoë:2112"
cp lista.dat "$E2E_WORK/lista.before"
e2e_enter_name "Toño Ibáñez"
xdotool key --window "$w" Return
e2e board "$w"
for _ in 1 2; do
  outcome=$(e2e play-loss "$w")
  [[ $outcome == loss ]] && break
  # The first try was the hidden code itself (one chance in 59049): again.
  e2e click "$w" 195 265
  e2e board "$w"
done
[[ $outcome == loss ]] || xvfb_fail "no loss in two games of one repeated try"
[[ $(e2e dialog "$w") == loss ]] || xvfb_fail "not the loss dialog"

e2e click "$w" 320 265  # "Mejores jugadores"
e2e expect-text "$w" < <(e2e_list_screen "Ñandú|0:0:28" "Ana|0:12:30" "Zoë|1:2:0")
# Keys other than Enter and S are ignored.
xdotool key --window "$w" n space
xdotool key --window "$w" Return
e2e board "$w"
e2e click "$w" 514 445  # the board's "Salir"
e2e_expect_exit 0
cmp -s lista.dat "$E2E_WORK/lista.before" || xvfb_fail "a lost game changed lista.dat"

# --- G on the title screen, S on the list: no game, nothing filed.
e2e_start_game
e2e_enter_name "Ana"
xdotool key --window "$w" g
e2e expect-text "$w" < <(e2e_list_screen)
e2e_last_keys S
e2e_expect_exit 0
[[ -f lista.dat && ! -s lista.dat ]] || xvfb_fail "the list did not leave an empty lista.dat behind"
e2e_pass "loss dialog, best players, a new game, Salir; G then S"
