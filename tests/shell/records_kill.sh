# Saves of "lista.dat" killed with SIGKILL before every file call they make and
# at 1000 random moments: the file always holds the old table or the new one.
# Usage: bash records_kill.sh <executable> <build dir> <source dir> [runs] [seed]
set -euo pipefail
build_dir=$(realpath "$2")
runs=${4:-1000}
seed=${5:-$RANDOM}
trial="$build_dir/tests/records_tools/records_trial"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "seed $seed (rerun: bash $0 $1 $2 $3 $runs $seed)"
timeout 300 "$trial" kill-every-call
timeout 600 "$trial" kill-random "$runs" "$seed"
