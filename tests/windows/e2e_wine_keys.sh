# End to end under Wine, keys only (no pointer event sent): the zip's game
# started with --narrate, a game won with the digits of the main row and the
# keypad and left with S, the win filed in "lista.dat" as a mouse game files
# it, and the narration's lines on the redirected standard error.
# Usage: bash e2e_wine_keys.sh <windows build dir> <source dir> <zip> <installer>
set -euo pipefail
# shellcheck source=lib.bash
source "$2/tests/windows/lib.bash"
windows_init "$@"
export E2E_PLAY_KEYS=1

unzip -q "$zip" -d "$E2E_WORK"
E2E_GAME_DIR="$E2E_WORK/Cromadivinata"
cd "$E2E_GAME_DIR"
# Wine's own start-up failing at once is retried once.
for attempt in 1 2; do
  xvfb_launch wine ./cromadivinata.exe --narrate
  sleep 1
  if ! kill -0 "$XVFB_GAME_PID" 2>/dev/null && wine_start_failed stderr.txt; then
    echo "wine: start-up failed ($(head -n1 stderr.txt)); attempt $attempt" >&2
    continue
  fi
  break
done
xvfb_find_window Cromadivinata
w=$XVFB_WINDOW
xdotool windowfocus --sync "$w"
name="Teclas"
e2e_enter_name "$name"
e2e_open_board "$w"
e2e_win_from_board "$w"
xdotool key s
e2e_expect_exit 0
e2e_expect_won_game_filed "$E2E_GAME_DIR/lista.dat" "$name"
for line in "Intento $E2E_TRIES: " "¡¡¡GANASTE!!!" "Resolviste el problema en $E2E_TRIES oportunidad"; do
  grep -qF "$line" stderr.txt || xvfb_fail "--narrate did not tell \"$line\" on standard error"
done
[[ ! -s stdout.txt ]] || xvfb_fail "the narration reached standard output"
e2e_pass "a game won with keys only under Wine in $E2E_TRIES tries, narrated"
