# End to end, signals on each screen, one case a CTest test so that they run
# side by side (the lines "# Case <name>:" below are the list CTest registers,
# as shell.e2e_signals.<name>). SIGTERM and SIGHUP are the window's close
# request: the title screen ends the run, the board leaves as its "Salir", the
# loss dialog as "Salir", the list as S, and the win dialog as "Salir" with the
# win still filed; every one ends with exit code 0. SIGINT stays Ctrl-Break
# (^C and 255 at a text screen, a win still filed). And the display going away
# (the test's own Xvfb killed) while the win dialog is up: the win is filed and
# the run ends with exit code 69.
#
# Case sigterm_on_title: SIGTERM at the title screen's last prompt
# Case sigterm_on_board: SIGTERM on the board
# Case sigterm_in_loss_dialog: SIGTERM in the loss dialog
# Case sigterm_on_best_players: SIGTERM on the best players' list
# Case sigterm_in_win_dialog: SIGTERM in the win dialog, the win filed
# Case sighup_on_title: SIGHUP at the title screen's last prompt
# Case sighup_on_board: SIGHUP on the board
# Case sighup_in_loss_dialog: SIGHUP in the loss dialog
# Case sighup_on_best_players: SIGHUP on the best players' list
# Case sighup_in_win_dialog: SIGHUP in the win dialog, the win filed
# Case sigint_at_title: SIGINT at the last prompt ends with ^C and 255
# Case sigint_in_win_dialog: SIGINT in the win dialog waits for the list's prompt
# Case sigint_on_board_then_salir: SIGINT on the board, then "Salir", ends with 0
# Case display_lost_in_win_dialog: the display's end files the win, exit code 69
#
# Usage: bash e2e_signals.sh <executable> <build dir> <source dir> [case]
# (every case in turn, on one display, when none is named)
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

# Brings a fresh run to the screen named $1; for the win dialog the player's
# name is $2.
reach() {
  local screen=$1 name=${2:-Ana} outcome
  e2e_start_game
  e2e_enter_name "$name"
  case $screen in
    title) ;;  # at the last prompt, after the name
    board)
      xdotool key --window "$w" Return
      e2e board "$w"
      e2e click "$w" 575 25
      e2e wait-peg "$w" 1 1 1
      ;;
    loss)
      xdotool key --window "$w" Return
      e2e board "$w"
      outcome=$(e2e play-loss "$w")
      # The repeated try was the hidden code itself (one chance in 59049): again.
      if [[ $outcome != loss ]]; then
        e2e click "$w" 195 265
        e2e board "$w"
        outcome=$(e2e play-loss "$w")
      fi
      [[ $outcome == loss ]] || xvfb_fail "no loss dialog"
      ;;
    list)
      xdotool key --window "$w" g
      e2e wait-text "$w" 1 30 "LOS MEJORES JUGADORES"
      ;;
    win) e2e_win_a_game "$w" ;;
  esac
}

# SIGTERM or SIGHUP ($1) on screen $2 is the window's close request: exit code
# 0, nothing written, the win filed if one was in its dialog.
close_request() {
  local signal=$1 screen=$2
  reach "$screen" "Sig $signal"
  kill -s "$signal" "$XVFB_GAME_PID"
  e2e_expect_exit 0
  if [[ $screen == win ]]; then
    e2e_expect_won_game_filed lista.dat "Sig $signal"
  elif [[ $screen == list ]]; then
    [[ $(e2e records lista.dat) == "size 0" ]] || xvfb_fail "SIG$signal on the list wrote lista.dat"
  else
    [[ ! -e lista.dat ]] || xvfb_fail "SIG$signal on the $screen created lista.dat"
  fi
  [[ ! -s stdout.txt ]] || xvfb_fail "SIG$signal on the $screen wrote \"$(cat stdout.txt)\""
  echo "SIG$signal on the $screen: exit code 0"
}

