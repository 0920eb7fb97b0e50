#!/usr/bin/env bash
# The kept-quirks check: the tree passes, and a copy of it with one marker
# added, untagged or not on the page, in each language the check reads, fails
# and names the file; a tag left on the page with no marker fails too.
# Usage: bash check_kept.sh <executable> <build dir> <source dir>
set -euo pipefail
source_dir=$(cd "$3" && pwd)
check="$source_dir/scripts/check-kept"

"$check" "$source_dir" >/dev/null || { echo "FAIL: the tree does not pass the kept-quirks check" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=node_modules -cf "$scratch/tree.tar" .
tree="$scratch/tree"

# Spelt in two pieces so that this script is not a marker itself.
word="Deliber""ate"
page=docs/KEPT-ON-PURPOSE.md

# expect|file|line added at the file's end (the file is made when missing).
cases=(
  "fail|game/main_block.cpp|// $word: a new quirk."
  "fail|records/elapsed.cpp|// $word (not-on-page): a new quirk."
  "fail|platform/web/page/install.js|// $word: a new quirk."
  "fail|tests/web/game.test.mjs|// $word (not-on-page): a new quirk."
  "fail|cmake/Web.cmake|# $word: a new quirk."
  "fail|platform/CMakeLists.txt|# $word (not-on-page): a new quirk."
  "fail|tests/shell/e2e_win.sh|# $word: a new quirk."
  "fail|scripts/test-all|# $word (not-on-page): a new quirk."
  "fail|game/new_screen.h|/* $word :a new quirk. */"
  "pass|game/main_block.cpp|// $word (packed-difference): a second place of a listed quirk."
  "pass|game/main_block.cpp|// Kept deliberately, but no marker: prose is not read."
  "pass|docs/NOTES.md|$word: a note, not a source."
  "pass|build/default/generated.cpp|// $word: a build's file."
  "pass|tests/web/node_modules/lib/index.js|// $word: a package's file."
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r expect file line <<<"$entry"
  rm -rf "$tree" && mkdir "$tree" && tar -C "$tree" -xf "$scratch/tree.tar"
  mkdir -p "$tree/$(dirname "$file")"
  printf '%s\n' "$line" >>"$tree/$file"
  status=0
  output=$("$check" "$tree" 2>&1) || status=$?
  if [[ $expect == fail ]]; then
    if ((status == 0)) || [[ $output != *"$file:"* ]]; then
      echo "FAIL: '$line' in $file passed the check (or was not named): $output" >&2
      failures=$((failures + 1))
    fi
  elif ((status != 0)); then
    echo "FAIL: '$line' in $file failed the check: $output" >&2
    failures=$((failures + 1))
  fi
done

# A tag on the page that no source carries, and a page with no tags at all.
rm -rf "$tree" && mkdir "$tree" && tar -C "$tree" -xf "$scratch/tree.tar"
printf '\nMarker: %s%s (gone-quirk)%s.\n' '`' "$word" '`' >>"$tree/$page"
status=0
output=$("$check" "$tree" 2>&1) || status=$?
if ((status == 0)) || [[ $output != *"gone-quirk"* ]]; then
  echo "FAIL: a tag on the page with no marker passed the check: $output" >&2
  failures=$((failures + 1))
fi
printf '# Kept on purpose\n' >"$tree/$page"
status=0
output=$("$check" "$tree" 2>&1) || status=$?
if ((status == 0)) || [[ $output != *"packed-difference"* ]]; then
  echo "FAIL: a page that names no marker passed the check: $output" >&2
  failures=$((failures + 1))
fi

((failures == 0)) || exit 1
echo "PASS: the kept-quirks check holds the page (${#cases[@]} cases, 2 page cases)"
