# The opening of the seeded records trials (tests/shell/records_*.sh that
# repeat a trial a number of times). Sourced, not run. A script starts with:
#   set -euo pipefail
#   # shellcheck source=lib/records.bash
#   source "$3/tests/shell/lib/records.bash"
#   records_init <default count> "$@"

# Takes the script's arguments (<executable> <build dir> <source dir> [count]
# [seed]) as build_dir, count (the default given first when none) and seed (a
# random one when none), names the trial tool (trial), and moves into a work
# directory of its own that goes when the script ends; says how to run the same
# trial again.
records_init() {
  local default_count=$1
  shift
  build_dir=$(realpath "$2")
  count=${4:-$default_count}
  seed=${5:-$RANDOM}
  # shellcheck disable=SC2034  # a global that the sourcing script reads
  trial="$build_dir/tests/records_tools/records_trial"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 1
  echo "seed $seed (rerun: bash $0 $1 $2 $3 $count $seed)"
}
