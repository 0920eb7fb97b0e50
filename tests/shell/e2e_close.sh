# End to end, the window closed from the window manager's side: on the title
# screen (no game), on the board in the middle of a try (nothing filed) and in
# the win dialog (the win is filed); each ends the run with exit code 0.
# Usage: bash e2e_close.sh <executable> <build dir> <source dir>
set -euo pipefail
exe=$1
build_dir=$2
source_dir=$3
# shellcheck source=lib/e2e.bash
source "$source_dir/tests/shell/lib/e2e.bash"
e2e_init e2e_close

# No window manager runs here; the close button's message is sent as a window
# manager sends it (tests/e2e_tools/wm_close.c).
xvfb_start 1920x1080x24

# --- On the title screen, halfway through typing the name.
e2e_start_game
w=$XVFB_WINDOW
e2e wait-text "$w" 21 1 "Escribe tu nombre (Maximo 8 letras): "
xdotool type --window "$w" --delay 40 "Ana"
e2e wait-text "$w" 21 38 "Ana"
e2e_close_window
e2e_expect_exit 0
[[ ! -e lista.dat ]] || xvfb_fail "closing the title screen created lista.dat"

# --- On the board, two slots into the first try.
e2e_start_game
w=$XVFB_WINDOW
e2e_enter_name "Ana"
xdotool key --window "$w" Return
e2e board "$w"
e2e click "$w" 575 25
e2e click "$w" 575 85
e2e wait-peg "$w" 1 2 2
e2e_close_window
e2e_expect_exit 0
[[ ! -e lista.dat ]] || xvfb_fail "closing the board created lista.dat"

# --- In the win dialog: the win is filed before the run ends.
e2e_start_game
w=$XVFB_WINDOW
e2e_enter_name "íñigo álvarez"  # lower case: xdotool types a non-ASCII capital as a small letter
enter_at=$(date +%s.%N)
xdotool key --window "$w" Return
e2e board "$w"
for _ in 1 2 3; do
  played=$(e2e play-win "$w")
  read -r tries first_click last_click <<<"$played"
  ((tries > 0)) && break
  enter_at=$(date +%s.%N)
  e2e click "$w" 195 265
  e2e board "$w"
done
((tries > 0)) || xvfb_fail "three games without a win"
[[ $(e2e dialog "$w") == win ]] || xvfb_fail "no win dialog"
dialog_at=$(date +%s.%N)
e2e_close_window
e2e_expect_exit 0
[[ -f lista.dat ]] || xvfb_fail "the win closed in its dialog was not filed"
stamp=$(e2e records lista.dat | sed -n 's/^1 [0-9a-f-]* \(-\?[0-9]*\)$/\1/p')
e2e_expect_records lista.dat "$(e2e_one_win_records "$(e2e_cp437_hex "íñigo álvarez")" "$stamp")"
low_s=$(awk -v a="$first_click" -v b="$last_click" 'BEGIN { printf "%d", b - a }')
high_s=$(awk -v a="$enter_at" -v b="$dialog_at" 'BEGIN { printf "%d", b - a + 1 }')
e2e_expect_plausible_time "$stamp" "$low_s" "$high_s" "${enter_at%.*}" "${dialog_at%.*}"
e2e_pass "closed on the title screen, on the board and in the win dialog (filed, stamp $stamp)"
