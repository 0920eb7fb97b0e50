# End to end under Wine: the portable zip unpacked into a folder named "Año ñandú",
# its executable started there, a name with ñ and á typed, the empty board against
# the golden picture, a game won from the feedback pegs, "Salir", exit code 0, and
# "lista.dat" in the zip's folder byte for byte; then Ctrl+Pause ending a run with
# 255, and two failed runs' reports in a message box that paints its text and
# a button.
# Usage: bash e2e_wine.sh <windows build dir> <source dir> <zip> <installer>
set -euo pipefail
# shellcheck source=lib.bash
source "$2/tests/windows/lib.bash"
windows_init "$@"

folder="$E2E_WORK/Año ñandú"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
E2E_GAME_DIR="$folder/Cromadivinata"
cd "$E2E_GAME_DIR"

# What the zip must carry besides the game: the read-me and every notice, the
# fonts' among them, and the source offer.
for file in LEEME.txt licencias/COPYING.txt licencias/FUENTE.txt licencias/SDL2.txt \
  licencias/console-data.copyright licencias/hershey-fonts.copyright; do
  [[ -s $file ]] || xvfb_fail "not in the zip: $file"
done
grep -q '^ENGLISH' LEEME.txt || xvfb_fail "the read-me has no English part"
# A GUI program: double-clicked, it opens no console window.
headers=$(x86_64-w64-mingw32-objdump -p cromadivinata.exe)
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || xvfb_fail "cromadivinata.exe is not a GUI program"
# The icon that Explorer and the Start-menu shortcut show: a group-icon resource
# (type 14) among the resource directory's types.
grep -qE '^[0-9a-f]{3}   Entry: ID: 0x00000e,' <<<"$headers" || xvfb_fail "cromadivinata.exe has no icon"

windows_launch_game --
e2e wait-text "$w" 3 25 "Proyecto Final de Programación"

# Keys go to the focused window (windows_init).
xdotool windowfocus --sync "$w"
name="Begoña Sáez"
e2e_enter_name "$name"
e2e_open_board "$w"
e2e golden "$w" "$source_dir/tests/golden/board_start.png"
e2e_win_from_board "$w"

e2e click "$w" 445 265  # "Salir"
e2e_expect_exit 0
e2e_expect_won_game_filed "$E2E_GAME_DIR/lista.dat" "$name"
# Ctrl+Pause in the window, as on Linux: ^C and exit code 255, nothing filed.
rm -f lista.dat
xvfb_launch wine ./cromadivinata.exe
xvfb_find_window Cromadivinata
xdotool windowfocus --sync "$XVFB_WINDOW"
e2e wait-text "$XVFB_WINDOW" 21 1 "Escribe tu nombre (Maximo 8 letras): "
xdotool key ctrl+Pause
e2e_expect_exit 255
grep -q '^^C' stdout.txt || xvfb_fail "no ^C after Ctrl+Pause: $(cat stdout.txt)"
[[ ! -e lista.dat ]] || xvfb_fail "Ctrl+Pause filed something"

# A run that ends with an error shows its report in a message box (the program
# has no console), the game's screen with the report under it: the driver
# folder gone, graphics cannot start, exit code 2.
mkdir -p "$XVFB_ARTIFACTS"
mv bgi bgi.away
xvfb_launch wine ./cromadivinata.exe
xvfb_find_window Cromadivinata
xdotool windowfocus --sync "$XVFB_WINDOW"
e2e_enter_name "Ana"
xdotool key Return
e2e wait-text "$XVFB_WINDOW" 23 63 "Error de graficas:"
windows_check_error_box "$XVFB_ARTIFACTS/driver_box.png"
e2e_expect_exit 2
# The console's CR LF, written as it is: no text mode doubles the CR.
cmp -s stdout.txt <(printf '%s\r\n' 'Error de graficas: Device driver file not found (EGAVGA.BGI)') ||
  xvfb_fail "not the graphics error alone with a CR LF: $(cat -A stdout.txt)"
mv bgi.away bgi

# A "lista.dat" that is a folder, met when the list is asked for: exit code 5,
# the report on the list's cleared screen, and in the box.
mkdir lista.dat
xvfb_launch wine ./cromadivinata.exe
xvfb_find_window Cromadivinata
xdotool windowfocus --sync "$XVFB_WINDOW"
e2e_enter_name "Ana"
xdotool key g
e2e wait-text "$XVFB_WINDOW" 1 1 "Runtime error 005 at "
windows_check_error_box "$XVFB_ARTIFACTS/list_box.png"
e2e_expect_exit 5
[[ $(tr -d '\r' <stdout.txt) == "Runtime error 005 at "*. ]] ||
  xvfb_fail "not the report alone: $(cat stdout.txt)"
rmdir lista.dat

e2e_pass "under Wine, from \"Año ñandú\": the golden board, a game won in $E2E_TRIES tries and filed as $(e2e_cp437_hex "$name") with stamp $E2E_STAMP; Ctrl+Pause ends with 255; two failed runs' reports are shown in a message box with text and a button"
