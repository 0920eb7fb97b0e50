# The real executable's life outside the game: --help and --version on standard
# output with exit code 0, a command line it does not take refused on standard
# error with 64, the player's data folder made private (or 73 when none can be),
# and start-ups that fail for want of descriptors or memory naming that cause,
# never a crash, and ending with 71 as the same shortage does later in the run.
# Usage: bash process_life.sh <executable> <build dir> <source dir>
set -euo pipefail
exe=$(realpath "$1")
work=$(mktemp -d)
cleanup_work() { rm -rf "$work"; }
trap cleanup_work EXIT
cd "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the game with the given arguments and no display; sets code, out, err.
run() {
  code=0
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" timeout 20 "$exe" "$@" \
    >"$work/out" 2>"$work/err" </dev/null || code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
mkdir -m 700 runtime

# --- The command line: arguments, exit code, what stands on which stream.
while IFS='|' read -r arguments expected_code stream pattern; do
  read -ra words <<<"$arguments"
  run "${words[@]}"
  [[ $code == "$expected_code" ]] || fail "$arguments: exit code $code, not $expected_code"
  case $stream in
    out) text=$out other=$err ;;
    err) text=$err other=$out ;;
  esac
  [[ $text =~ $pattern ]] || fail "$arguments: standard $stream is \"$text\""
  [[ -z $other ]] || fail "$arguments: the other stream has \"$other\""
  [[ ! -e lista.dat ]] || fail "$arguments created lista.dat"
done <<'EOF_CASES'
--help|0|out|^Usage: cromadivinata .*--here.*--player-folder.*Exit codes:.*64 .*69 .*255
--version|0|out|^cromadivinata [0-9]+\.[0-9]+\.[0-9]+$
--here --version|0|out|^cromadivinata [0-9]
--bogus|64|err|unknown option '--bogus'.*--help
-h|64|err|unknown option '-h'
lista.dat|64|err|unexpected argument 'lista.dat'
--help --bogus|64|err|'--bogus'
EOF_CASES
echo "command line: help, version and usage errors checked"

# A help that nobody reads (a closed pipe) still ends with 0.
code=0
"$exe" --help | true || code=${PIPESTATUS[0]}
[[ $code == 0 ]] || fail "--help into a closed pipe: exit code $code"

# --- The player's data folder, made private when missing, before anything else.
XDG_DATA_HOME="$work/data" run --player-folder
[[ $code == 0 ]] || fail "--player-folder without a display: exit code $code, not 0"
[[ $(stat -c %a "$work/data/cromadivinata" 2>/dev/null) == 700 ]] ||
  fail "the player's folder is not made private: $(stat -c %a "$work/data/cromadivinata" 2>&1)"
(unset HOME XDG_DATA_HOME && run --player-folder && [[ $code == 73 && $err == *"HOME"* ]]) ||
  fail "--player-folder with neither HOME nor XDG_DATA_HOME: not 73 and a reason"
touch "$work/blocker"
XDG_DATA_HOME="$work/blocker" run --player-folder
[[ $code == 73 && $err == *"$work/blocker"* ]] || fail "a file in the folder's way: exit code $code, \"$err\""
echo "player's folder: made with mode 700; 73 and the reason when it cannot be"

# --- Start-ups short of descriptors or memory, under a display.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v prlimit >/dev/null; then
  echo "Xvfb, xdotool or prlimit missing: the start-up limits are not tried"
else
  # shellcheck source=lib/xvfb.bash
  source "$3/tests/shell/lib/xvfb.bash"
  XVFB_EXTRA_CLEANUP="rm -rf '$work'"
  xvfb_start 1280x1024x24
  # Each limit gives: no start at all (the loader's own failure, 127), the
  # named cause with the code of the step that failed, or a game that runs
  # (its title screen then ends on SIGTERM with 0). Nothing else, but for one
  # failure of the X library's own: an allocation that fails at one exact
  # point inside it makes it assert and abort (134, "[xcb]" on standard
  # error), where no caller can step in; which limit meets that point moves
  # with the locale and the libraries' versions.
  library_abort() { [[ $code == 134 && $err == *"[xcb]"* ]]; }
  try_limit() {
    local option=$1 value=$2 game
    rm -f lista.dat
    prlimit "$option=$value" "$exe" >"$work/out" 2>"$work/err" </dev/null &
    game=$!
    local waited=0
    # Until it has ended, or its window is up.
    while kill -0 "$game" 2>/dev/null && ((waited++ < 100)); do
      [[ -n $(xdotool search --onlyvisible --pid "$game" 2>/dev/null) ]] && break
      sleep 0.1
    done
    kill -TERM "$game" 2>/dev/null || true
    code=0
    wait "$game" || code=$?
    err=$(cat "$work/err")
  }
  # A sanitizer's own checks need descriptors and a large address space, so a
  # sanitizer build is not tried under either limit.
  sanitized=0
  grep -q __asan_init "$exe" && sanitized=1
  named=0
  ((sanitized)) || for descriptors in 3 4 5 6 7 8; do
    try_limit --nofile "$descriptors"
    if [[ $code == 71 && $err == *"too many open files"* ]]; then
      named=$((named + 1))
    elif [[ $code == 0 && -z $err ]] || [[ $code == 127 ]]; then
      :
    else
      fail "$descriptors descriptors: exit code $code, \"$err\""
    fi
    echo "$descriptors descriptors: exit code $code ${err:+($err)}"
  done
  ((sanitized || named > 0)) || fail "no descriptor limit was named as the cause"
  if ((sanitized)); then
    echo "a sanitizer build: descriptor and memory limits not tried"
  else
    named=0
    judge_memory_limit() {
      if [[ $code == 71 && $err == *"not enough memory"* ]]; then
        named=$((named + 1))
      elif [[ $code == 0 && -z $err ]] || [[ $code == 127 ]] || library_abort; then
        :
      else
        fail "$1: exit code $code, \"$err\""
      fi
      echo "$1: exit code $code ${err:+($(head -n1 <<<"$err"))}"
    }
    for megabytes in $(seq 18 34); do
      try_limit --as $((megabytes << 20))
      judge_memory_limit "$megabytes MB"
    done
    ((named > 0)) || fail "no memory limit was named as the cause"
    # Just above the least limit that the loader starts the game under, the C++
    # run time's own start-up finds no room: no exception can be thrown there,
    # and the game's first allocations fail. Whole megabytes seldom meet that
    # band, so the least limit is found to a page by halving (the loader fails
    # with 127, or in its own start-up with SIGSEGV, 139), and each page of the
    # next 64 KB is tried.
    low=$((18 << 10)) high=$((34 << 10))
    while ((high - low > 4)); do
      middle=$((((low + high) >> 3) << 2))
      try_limit --as $((middle << 10)) >/dev/null 2>&1
      if [[ $code == 127 || $code == 139 ]]; then low=$middle; else high=$middle; fi
    done
    for kilobytes in $(seq "$high" 4 $((high + 60))); do
      try_limit --as $((kilobytes << 10))
      judge_memory_limit "$kilobytes KB"
    done
  fi
fi

if ((failures > 0)); then
  echo "$failures failed" >&2
  exit 1
fi
echo "PASS: command line, player's folder and start-up limits"
