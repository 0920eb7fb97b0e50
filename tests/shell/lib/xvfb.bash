# Shared helpers of the window tests: a private Xvfb, the game's window, screenshots.
# Sourced, not run: it sits outside tests/shell/*.sh so that CTest does not take it for a test.
#
# Every wait polls the screen with a generous time-out (slow shared machines),
# never a fixed sleep alone.
#
# Typing: the display's keymap gets keys for the Spanish letters at its start
# (xvfb_bind_spanish_keys). Without them `xdotool type` binds a spare key to each
# such letter just before pressing it, and a client that reads the key before
# the new binding now and then gets another character or none.

# xdotool decodes the text it types by the locale, and the names typed hold ñ and
# é: under the C or POSIX locale it refuses them. The game runs in whatever locale
# the suite was started in; only the typing tool gets UTF-8.
xdotool() { LC_ALL=C.UTF-8 command xdotool "$@"; }

# Seconds that a wait for the screen may take before the test fails.
XVFB_TIMEOUT_S=${XVFB_TIMEOUT_S:-60}

xvfb_fail() {
  echo "FAIL: $*" >&2
  if [[ -n ${XVFB_WINDOW:-} && -n ${XVFB_ARTIFACTS:-} ]]; then
    mkdir -p "$XVFB_ARTIFACTS"
    xvfb_shot "$XVFB_ARTIFACTS/failure.png" && echo "screenshot: $XVFB_ARTIFACTS/failure.png" >&2
  fi
  exit 1
}

# Starts Xvfb on a free display (it picks the number itself) with one screen of
# the given WIDTHxHEIGHTxDEPTH, exports DISPLAY, and stops it when the shell exits.
xvfb_start() {
  local screen=$1
  XVFB_DIR=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$XVFB_DIR/display" \
    >"$XVFB_DIR/xvfb.log" 2>&1 &
  XVFB_PID=$!
  trap xvfb_cleanup EXIT
  local waited=0
  while [[ ! -s $XVFB_DIR/display ]]; do
    kill -0 "$XVFB_PID" 2>/dev/null || { cat "$XVFB_DIR/xvfb.log" >&2; xvfb_fail "Xvfb did not start"; }
    ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "Xvfb gave no display number"
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$XVFB_DIR/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  xvfb_bind_spanish_keys
}

