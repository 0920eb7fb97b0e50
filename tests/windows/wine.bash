# Helpers of the Windows suite: a private Wine prefix with one persistent server,
# and launches that survive Wine's own start-up failing once. Sourced, not run.

# Starts Wine in prefix $1 (made when missing) and keeps its server running;
# says how long Wine's first start took. The display must be there first: Wine's
# desktop process keeps the display it started on, and every window of the
# session goes there.
wine_start() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEARCH=win64
  # Wine keeps Windows' file names in the Unix locale's character set, which in
  # the C or POSIX locale (no LANG at all: a container, cron) has no "ñ": the
  # wide names that the game and its tests use need a UTF-8 one.
  if [[ $(locale charmap 2>/dev/null) != UTF-8 ]]; then
    export LC_ALL=C.UTF-8
  fi
  # No .NET or HTML engines to offer to download: the game needs neither.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  local began=$SECONDS
  # The persistent server first: a second one refuses to start (code 2) while
  # the prefix's first start still has its own server running.
  mkdir -p "$WINEPREFIX"
  wineserver -p
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    wineboot --init >/dev/null 2>&1 || true
  fi
  wine cmd /c exit >/dev/null 2>&1 || true
  echo "wine: first start in $((SECONDS - began)) s ($WINEPREFIX)"
}

wine_stop() {
  wineserver -k 2>/dev/null || true
}

# Whether a run's standard error holds Wine's own start-up failure (not the
# program's): the loader's and the server's messages.
wine_start_failed() {
  grep -qE '^(wine: |wineserver: |err:.*(could not load|failed to start))' "$1" 2>/dev/null
}

# Runs a Windows program and waits for it; retries once, and says so, when it
# failed at once with Wine's own start-up error. Standard error goes to $WINE_ERR.
wine_run() {
  local began=$SECONDS code=0
  WINE_ERR=$(mktemp)
  wine "$@" 2>"$WINE_ERR" || code=$?
  if ((code != 0 && SECONDS - began < 5)) && wine_start_failed "$WINE_ERR"; then
    echo "wine: start-up failed ($(head -n1 "$WINE_ERR")); retrying once" >&2
    code=0
    wine "$@" 2>"$WINE_ERR" || code=$?
  fi
  return "$code"
}
