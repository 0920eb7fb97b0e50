# End to end, the driver directory without "EGAVGA.BGI": the title screen runs,
# then the first pass cannot start graphics: "Error de graficas: Device driver
# file not found (EGAVGA.BGI)" on standard output and exit code 2.
#
# The directory is compiled into the executable and other tests read it at the
# same time, so it is not touched: the game runs in a mount namespace of its
# own, in which a copy of the directory without the driver file is mounted over
# it. Everything else sees the real directory throughout.
# Usage: bash e2e_driver_missing.sh <executable> <build dir> <source dir>
set -euo pipefail
# shellcheck source=lib/e2e.bash
source "$3/tests/shell/lib/e2e.bash"
e2e_init "$@"

driver_dir=$(sed -n 's/^CROMADIVINATA_DRIVER_DIR:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
[[ -n $driver_dir && -f ${driver_dir}EGAVGA.BGI ]] || xvfb_fail "no driver file in the build's driver directory \"$driver_dir\""
# As root a private mount namespace is enough; otherwise a user namespace that
# maps this user to root inside it, where the kernel allows one.
namespace=(unshare --mount --propagation private)
((EUID == 0)) || namespace=(unshare --user --map-root-user --mount --propagation private)
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "SKIP: no mount namespace can be made here (${namespace[*]})"
  exit 77
fi
without=$E2E_WORK/without-driver
mkdir "$without"
cp -p "$driver_dir"* "$without/"
rm "$without/EGAVGA.BGI"

xvfb_start 1920x1080x24
E2E_GAME_DIR=$(mktemp -d "$E2E_WORK/run.XXXX")
cd "$E2E_GAME_DIR"
# unshare and sh exec the game: XVFB_GAME_PID is the game's own process.
# shellcheck disable=SC2016
xvfb_launch "${namespace[@]}" sh -c 'mount --bind "$1" "$2" && exec "$3"' sh "$without" "$driver_dir" "$exe"
xvfb_find_window Cromadivinata
e2e_enter_name "Ana"
e2e_last_keys Return
e2e_expect_exit 2
expected="Error de graficas: Device driver file not found (EGAVGA.BGI)"
cmp -s stdout.txt <(printf '%s\r\n' "$expected") || xvfb_fail "standard output is \"$(cat -A stdout.txt)\", not \"$expected\" and a line end"
[[ -f ${driver_dir}EGAVGA.BGI ]] || xvfb_fail "the real driver directory lost its driver file"
[[ ! -e lista.dat ]] || xvfb_fail "the run created lista.dat"
e2e_pass "a driver directory without EGAVGA.BGI ends the first pass with the library's message and exit code 2"
