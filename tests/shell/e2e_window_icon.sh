# End to end, the window's icon: the window manager is given the packaged 64x64
# icon, pixel for pixel as the icon tool draws it, and the game still plays.
# Usage: bash e2e_window_icon.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"
command -v xprop >/dev/null || { echo "SKIP: xprop is not installed"; exit 77; }

icons="$E2E_WORK/icons"
"$build_dir/cromadivinata_icon_tool" "$build_dir/bgi/" "$icons" >/dev/null ||
  xvfb_fail "the icon tool failed"

xvfb_start 1280x1024x24
e2e_start_game
# _NET_WM_ICON: width, height, then one 0xAARRGGBB word per pixel, row by row.
# The window may be found before the icon is set on it (a slow build): wait for it.
for _ in $(seq 100); do
  xprop -id "$w" -notype -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON >"$E2E_GAME_DIR/icon.txt" ||
    xvfb_fail "no icon property"
  grep -q = "$E2E_GAME_DIR/icon.txt" && break
  sleep 0.1
done
python3 - "$E2E_GAME_DIR/icon.txt" "$icons/cromadivinata-64.png" <<'PY' || xvfb_fail "the window's icon is not the packaged one"
import subprocess, sys
text = open(sys.argv[1]).read()
if "=" not in text:
    sys.exit("the window has no icon: %s" % text.strip())
words = [int(word) for word in text.split("=", 1)[1].replace(",", " ").split()]
width, height, pixels = words[0], words[1], words[2:]
ppm = subprocess.run(["convert", sys.argv[2], "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
header = b"P6\n64 64\n255\n"
if (width, height) != (64, 64) or len(pixels) != 64 * 64 or not ppm.startswith(header):
    sys.exit("icon of %dx%d with %d pixels" % (width, height, len(pixels)))
rgb = ppm[len(header):]
for i, argb in enumerate(pixels):
    want = 0xFF000000 | rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]
    if argb != want:
        sys.exit("icon pixel (%d, %d) is %08X, not %08X" % (i % 64, i // 64, argb, want))
PY

# Drawing the icon left nothing behind: the title screen, then a fresh board.
e2e_enter_name "Ana"
xdotool key --window "$w" Return
e2e golden "$w" "$source_dir/tests/golden/board_start.png"
e2e click "$w" 514 445  # the quit button
e2e_expect_exit 0
e2e_pass "the window shows the packaged icon"
