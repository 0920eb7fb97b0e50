# A million random events through whole runs of the game on the scripted host:
# no crash, no hang, no run-time error, "lista.dat" whole and sorted throughout.
# Usage: bash records_monkey.sh <executable> <build dir> <source dir> [events] [seed]
set -euo pipefail
build_dir=$(realpath "$2")
events=${4:-1000000}
seed=${5:-$RANDOM}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "seed $seed (rerun: bash $0 $1 $2 $3 $events $seed)"
timeout 800 "$build_dir/tests/records_tools/records_monkey" "$events" "$seed"
