# Saves of "lista.dat" killed with SIGKILL before every file call they make and
# at 1000 random moments: the file always holds the old table or the new one.
# Usage: bash records_kill.sh <executable> <build dir> <source dir> [runs] [seed]
set -euo pipefail
# shellcheck source=lib/records.bash
source "$3/tests/shell/lib/records.bash"
records_init 1000 "$@"
timeout 300 "$trial" kill-every-call
timeout 600 "$trial" kill-random "$count" "$seed"
