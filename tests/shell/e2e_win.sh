# End to end, a won game: the title screen's texts, a name with "ñ" and "á"
# typed on the keyboard, a whole game played from the feedback pegs read off
# the screen, the win dialog, "Salir", exit code 0 and the records file's bytes.
# Usage: bash e2e_win.sh <executable> <build dir> <source dir>
set -euo pipefail
exe=$1
build_dir=$2
source_dir=$3
# shellcheck source=lib/e2e.bash
source "$source_dir/tests/shell/lib/e2e.bash"
e2e_init e2e_win

xvfb_start 1920x1080x24
e2e_start_game
w=$XVFB_WINDOW

# The title screen in code page 437: "ó" and "¡" are single cells of the font.
e2e wait-text "$w" 3 25 "Proyecto Final de Programación"
e2e wait-text "$w" 10 1 "¡Bienvenido al juego Cromadivinata! Este es un juego de logica en el que"
name="Begoña Sáez"
e2e_enter_name "$name"
enter_at=$(date +%s.%N)
xdotool key --window "$w" Return
e2e board "$w"

# A game lost by bad luck in ten tries is followed by another.
for game in 1 2 3; do
  played=$(e2e play-win "$w")
  read -r tries first_click last_click <<<"$played"
  ((tries > 0)) && break
  echo "game $game: not solved in ten tries; playing again"
  [[ $(e2e dialog "$w") == loss ]] || xvfb_fail "no loss dialog after ten tries"
  enter_at=$(date +%s.%N)
  e2e click "$w" 195 265
  e2e board "$w"
done
((tries > 0)) || xvfb_fail "three games without a win"
[[ $(e2e dialog "$w") == win ]] || xvfb_fail "no win dialog"
dialog_at=$(date +%s.%N)
echo "won in $tries tries"

e2e click "$w" 445 265  # "Salir"
e2e_expect_exit 0
[[ ! -s $E2E_GAME_DIR/stdout.txt ]] || xvfb_fail "a normal end wrote to standard output: $(cat "$E2E_GAME_DIR/stdout.txt")"

# One entry in a new file: the typed name in code page 437 and the game's time.
records=$E2E_GAME_DIR/lista.dat
[[ -f $records ]] || xvfb_fail "the win was not filed: no lista.dat"
stamp=$(e2e records "$records" | sed -n 's/^1 [0-9a-f-]* \(-\?[0-9]*\)$/\1/p')
[[ -n $stamp ]] || xvfb_fail "no first entry in lista.dat"
e2e_expect_records "$records" "$(e2e_one_win_records "$(e2e_cp437_hex "$name")" "$stamp")"
low_s=$(awk -v a="$first_click" -v b="$last_click" 'BEGIN { printf "%d", b - a }')
high_s=$(awk -v a="$enter_at" -v b="$dialog_at" 'BEGIN { printf "%d", b - a + 1 }')
e2e_expect_plausible_time "$stamp" "$low_s" "$high_s" "${enter_at%.*}" "${dialog_at%.*}"
e2e_pass "a game won in $tries tries and filed as $(e2e_cp437_hex "$name") with stamp $stamp"
