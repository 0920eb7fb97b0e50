# A game's clock goes on while the machine is suspended: the steady clock's test
# run in a time namespace whose boot-time clock is ten days ahead of its
# monotonic one, as on a machine that slept that long. Skipped (77) where no
# time namespace can be made (an unprivileged user, an older kernel).
# Usage: bash clock_suspend.sh <executable> <build dir> <source dir>
set -euo pipefail
tests=$2/tests/cromadivinata_tests
ten_days_s=864000
if ! unshare --time --boottime "$ten_days_s" true 2>/dev/null; then
  echo "no time namespace can be made here: not tried"
  exit 77
fi
unshare --time --boottime "$ten_days_s" "$tests" --gtest_filter='SteadyClock.*'
