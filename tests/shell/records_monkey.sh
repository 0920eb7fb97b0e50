# A million random events through whole runs of the game on the scripted host:
# no crash, no hang, no run-time error, "lista.dat" whole and sorted throughout.
# Usage: bash records_monkey.sh <executable> <build dir> <source dir> [events] [seed]
set -euo pipefail
# shellcheck source=lib/records.bash
source "$3/tests/shell/lib/records.bash"
records_init 1000000 "$@"
timeout 800 "$build_dir/tests/records_tools/records_monkey" "$count" "$seed"
