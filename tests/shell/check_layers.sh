#!/usr/bin/env bash
# The include check: the tree passes, and each arrow that points the wrong way,
# put alone into a scratch tree, fails it and names the file.
# Usage: bash check_layers.sh <executable> <build dir> <source dir>
set -euo pipefail
source_dir=$3
check="$source_dir/scripts/check-layers"

"$check" "$source_dir" >/dev/null || { echo "FAIL: the tree does not pass the include check" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# file|line: each must fail the check.
wrong=(
  'board/board.h|#include "game/main_block.h"'
  'records/elapsed.cpp|#include "game/config.h"'
  'board/guess.cpp|#include "records/dialogs.h"'
  'records/dialogs.cpp|#include "board/board.h"'
  'state/game_state.h|#include "board/scoring.h"'
  'state/game_state.h|#include "platform/sdl/sdl_host.h"'
  'platform/mouse/mouse.cpp|#include "state/game_state.h"'
  'platform/mouse/mouse.cpp|#include "platform/script/scripted_host.h"'
  'platform/script/scripted_host.cpp|#include "platform/sdl/sdl_host.h"'
  'platform/web/web_host.cpp|#include "game/main_block.h"'
  'game/main_block.cpp|#include "platform/sdl/sdl_host.h"'
  'game/main_block.cpp|#include <SDL.h>'
  'platform/graphics/graphics.cpp|#  include <SDL2/SDL_video.h>'
  'tests/board_test.cpp|#include <SDL.h>'
  'board/board.cpp|#include "platform/base/input.h"'
  'game/title_screen.cpp|#include "platform/base/input.h"'
  'records/dialogs.cpp|#include "platform/base/input.h"'
  'platform/console/console.cpp|#include "platform/runtime/runtime.h"'
  'platform/base/screen.cpp|#include "platform/graphics/graphics.h"'
  'platform/graphics/graphics.cpp|#include "platform/console/console.h"'
  'platform/files/files.cpp|#include "platform/runtime/error_explanation.h"'
  'platform/helpers/helper.cpp|#include "platform/base/host.h"'
)
# file|line: each must pass.
right=(
  'game/main_block.cpp|#include "board/board.h"'
  'game/main_block.cpp|#include "records/dialogs.h"'
  'records/dialogs.cpp|#include "state/game_state.h"'
  'board/board.cpp|#include "platform/graphics/graphics.h"'
  'records/dialogs.cpp|#include "platform/base/window.h"'
  'platform/sdl/sdl_host.cpp|#include <SDL.h>'
  'platform/sdl/sdl_host.cpp|#include "platform/base/input.h"'
  'platform/web/web_host.cpp|#include "platform/web/web_host.h"'
  'platform/graphics/driver_directory.cpp|#include "platform/files/files.h"'
  'platform/mouse/mouse.cpp|#include "platform/console/console.h"'
  'platform/runtime/process_reset.cpp|#include "platform/mouse/mouse.h"'
  'main.cpp|#include "platform/sdl/sdl_host.h"'
  'tests/board_test.cpp|#include "platform/script/scripted_host.h"'
)

failures=0
run_case() {
  local expect=$1 entry=$2
  local file=${entry%%|*} line=${entry#*|}
  rm -rf "${scratch:?}"/*
  # Dot files in the layers' folders, as the tree has: the patterns must never
  # be taken for file names.
  mkdir -p "$scratch"/{board,game,records,state}
  touch "$scratch"/{board,game,records,state}/.clang-tidy
  mkdir -p "$scratch/$(dirname "$file")"
  printf '// A scratch file.\n%s\n' "$line" >"$scratch/$file"
  local output status=0
  output=$("$check" "$scratch" 2>&1) || status=$?
  if [[ $expect == fail ]]; then
    if ((status == 0)) || [[ $output != *"$file"* ]]; then
      echo "FAIL: $file with '$line' passed the check (or was not named): $output" >&2
      failures=$((failures + 1))
    fi
  elif ((status != 0)); then
    echo "FAIL: $file with '$line' failed the check: $output" >&2
    failures=$((failures + 1))
  fi
}

for entry in "${wrong[@]}"; do run_case fail "$entry"; done
for entry in "${right[@]}"; do run_case pass "$entry"; done

((failures == 0)) || exit 1
echo "PASS: the include check holds the layers (${#wrong[@]} wrong arrows, ${#right[@]} right ones)"
