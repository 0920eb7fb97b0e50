# End to end, SIGTERM and SIGHUP as the window's close request, each signal on
# each screen: the title screen ends the run, the board leaves as its "Salir",
# the loss dialog as "Salir", the list as S, and the win dialog as "Salir" with
# the win still filed; every one ends with exit code 0. SIGINT stays Ctrl-Break
# (^C and 255 at a text screen, a win still filed). Then the display going
# away (the test's own Xvfb killed) while the win dialog is up: the win is filed
# and the run ends with exit code 69.
# Usage: bash e2e_signals.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

xvfb_start 1920x1080x24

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

for signal in TERM HUP; do
  for screen in title board loss list win; do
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
  done
done

# --- SIGINT stays Ctrl-Break: it ends the run with ^C and 255 at a text screen,
# at once where one is reading and otherwise when the next one starts; a win in
# its dialog is still filed first, and a run left by "Salir" before any text
# screen ends as usual.
reach title "Sig INT"
kill -s INT "$XVFB_GAME_PID"
e2e_expect_exit 255
cmp -s stdout.txt <(printf '^C\r\n') || xvfb_fail "SIGINT at the last prompt: standard output is \"$(cat -A stdout.txt)\", not ^C"
[[ ! -e lista.dat ]] || xvfb_fail "SIGINT on the title screen created lista.dat"

reach win "Sig INT"
kill -s INT "$XVFB_GAME_PID"
sleep 0.5
kill -0 "$XVFB_GAME_PID" 2>/dev/null || xvfb_fail "SIGINT ended the run in the win dialog"
e2e click "$w" 320 265 # "Mejores jugadores"
e2e_expect_exit 255
cmp -s stdout.txt <(printf '^C\r\n') || xvfb_fail "SIGINT in the win dialog: standard output is \"$(cat -A stdout.txt)\", not ^C"
e2e_expect_won_game_filed lista.dat "Sig INT"

reach board "Sig INT"
kill -s INT "$XVFB_GAME_PID"
sleep 0.5
e2e click "$w" 514 445 # "Salir"
e2e_expect_exit 0
[[ ! -s stdout.txt ]] || xvfb_fail "SIGINT on the board, then Salir, wrote \"$(cat stdout.txt)\""
echo "SIGINT: 255 at the title screen and at the list after the win dialog (the win filed), 0 after Salir"

# --- The display's end in the win dialog.
reach win "Sin pantalla"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=
e2e_expect_exit 69
e2e_expect_won_game_filed lista.dat "Sin pantalla"
grep -q "display went away" stderr.txt || xvfb_fail "no word of the display's end: $(cat stderr.txt)"
e2e_pass "SIGTERM and SIGHUP on five screens each; SIGINT as Ctrl-Break; the display's end files the win (stamp $E2E_STAMP), exit code 69"
