#!/usr/bin/env bash
# The exit codes, written once: the codes the sources can end with are those
# of --help, of the README's table and of both manual pages, and the file
# layer's error numbers are those of --help's file line and of
# docs/RECORDS.md's table.
# Usage: bash exit_codes_docs.sh <executable> <build dir> <source dir>
set -euo pipefail
executable=$1
source_dir=$3

# One number a line, sorted and unique, from any text.
numbers() { { grep -oE '[0-9]+' || true; } | sort -nu; }

# The rows of the table under a heading: the numbers in each row's first cell.
table_codes() {
  awk -v heading="$2" '
    $0 == heading { inside = 1; next }
    inside && /^## / { exit }
    inside && /^\| *[0-9]/ { split($0, cells, "|"); print cells[2] }
  ' "$1" | numbers
}

# The sources: every named exit code, the file layer's error numbers, and 0.
file_numbers=$(find "$source_dir/platform" -name files.h -exec awk '
  /^\/\/ Error numbers a file operation can leave in IoResult/ { inside = 1; next }
  inside && !/constexpr int/ { exit }
  inside { sub(/.*= */, ""); print }
' {} + | numbers)
named=$(grep -rhoE --include='*.h' --include='*.cpp' '[A-Za-z]+ExitCode = [0-9]+' \
  "$source_dir/platform" "$source_dir/game" "$source_dir/records" "$source_dir/board" \
  "$source_dir/main.cpp" | sed 's/.*= //')
sources=$(printf '0\n%s\n%s\n' "$named" "$file_numbers" | numbers)

help=$("$executable" --help | sed -n '/^Exit codes:/,$p')
help_codes=$(grep -oE '^  [0-9]+(, [0-9]+)*' <<<"$help" | numbers)
help_file_line=$(grep -E '^  [0-9]+(, [0-9]+)+$' <<<"$help" | numbers)
readme_codes=$(table_codes "$source_dir/README.md" "## Exit codes")
# A manual page's codes: each ".B N" that opens a paragraph of its exit status
# section, the file error numbers included.
man_codes() {
  awk -v heading="$2" '
    $0 == heading { inside = 1; next }
    inside && /^\.SH / { exit }
    inside && after_tp && /^\.B [0-9]+$/ { print $2 }
    { after_tp = ($0 == ".TP") }
  ' "$1" | numbers
}
man_en_codes=$(man_codes "$source_dir/man/cromadivinata.6.in" ".SH EXIT STATUS")
man_es_codes=$(man_codes "$source_dir/man/es/cromadivinata.6.in" ".SH CÓDIGOS DE SALIDA")
records_codes=$(table_codes "$source_dir/docs/RECORDS.md" "## Error codes a player can meet")

failures=0
same() {
  local what=$1 expected=$2 got=$3
  if [[ -z $expected || $got != "$expected" ]]; then
    echo "FAIL: $what: $(tr '\n' ' ' <<<"$got")where the sources have $(tr '\n' ' ' <<<"$expected")" >&2
    failures=$((failures + 1))
  fi
}
same "--help's exit codes" "$sources" "$help_codes"
same "the README's exit codes" "$sources" "$readme_codes"
same "the manual page's exit codes" "$sources" "$man_en_codes"
same "the Spanish manual page's exit codes" "$sources" "$man_es_codes"
same "--help's file error numbers" "$file_numbers" "$help_file_line"
same "RECORDS.md's file error numbers" "$file_numbers" "$records_codes"
((failures == 0)) || exit 1
echo "PASS: $(wc -l <<<"$sources") exit codes, the same in the sources, --help, the README, both manual pages and RECORDS.md"
