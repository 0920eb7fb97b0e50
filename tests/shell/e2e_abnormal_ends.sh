# End to end, the runs that end early: Ctrl+Pause on the title screen ("^C",
# exit code 255) and no display at all (exit code 0, the reason on standard
# error, nothing else done).
# Usage: bash e2e_abnormal_ends.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

# --- No display: no X server named, no Wayland socket to find, SDL left to choose.
E2E_GAME_DIR=$(mktemp -d "$E2E_WORK/run.XXXX")
cd "$E2E_GAME_DIR"
mkdir runtime
chmod 700 runtime
code=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$PWD/runtime" \
  timeout 60 "$exe" >stdout.txt 2>stderr.txt </dev/null || code=$?
[[ $code == 0 ]] || { cat stdout.txt stderr.txt >&2; xvfb_fail "no display: exit code $code, not 0"; }
[[ -s stderr.txt ]] || xvfb_fail "no display: nothing on standard error says why the run ended"
[[ $(wc -l <stderr.txt) -le 3 ]] || { cat stderr.txt >&2; xvfb_fail "no display: more than a short reason on standard error"; }
[[ ! -s stdout.txt ]] || xvfb_fail "no display: the run wrote to standard output: $(cat stdout.txt)"
[[ ! -e lista.dat ]] || xvfb_fail "no display: the run created lista.dat"
echo "no display: exit code 0, standard error: $(head -n1 stderr.txt)"

# --- Ctrl+Pause at the name prompt.
e2e_start_game
e2e_type_name "Ana"
e2e_last_keys ctrl+Pause
e2e_expect_exit 255
# The terminal gets the line as the screen showed it: the name typed so far, then ^C.
cmp -s stdout.txt <(printf 'Ana^C\r\n') || xvfb_fail "Ctrl+Pause: standard output is \"$(cat -A stdout.txt)\", not Ana^C and a line end"
[[ ! -e lista.dat ]] || xvfb_fail "Ctrl+Pause created lista.dat"

# --- Ctrl+Pause at the final prompt, after the name: the same end.
e2e_start_game
e2e_enter_name "Ana"
e2e_last_keys ctrl+Pause
e2e_expect_exit 255
cmp -s stdout.txt <(printf '^C\r\n') || xvfb_fail "Ctrl+Pause at the last prompt: standard output is \"$(cat -A stdout.txt)\", not ^C and a line end"
e2e_pass "no display ends with 0 and a reason; Ctrl+Pause at both title prompts ends with ^C and 255"
