# Saves of "lista.dat" under a file-size limit (prlimit --fsize) below, at and
# above the table's end, over no file, a 1300-byte file and a full one: the run
# ends with 101 and the file is as it was (absent when it was absent), or the
# save goes through whole; the process is never killed by SIGXFSZ.
# Usage: bash records_size_limit.sh <executable> <build dir> <source dir>
set -euo pipefail
build_dir=$(realpath "$2")
trial="$build_dir/tests/records_tools/records_trial"
command -v prlimit >/dev/null || { echo "skip: no prlimit"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The starting files, made by the game's own saves: eleven results, then the
# first 1300 bytes of them.
mkdir make && (
  cd make
  for time in 10 20 30 40 50 60 70 80 90 100 110; do "$trial" save "P$time" "$time" >/dev/null; done
)
cp make/lista.dat full.dat
head -c 1300 full.dat >short.dat
[[ $(stat -c %s full.dat) == 3120 ]] || { echo "FAIL: the full file is $(stat -c %s full.dat) bytes"; exit 1; }

bytes_at() { od -An -tx1 -j "$1" -N "$2" lista.dat | tr -d ' \n'; }

failures=0
for start in none short full; do
  for limit in 0 259 260 2048 3119 3120; do
    rm -f lista.dat
    [[ $start == none ]] || cp "$start.dat" lista.dat
    # Standard output is a file under the same limit: the report may be cut
    # short, but the exit code must stay the game's, not SIGXFSZ's.
    code=0
    prlimit --fsize="$limit" -- "$trial" save N 5 >out.txt 2>&1 || code=$?
    what="$start file, limit $limit: exit $code"
    if ((limit < 3120)); then
      if ((code != 101)); then
        what+=", wanted 101"
      elif [[ $start == none && -e lista.dat ]]; then
        what+=", a file of $(stat -c %s lista.dat) bytes was left"
      elif [[ $start != none ]] && ! cmp -s "$start.dat" lista.dat; then
        what+=", the file changed"
      elif ((limit >= 64)) && ! grep -q "Runtime error 101 at " out.txt; then
        what+=", no report"
      else
        what=""
      fi
    else
      # The new best time is filed first: length 1, "N", time 5 little-endian.
      if ((code != 0)); then
        what+=", wanted 0"
      elif [[ $(stat -c %s lista.dat) != 3120 ]]; then
        what+=", $(stat -c %s lista.dat) bytes"
      elif [[ $(bytes_at 260 2) != 014e || $(bytes_at 516 4) != 05000000 ]]; then
        what+=", position 1 holds $(bytes_at 260 2) $(bytes_at 516 4)"
      else
        what=""
      fi
    fi
    if [[ -n $what ]]; then
      echo "FAIL: $what"
      failures=$((failures + 1))
    fi
  done
done
((failures == 0)) || exit 1
echo "PASS: 18 saves under a size limit, each the old file or the new table"
