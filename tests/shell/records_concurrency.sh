# Rounds of four games winning at once, with best-players screens open in some:
# no result lost, no deadlock, every game done within the lock's time limit.
# Usage: bash records_concurrency.sh <executable> <build dir> <source dir> [rounds] [seed]
set -euo pipefail
# shellcheck source=lib/records.bash
source "$3/tests/shell/lib/records.bash"
records_init 200 "$@"
timeout 600 "$trial" concurrent "$count" 4 "$seed"