# Binds the letters and marks of Spanish that the default keymap lacks to its
# unused key codes, small and capital on one key, as a Spanish keyboard has them.
xvfb_bind_spanish_keys() {
  local pairs=("ntilde Ntilde" "aacute Aacute" "eacute Eacute" "iacute Iacute" "oacute Oacute"
    "uacute Uacute" "udiaeresis Udiaeresis" "exclamdown" "questiondown")
  local free
  mapfile -t free < <(xmodmap -pke | awk 'NF <= 3 && $2 > 8 { print $2 }')
  ((${#free[@]} >= ${#pairs[@]})) || xvfb_fail "the keymap has no room for the Spanish letters"
  local bindings=() i
  for i in "${!pairs[@]}"; do bindings+=(-e "keycode ${free[i]} = ${pairs[i]}"); done
  xmodmap "${bindings[@]}" || xvfb_fail "cannot bind the Spanish letters"
}

# Starts a minimal window manager (evilwm, no frame) on the display and waits
# until it has announced itself; for what only a window manager grants, such as
# fullscreen.
xvfb_start_window_manager() {
  evilwm --bw 0 --fn fixed >"$XVFB_DIR/wm.log" 2>&1 &
  XVFB_WM_PID=$!
  local waited=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$XVFB_WM_PID" 2>/dev/null || { cat "$XVFB_DIR/wm.log" >&2; xvfb_fail "the window manager did not start"; }
    ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "the window manager did not announce itself"
    sleep 0.1
  done
}

xvfb_cleanup() {
  if [[ -n ${XVFB_WM_PID:-} ]]; then
    kill "$XVFB_WM_PID" 2>/dev/null || true
    wait "$XVFB_WM_PID" 2>/dev/null || true
  fi
  if [[ -n ${XVFB_GAME_PID:-} ]] && kill -0 "$XVFB_GAME_PID" 2>/dev/null; then
    kill "$XVFB_GAME_PID" 2>/dev/null || true
    wait "$XVFB_GAME_PID" 2>/dev/null || true
  fi
  if [[ -n ${XVFB_PID:-} ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  [[ -n ${XVFB_DIR:-} ]] && rm -rf "$XVFB_DIR"
  if [[ -n ${XVFB_EXTRA_CLEANUP:-} ]]; then eval "$XVFB_EXTRA_CLEANUP"; fi
}

# Starts a program in the background with its output in files of the current
# directory (stdout.txt, stderr.txt); XVFB_GAME_PID is its process id.
xvfb_launch() {
  "$@" >stdout.txt 2>stderr.txt </dev/null &
  XVFB_GAME_PID=$!
}

# Waits for the started program to end; sets XVFB_EXIT_CODE to its exit code.
# (Not for a command substitution: only this shell can wait for its child.)
xvfb_wait_exit() {
  local waited=0
  while kill -0 "$XVFB_GAME_PID" 2>/dev/null; do
    ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "the program did not end"
    sleep 0.1
  done
  local status=0
  wait "$XVFB_GAME_PID" || status=$?
  # shellcheck disable=SC2034  # a global that the sourcing script reads
  XVFB_EXIT_CODE=$status
  XVFB_GAME_PID=
}

# Finds the window whose title is exactly $1; sets XVFB_WINDOW.
xvfb_find_window() {
  local title=$1 waited=0
  XVFB_WINDOW=
  while [[ -z $XVFB_WINDOW ]]; do
    XVFB_WINDOW=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
    [[ -n $XVFB_WINDOW ]] && break
    if [[ -n ${XVFB_GAME_PID:-} ]] && ! kill -0 "$XVFB_GAME_PID" 2>/dev/null; then
      cat stdout.txt stderr.txt >&2 2>/dev/null || true
      xvfb_fail "the program ended before its window \"$title\" opened"
    fi
    ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "no window \"$title\""
    sleep 0.1
  done
}

# Width and height of the window, as "W H".
xvfb_window_size() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$XVFB_WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  echo "$geometry"
}

# Resizes the window and waits until it has that size.
xvfb_resize() {
  local width=$1 height=$2 waited=0
  xdotool windowsize "$XVFB_WINDOW" "$width" "$height"
  while [[ $(xvfb_window_size) != "$width $height" ]]; do
    ((waited++ < XVFB_TIMEOUT_S * 10)) || xvfb_fail "the window did not take the size ${width}x${height}"
    sleep 0.1
  done
}

# Screenshot of the window as PNG.
xvfb_shot() {
  xwd -id "$XVFB_WINDOW" -silent | convert xwd:- "png:$1"
}

# Colour of pixel (x, y) of an image, as RRGGBB.
xvfb_pixel() {
  convert "$1" -format "%[hex:u.p{$2,$3}]" info: | cut -c1-6
}

# The brightest channel value (0-65535 or 0-255) in a region W H X Y of an image:
# 0 when the region is black.
xvfb_region_max() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -format '%[max]' info:
}

# The game's 640x480 picture in the window: sets XVFB_VIEW_X/XVFB_VIEW_Y/
# XVFB_VIEW_W/XVFB_VIEW_H from the window's size (a whole factor, centred, or
# scaled down below 640x480).
xvfb_viewport() {
  local size width height scale
  size=$(xvfb_window_size)
  width=${size% *}
  height=${size#* }
  scale=$((width / 640 < height / 480 ? width / 640 : height / 480))
  if ((scale >= 1)); then
    XVFB_VIEW_W=$((640 * scale))
    XVFB_VIEW_H=$((480 * scale))
  elif ((width * 480 <= height * 640)); then
    XVFB_VIEW_W=$width
    XVFB_VIEW_H=$((width * 480 / 640))
  else
    XVFB_VIEW_H=$height
    XVFB_VIEW_W=$((height * 640 / 480))
  fi
  XVFB_VIEW_X=$(((width - XVFB_VIEW_W) / 2))
  XVFB_VIEW_Y=$(((height - XVFB_VIEW_H) / 2))
}

# Window coordinates "X Y" of the middle of picture pixel (x, y), for the
# window's current size (call xvfb_viewport first).
xvfb_at() {
  echo "$((XVFB_VIEW_X + (2 * $1 + 1) * XVFB_VIEW_W / 1280)) $((XVFB_VIEW_Y + (2 * $2 + 1) * XVFB_VIEW_H / 960))"
}

# The X and Y of xdotool's --shell output on standard input, as "X Y".
xvfb_shell_xy() {
  awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x, y }'
}

# Moves the pointer to window pixel (x, y) and waits until it is there.
# (`mousemove --sync` alone never returns when the pointer is already there.)
xvfb_move_pointer() {
  local window_x window_y pointer_x pointer_y
  read -r window_x window_y < <(xdotool getwindowgeometry --shell "$XVFB_WINDOW" | xvfb_shell_xy)
  read -r pointer_x pointer_y < <(xdotool getmouselocation --shell | xvfb_shell_xy)
  if ((pointer_x != window_x + $1 || pointer_y != window_y + $2)); then
    xdotool mousemove --sync --window "$XVFB_WINDOW" "$1" "$2"
  fi
}

# Clicks the left button over picture pixel (x, y).
xvfb_click_picture() {
  local at
  at=$(xvfb_at "$1" "$2")
  xvfb_move_pointer "${at% *}" "${at#* }"
  xdotool click 1
}

# Colour of picture pixel (x, y) in a screenshot of the window.
xvfb_picture_pixel() {
  local at
  at=$(xvfb_at "$2" "$3")
  xvfb_pixel "$1" "${at% *}" "${at#* }"
}

# Waits until picture pixel (x, y) shows colour RRGGBB; $4 names what is awaited.
xvfb_wait_picture_pixel() {
  local x=$1 y=$2 colour=$3 what=$4 waited=0 shot
  shot="$XVFB_DIR/wait.png"
  while true; do
    xvfb_shot "$shot" 2>/dev/null && [[ $(xvfb_picture_pixel "$shot" "$x" "$y") == "$colour" ]] && return 0
    if [[ -n ${XVFB_GAME_PID:-} ]] && ! kill -0 "$XVFB_GAME_PID" 2>/dev/null; then
      xvfb_fail "the program ended while waiting for $what"
    fi
    ((waited++ < XVFB_TIMEOUT_S * 5)) || xvfb_fail "$what: picture pixel ($x, $y) is $(xvfb_picture_pixel "$shot" "$x" "$y"), not $colour"
    sleep 0.2
  done
}

# Waits until the picture region W H at (x, y) is not all black; $5 names it.
xvfb_wait_picture_region_lit() {
  local w=$1 h=$2 x=$3 y=$4 what=$5 waited=0 shot from to
  shot="$XVFB_DIR/wait.png"
  while true; do
    if xvfb_shot "$shot" 2>/dev/null; then
      from=$(xvfb_at "$x" "$y")
      to=$(xvfb_at $((x + w)) $((y + h)))
      [[ $(xvfb_region_max "$shot" $((${to% *} - ${from% *})) $((${to#* } - ${from#* })) "${from% *}" "${from#* }") != 0 ]] && return 0
    fi
    if [[ -n ${XVFB_GAME_PID:-} ]] && ! kill -0 "$XVFB_GAME_PID" 2>/dev/null; then
      xvfb_fail "the program ended while waiting for $what"
    fi
    ((waited++ < XVFB_TIMEOUT_S * 5)) || xvfb_fail "no $what"
    sleep 0.2
  done
}
