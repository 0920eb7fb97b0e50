# Rounds of four games winning at once, with best-players screens open in some:
# no result lost, no deadlock, every game done within the lock's time limit.
# Usage: bash records_concurrency.sh <executable> <build dir> <source dir> [rounds] [seed]
set -euo pipefail
build_dir=$(realpath "$2")
rounds=${4:-200}
seed=${5:-$RANDOM}
trial="$build_dir/tests/records_tools/records_trial"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "seed $seed (rerun: bash $0 $1 $2 $3 $rounds $seed)"
timeout 600 "$trial" concurrent "$rounds" 4 "$seed"
