# The opening of the Windows suite's scripts (tests/windows/*.sh), which
# scripts/test-windows runs with <windows build dir> <source dir> <zip> <installer>
# on its own display and Wine session. Sourced, not run. A script starts with:
#   set -euo pipefail
#   # shellcheck source=lib.bash
#   source "$2/tests/windows/lib.bash"
#   windows_init "$@"

# shellcheck source=../shell/lib/e2e.bash
source "${BASH_SOURCE[0]%/*}/../shell/lib/e2e.bash"
# shellcheck source=wine.bash
source "${BASH_SOURCE[0]%/*}/wine.bash"

# Takes the script's arguments as build_dir, source_dir, zip and installer,
# prepares the end-to-end helpers' work directory (the game is started by the
# script), and skips (exit 77) outside the suite's session.
windows_init() {
  # shellcheck disable=SC2034 # for the scripts that source this
  zip=$3 installer=$4
  e2e_init wine "$1" "$2"
  [[ -n ${WINEPREFIX:-} && -n ${DISPLAY:-} ]] || { echo "SKIP: run from scripts/test-windows"; exit 77; }
  trap xvfb_cleanup EXIT
  # Under Wine, keys sent to a window by name lose Shift.
  E2E_KEYS_TO_FOCUS=1
}
