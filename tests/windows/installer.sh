# The installer under Wine: a silent per-user install, its files and Start-menu
# shortcut, the installed game started once through the shortcut (its list is
# made in the player's folder), then a silent removal that keeps that folder.
# Usage: bash installer.sh <windows build dir> <source dir> <zip> <installer>
set -euo pipefail
# shellcheck source=lib.bash
source "$2/tests/windows/lib.bash"
windows_init "$@"

# A Windows folder of the prefix as a path here.
# (Resolved: Wine's own path goes through dosdevices/c:, which start takes for a drive.)
unix_path() { realpath -m "$(winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')")"; }
local_app_data=$(unix_path '%LOCALAPPDATA%')
start_menu=$(unix_path '%APPDATA%')/Microsoft/Windows/Start\ Menu/Programs
install_dir=$local_app_data/Programs/Cromadivinata
player_dir=$local_app_data/Cromadivinata
shortcut=$start_menu/Cromadivinata.lnk
rm -rf "$install_dir" "$player_dir" "$shortcut"

wine_run "$installer" /S || xvfb_fail "the installer ended with $?: $(cat "$WINE_ERR")"
for file in cromadivinata.exe SDL2.dll bgi/EGAVGA.BGI bgi/TRIP.CHR bgi/SANS.CHR LEEME.txt \
  licencias/COPYING.txt licencias/FUENTE.txt licencias/SDL2.txt uninstall.exe; do
  [[ -s $install_dir/$file ]] || xvfb_fail "not installed: $file"
done
[[ -d $player_dir ]] || xvfb_fail "no player's folder $player_dir"
[[ -f $shortcut ]] || xvfb_fail "no Start-menu shortcut $shortcut"
# The shortcut names the game and, as its folder to start in, the player's.
python3 - "$shortcut" <<'PYTHON' || xvfb_fail "the shortcut does not start the game in the player's folder"
import sys
data = open(sys.argv[1], "rb").read().lower()
for text in ("programs\\cromadivinata\\cromadivinata.exe", "appdata\\local\\cromadivinata"):
    if text.encode("utf-16-le") not in data and text.encode() not in data:
        sys.exit(f"{text} not in the shortcut")
PYTHON
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cromadivinata' \
  /v UninstallString >/dev/null 2>&1 || xvfb_fail "not in the list of installed programs"

# Started as the menu starts it: the best-players screen opens "lista.dat" in the
# current folder, which is the player's.
E2E_GAME_DIR=$E2E_WORK
cd "$E2E_GAME_DIR"
# The shell starts the shortcut's program and returns at once, as a menu does: the
# game is followed through its window.
wine_run start /unix "$shortcut" || xvfb_fail "the shortcut did not start: $(cat "$WINE_ERR")"
XVFB_GAME_PID=
xvfb_find_window Cromadivinata
w=$XVFB_WINDOW
xdotool windowfocus --sync "$w"
e2e_enter_name "Ana"
xdotool key g
e2e wait-text "$w" 1 30 "LOS MEJORES JUGADORES"
e2e wait-text "$w" 4 30 "1.-            31:63:62"
xdotool key s
for _ in $(seq 100); do
  xdotool search --name '^Cromadivinata$' >/dev/null 2>&1 || break
  sleep 0.2
done
! xdotool search --name '^Cromadivinata$' >/dev/null 2>&1 || xvfb_fail "S on the list did not end the game"
XVFB_WINDOW=
[[ -f $player_dir/lista.dat ]] || xvfb_fail "the installed game kept no list in $player_dir"
[[ ! -e $install_dir/lista.dat ]] || xvfb_fail "the installed game wrote its list beside itself"
echo "saved list" >"$player_dir/mark.txt"

# The uninstaller copies itself away and ends at once; its copy removes the rest.
wine_run "$install_dir/uninstall.exe" /S || xvfb_fail "the uninstaller ended with $?"
for _ in $(seq 100); do
  [[ -e $install_dir ]] || break
  sleep 0.2
done
[[ ! -e $install_dir ]] || xvfb_fail "left behind: $(find "$install_dir" | head -5)"
[[ ! -e $shortcut ]] || xvfb_fail "the shortcut stayed"
[[ -f $player_dir/lista.dat && -f $player_dir/mark.txt ]] || xvfb_fail "the player's folder was not kept"
if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cromadivinata' >/dev/null 2>&1; then
  xvfb_fail "still in the list of installed programs"
fi
e2e_pass "installed for the user, started from the Start menu in $player_dir, removed with the player's folder kept"
