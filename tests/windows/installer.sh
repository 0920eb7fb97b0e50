# The installer under Wine: a silent per-user install, its files and Start-menu
# shortcut, the installed game started once through the shortcut (its list is
# made in the player's folder), then a silent removal that keeps that folder.
# Then the pages as a player sees them: the language picked by Windows' display
# language, an install whose last page plays the game in the player's folder,
# and a removal that keeps a list the game made in its own folder and says where.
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

# --- The pages -------------------------------------------------------------------

# Display languages by locale, from locale sources of this machine.
locales=$E2E_WORK/locales
mkdir "$locales"
for locale in es_ES fr_FR; do
  localedef -i "$locale" -f UTF-8 "$locales/$locale.UTF-8" 2>/dev/null ||
    xvfb_fail "cannot make the locale $locale.UTF-8 (Debian package locales)"
done
# Starts a program of the installer under a display language, as XVFB_GAME_PID.
start_in() {
  local lang=$1
  shift
  LOCPATH=$locales LANG=$lang LC_ALL=$lang WINEDEBUG=${WINEDEBUG_PAGES:--all} wine "$@" >"$E2E_WORK/pages.log" 2>&1 &
  XVFB_GAME_PID=$!
}
stop_started() {
  kill "$XVFB_GAME_PID" 2>/dev/null || true
  wait "$XVFB_GAME_PID" 2>/dev/null || true
  XVFB_GAME_PID=
}
# Presses Enter on the window $1 until it is gone (its last page's default button
# comes when the work before it is done).
enter_until_gone() {
  local tries=0
  while xdotool getwindowname "$1" >/dev/null 2>&1; do
    xdotool windowfocus --sync "$1" 2>/dev/null && xdotool key Return
    ((tries++ < 60)) || xvfb_fail "the window \"$(xdotool getwindowname "$1")\" stays"
    sleep 0.5
  done
}

# Spanish unless Windows is shown in English: NSIS takes its first language,
# Spanish, for a display language it does not have (French here).
setup_titles=("es_ES.UTF-8|Instalación de Cromadivinata" "fr_FR.UTF-8|Instalación de Cromadivinata"
  "C.UTF-8|Cromadivinata [0-9.]+ Setup")
# (xdotool matches titles byte by byte: ".+" for the accented letter.)
for row in "${setup_titles[@]}"; do
  start_in "${row%%|*}" "$installer"
  xvfb_find_window "(Instalaci.+n de Cromadivinata|Cromadivinata [0-9.]+ Setup).*"
  title=$(xdotool getwindowname "$XVFB_WINDOW")
  stop_started
  [[ $title =~ ^${row#*|} ]] || xvfb_fail "under ${row%%|*} the installer is \"$title\""
done

# An install through its pages in Spanish; the last page's "Jugar ahora", ticked,
# starts the game in the player's folder.
start_in es_ES.UTF-8 "$installer"
xvfb_find_window "Instalaci.+n de Cromadivinata.*"
setup=$XVFB_WINDOW
XVFB_GAME_PID=
xdotool windowfocus --sync "$setup"
xdotool key Return
for _ in $(seq 100); do
  [[ -f $install_dir/uninstall.exe ]] && break
  sleep 0.2
done
sleep 1
mkdir -p "$XVFB_ARTIFACTS"
XVFB_WINDOW=$setup xvfb_shot "$XVFB_ARTIFACTS/installer-last-page.png"
enter_until_gone "$setup"
xvfb_find_window Cromadivinata
game_pid=$(pgrep -f 'Programs.Cromadivinata.cromadivinata\.exe' | head -n1)
[[ -n $game_pid ]] || xvfb_fail "the last page's game is not running"
[[ $(readlink "/proc/$game_pid/cwd") == "$player_dir" ]] ||
  xvfb_fail "the last page started the game in $(readlink "/proc/$game_pid/cwd"), not $player_dir"
kill "$game_pid"
XVFB_WINDOW=

# The game started from its own folder made a list there: the removal keeps it,
# and the folder with it, and says where.
: >"$install_dir/lista.dat"
# (The uninstaller starts a copy of itself and ends: its window is the copy's.)
WINEDEBUG_PAGES=+msgbox start_in es_ES.UTF-8 "$install_dir/uninstall.exe"
XVFB_GAME_PID=
xvfb_find_window "Desinstalaci.+n de Cromadivinata.*"
uninstall=$XVFB_WINDOW
xdotool windowfocus --sync "$uninstall"
xdotool key Return
for _ in $(seq 100); do
  grep -q 'MSGBOX_OnInit' "$E2E_WORK/pages.log" && break
  sleep 0.2
done
said=$(grep -a 'MSGBOX_OnInit' "$E2E_WORK/pages.log") || xvfb_fail "the removal said nothing of the list"
[[ $said == *'Se conserva la lista de mejores jugadores'*'\\Programs\\Cromadivinata\\lista.dat'* ]] ||
  xvfb_fail "the removal's message does not say where the list is: $said"
box=$(xdotool search --onlyvisible --name '^Desinstalaci.+n de Cromadivinata [0-9.]+$' | head -n1)
[[ -n $box ]] || xvfb_fail "no message box"
XVFB_WINDOW=$box xvfb_shot "$XVFB_ARTIFACTS/uninstaller-message.png"
enter_until_gone "$box"
enter_until_gone "$uninstall"
left=$(cd "$install_dir" && find . -mindepth 1)
[[ $left == ./lista.dat ]] || xvfb_fail "the removal left in $install_dir: ${left//$'\n'/ }"
[[ ! -e $shortcut ]] || xvfb_fail "the shortcut stayed"
if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cromadivinata' >/dev/null 2>&1; then
  xvfb_fail "still in the list of installed programs"
fi
rm -rf "$install_dir"
e2e_pass "installed for the user, started from the Start menu in $player_dir, removed with the player's folder kept;" \
  "pages in Spanish, the last page's game in $player_dir, a list in the game's folder kept and named"
