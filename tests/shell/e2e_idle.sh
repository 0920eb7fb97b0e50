# End to end, a game left alone costs nothing: on the board the game's threads
# together wake no more than a handful of times in 2 s (nothing wakes them but
# input), and at the title screen's last prompt only for the cursor's blink
# (every 267 ms: the wait's end, and the display's answer to the picture
# sent) and that handful. Counted as the context switches of all the game's
# threads, not timed. Then a signal still ends such a wait at
# once: SIGTERM on the board ends the run with exit code 0.
# Usage: bash e2e_idle.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

# What a quiet wait may still cost: a wake-up or two of the X connection or of
# a thread of SDL's settling after the last screenshot.
readonly HANDFUL=5
readonly IDLE_S=2

# The context switches, voluntary and not, of every thread of process $1.
switches() {
  local total=0 status count
  for status in /proc/"$1"/task/*/status; do
    while read -r count; do
      total=$((total + count))
    done < <(sed -n 's/^\(non\)\?voluntary_ctxt_switches:[[:space:]]*//p' "$status" 2>/dev/null)
  done
  echo "$total"
}

# Wake-ups of the game while it is left alone for IDLE_S seconds.
idle_wakeups() {
  local before after
  sleep 0.5  # the screenshot just read is the game's last work
  before=$(switches "$XVFB_GAME_PID")
  sleep "$IDLE_S"
  after=$(switches "$XVFB_GAME_PID")
  echo $((after - before))
}

e2e_start_game
e2e_enter_name "Quieta"
at_prompt=$(idle_wakeups)
# 2 s of blinking toggle the cursor 7 or 8 times, two switches each.
blink_limit=$((2 * (IDLE_S * 1000 / 267 + 1) + HANDFUL))
((at_prompt <= blink_limit)) ||
  xvfb_fail "the title screen's prompt woke $at_prompt times in $IDLE_S s (at most $blink_limit: the blink and a handful)"
echo "the title screen's prompt: $at_prompt wake-ups in $IDLE_S s"

e2e_open_board "$w"
on_board=$(idle_wakeups)
((on_board <= HANDFUL)) ||
  xvfb_fail "the board woke $on_board times in $IDLE_S s (at most $HANDFUL)"
echo "the board: $on_board wake-ups in $IDLE_S s"

kill -s TERM "$XVFB_GAME_PID"
e2e_expect_exit 0
e2e_pass "left alone, the board woke $on_board times and the prompt $at_prompt in $IDLE_S s; SIGTERM still ended the wait"
