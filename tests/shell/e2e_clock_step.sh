# End to end, the wall clock stepped during a game: the real game runs with its
# wall clock (and only that: the steady clock stays true) shifted by a file that
# libfaketime reads at every clock reading. The board comes up, the clock is set
# back an hour (daylight saving ends) or on an hour (it starts), the game is won,
# and the time filed is the game's own, not an hour's jump or the midnight rule.
# Usage: bash e2e_clock_step.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

faketime_lib=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n1 || true)
if [[ -z $faketime_lib ]]; then
  echo "SKIP: libfaketime is not installed"
  exit 77
fi
# Preloaded into a sanitizer build, libfaketime's wrapped clock waits end the
# game in glibc's "futex facility returned an unexpected error code" abort: the
# plain and clang++ builds run this case.
linked=$(ldd "$exe" 2>/dev/null || true)
if [[ $linked == *libasan* ]]; then
  echo "SKIP: libfaketime cannot be preloaded into a sanitizer build"
  exit 77
fi
offset_file="$E2E_WORK/clock-offset"

xvfb_start 1920x1080x24

# $1 the case's name, $2 the wall clock's step once the board is up.
play_with_step() {
  local what=$1 step=$2 game played shifted_s
  echo "+0" >"$offset_file"
  LD_PRELOAD=$faketime_lib FAKETIME_TIMESTAMP_FILE=$offset_file FAKETIME_NO_CACHE=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1 e2e_start_game
  local w=$XVFB_WINDOW
  grep -q libfaketime "/proc/$XVFB_GAME_PID/maps" || xvfb_fail "$what: the game runs without libfaketime"
  e2e_enter_name "Ana"
  for game in 1 2 3; do
    echo "+0" >"$offset_file"
    E2E_STARTED_GAME_AT=$(date +%s.%N)
    if ((game == 1)); then
      xdotool key --window "$w" Return
    else
      e2e click "$w" 195 265 # "Volver a jugar"
    fi
    e2e board "$w"
    echo "$step" >"$offset_file"
    shifted_s=$(LD_PRELOAD=$faketime_lib FAKETIME_TIMESTAMP_FILE=$offset_file FAKETIME_NO_CACHE=1 date +%s)
    (((shifted_s - $(date +%s)) ** 2 > 3500 ** 2)) || xvfb_fail "$what: the wall clock did not move"
    played=$(e2e play-win "$w")
    read -r E2E_TRIES E2E_FIRST_CLICK E2E_LAST_CLICK <<<"$played"
    ((E2E_TRIES > 0)) && break
    echo "$what, game $game: not solved in ten tries; playing again"
  done
  ((E2E_TRIES > 0)) || xvfb_fail "$what: three games without a win"
  [[ $(e2e dialog "$w") == win ]] || xvfb_fail "$what: no win dialog"
  E2E_DIALOG_AT=$(date +%s.%N)
  e2e click "$w" 445 265 # "Salir"
  e2e_expect_exit 0
  e2e_expect_won_game_filed "$E2E_GAME_DIR/lista.dat" "Ana"
  echo "$what: filed with stamp $E2E_STAMP"
}

play_with_step "set back an hour" "-1h"
play_with_step "set on an hour" "+1h"
e2e_pass "a game during which the wall clock was set back or on an hour is filed with its own time"