case_sigterm_on_title() { close_request TERM title; }
case_sigterm_on_board() { close_request TERM board; }
case_sigterm_in_loss_dialog() { close_request TERM loss; }
case_sigterm_on_best_players() { close_request TERM list; }
case_sigterm_in_win_dialog() { close_request TERM win; }
case_sighup_on_title() { close_request HUP title; }
case_sighup_on_board() { close_request HUP board; }
case_sighup_in_loss_dialog() { close_request HUP loss; }
case_sighup_on_best_players() { close_request HUP list; }
case_sighup_in_win_dialog() { close_request HUP win; }

# --- SIGINT stays Ctrl-Break: it ends the run with ^C and 255 at a text screen,
# at once where one is reading and otherwise when the next one starts; a win in
# its dialog is still filed first, and a run left by "Salir" before any text
# screen ends as usual.
case_sigint_at_title() {
  reach title "Sig INT"
  kill -s INT "$XVFB_GAME_PID"
  e2e_expect_exit 255
  cmp -s stdout.txt <(printf '^C\r\n') || xvfb_fail "SIGINT at the last prompt: standard output is \"$(cat -A stdout.txt)\", not ^C"
  [[ ! -e lista.dat ]] || xvfb_fail "SIGINT on the title screen created lista.dat"
  echo "SIGINT at the title screen: ^C and exit code 255"
}

case_sigint_in_win_dialog() {
  reach win "Sig INT"
  kill -s INT "$XVFB_GAME_PID"
  sleep 0.5
  kill -0 "$XVFB_GAME_PID" 2>/dev/null || xvfb_fail "SIGINT ended the run in the win dialog"
  e2e click "$w" 320 265 # "Mejores jugadores"
  e2e_expect_exit 255
  cmp -s stdout.txt <(printf '^C\r\n') || xvfb_fail "SIGINT in the win dialog: standard output is \"$(cat -A stdout.txt)\", not ^C"
  e2e_expect_won_game_filed lista.dat "Sig INT"
  echo "SIGINT in the win dialog: the win filed, then ^C and exit code 255 at the list"
}

case_sigint_on_board_then_salir() {
  reach board "Sig INT"
  kill -s INT "$XVFB_GAME_PID"
  sleep 0.5
  e2e click "$w" 514 445 # "Salir"
  e2e_expect_exit 0
  [[ ! -s stdout.txt ]] || xvfb_fail "SIGINT on the board, then Salir, wrote \"$(cat stdout.txt)\""
  echo "SIGINT on the board, then Salir: exit code 0"
}

# --- The display's end in the win dialog.
case_display_lost_in_win_dialog() {
  reach win "Sin pantalla"
  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
  e2e_expect_exit 69
  e2e_expect_won_game_filed lista.dat "Sin pantalla"
  grep -q "display went away" stderr.txt || xvfb_fail "no word of the display's end: $(cat stderr.txt)"
  echo "the display's end in the win dialog: the win filed (stamp $E2E_STAMP), exit code 69"
}

# The list above and the functions must name the same cases: a case listed
# but not written, or written but not listed (so never run by CTest), fails.
listed=$(sed -n 's/^# Case \([a-z0-9_]*\):.*/\1/p' "$0")
written=$(declare -F | sed -n 's/^declare -f case_//p' | sort)
[[ $(sort <<<"$listed") == "$written" ]] ||
  xvfb_fail "the cases listed and written differ: listed $(sort <<<"$listed" | tr '\n' ' '), written $(tr '\n' ' ' <<<"$written")"

if (($# > 3)); then
  [[ $'\n'$listed$'\n' == *$'\n'$4$'\n'* ]] || xvfb_fail "no case \"$4\"; the cases are: $(tr '\n' ' ' <<<"$listed")"
  XVFB_ARTIFACTS="$XVFB_ARTIFACTS/$4"
  cases=("$4")
else
  # In the list's order: the display's end, which takes the display, comes last.
  mapfile -t cases <<<"$listed"
fi
xvfb_start 1920x1080x24
for name in "${cases[@]}"; do "case_$name"; done
e2e_pass "${cases[*]}"
