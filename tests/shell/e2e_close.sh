# End to end, the window closed from the window manager's side: on the title
# screen (no game), on the board in the middle of a try (nothing filed) and in
# the win dialog (the win is filed); each ends the run with exit code 0.
# Usage: bash e2e_close.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

# No window manager runs here; the close button's message is sent as a window
# manager sends it (tests/e2e_tools/wm_close.c).

# --- On the title screen, halfway through typing the name.
e2e_start_game
e2e_type_name "Ana"
e2e_close_window
e2e_expect_exit 0
[[ ! -e lista.dat ]] || xvfb_fail "closing the title screen created lista.dat"

# --- On the board, two slots into the first try.
e2e_start_game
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
name="Ñoño Ibáñez"  # the capital Ñ through the keys the display binds at its start
e2e_enter_name "$name"
e2e_win_a_game "$w"
e2e_close_window
e2e_expect_exit 0
e2e_expect_won_game_filed lista.dat "$name"
e2e_pass "closed on the title screen, on the board and in the win dialog (filed, stamp $E2E_STAMP)"
