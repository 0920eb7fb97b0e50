#!/usr/bin/env bash
# The lists of docs/HACKING.md that a change elsewhere leaves behind: its
# presets are CMakePresets.json's, its suites those of scripts/test-all, its
# browser and Windows test files those of tests/web and tests/windows, and
# every shell test is named there or in a group of its prefix.
# Usage: bash docs_lists.sh <executable> <build dir> <source dir>
set -euo pipefail
source_dir=$3
hacking="$source_dir/docs/HACKING.md"

# The first cells of the table under a heading, without their backquotes.
table_names() {
  awk -v heading="$1" '
    $0 == heading { inside = 1; next }
    inside && /^## / { exit }
    inside && /^\| `/ { split($0, cells, "|"); print cells[2] }
  ' "$hacking" | tr -d '` ' | sort
}
# The names in the paragraph that starts with the given words: `name` each.
paragraph_names() {
  awk -v start="$1" '
    index($0, start) == 1 { inside = 1 }
    inside && /^$/ { exit }
    inside { print }
  ' "$hacking" | grep -oE "\`[a-z0-9_]+\`" | tr -d '`' | sort -u
}

failures=0
same() {
  local what=$1 expected=$2 got=$3
  if [[ -z $expected || $got != "$expected" ]]; then
    echo "FAIL: $what in HACKING.md: $(tr '\n' ' ' <<<"$got")where there are $(tr '\n' ' ' <<<"$expected")" >&2
    failures=$((failures + 1))
  fi
}

presets=$(python3 -c 'import json, sys
for p in json.load(open(sys.argv[1]))["configurePresets"]: print(p["name"])' \
  "$source_dir/CMakePresets.json" | sort)
same "the presets" "$presets" "$(table_names "## Presets")"
same "the suites" "$("$source_dir/scripts/test-all" --list | sort)" "$(table_names "## The suites")"

web_files=$(find "$source_dir/tests/web" -maxdepth 1 -name '*.test.mjs' -printf '%f\n' |
  sed 's/\.test\.mjs$//' | sort)
same "the browser's tests" "$web_files" "$(paragraph_names "The browser's tests,")"
windows_files=$(find "$source_dir/tests/windows" -maxdepth 1 -name '*.sh' -printf '%f\n' | sed 's/\.sh$//' | sort)
same "the Windows tests" "$windows_files" "$(paragraph_names "The Windows tests,")"

# Each shell test by its name, or by its prefix where the page names a group
# such as `e2e_*`.
shell_paragraph=$(awk '/^- \*\*`shell\.<name>`\*\*/ { inside = 1 } inside && /^- \*\*`packaging/ { exit }
  inside { print }' "$hacking")
for script in "$source_dir"/tests/shell/*.sh; do
  name=$(basename "$script" .sh)
  [[ $shell_paragraph == *"\`$name\`"* || $shell_paragraph == *"\`${name%%_*}_*\`"* ]] || {
    echo "FAIL: shell.$name is not named in HACKING.md's list of shell tests" >&2
    failures=$((failures + 1))
  }
done

((failures == 0)) || exit 1
echo "PASS: HACKING.md names every preset, suite, browser, Windows and shell test"
