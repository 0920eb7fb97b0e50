#!/usr/bin/env bash
# The layers held by the compiler: each include against them, put alone into a
# scratch copy of the tree, stops the compile of its file, and the right ones
# compile. Only the one object is built, in a scratch build that later runs reuse.
# Usage: bash layers_compiler.sh <executable> <build dir> <source dir>
set -euo pipefail
build_dir=$2
source_dir=$3
scratch=$build_dir/layers-compiler
tree=$scratch/source
out=$scratch/build

# The tree without its builds and tests: what a configure with no tests reads.
rm -rf "$tree"
mkdir -p "$tree" "$out"
for entry in "$source_dir"/*; do
  case ${entry##*/} in
    build | tests | bench | fuzz) ;;
    *) cp -a "$entry" "$tree/" ;;
  esac
done

# The same compilers as the build under test.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
configure_log=$scratch/configure.log
if ! cmake -S "$tree" -B "$out" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER="$(cached CMAKE_C_COMPILER)" -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
  -DCROMADIVINATA_TESTS=OFF -DCROMADIVINATA_BENCHMARKS=OFF >"$configure_log" 2>&1; then
  cat "$configure_log" >&2
  echo "FAIL: the scratch tree does not configure" >&2
  exit 1
fi

# file|line: each must stop the compile of its file, naming the header.
wrong=(
  'platform/base/screen.cpp|#include "game/config.h"'
  'platform/mouse/mouse.cpp|#include "state/game_state.h"'
  'platform/console/console.cpp|#include "platform/sdl/sdl_host.h"'
  'platform/graphics/graphics.cpp|#include "platform/script/scripted_host.h"'
  'platform/base/screen.cpp|#include "platform/web/web_host.h"'
  'state/game_state.cpp|#include "board/scoring.h"'
  'board/guess.cpp|#include "records/dialogs.h"'
  'records/dialogs.cpp|#include "board/board.h"'
  'records/elapsed.cpp|#include "game/config.h"'
  'board/board.cpp|#include "platform/base/input.h"'
  'game/main_block.cpp|#include "platform/sdl/sdl_host.h"'
  'platform/sdl/picture_fit.cpp|#include "platform/script/scripted_host.h"'
  'platform/script/scripted_host.cpp|#include "game/main_block.h"'
  'game/title_screen.cpp|#include <SDL.h>'
  'game/title_screen.cpp|#include <SDL2/SDL.h>'
  'platform/graphics/graphics.cpp|#include <SDL2/SDL_video.h>'
  'platform/base/screen.cpp|#include <png.h>'
  'platform/sdl/frame_copy.cpp|#include <png.h>'
)
# file|line: each must compile.
right=(
  'game/config.cpp|#include "board/scoring.h"'
  'game/config.cpp|#include "records/elapsed.h"'
  'board/guess.cpp|#include "state/game_state.h"'
  'records/dialogs.cpp|#include "platform/base/window.h"'
  'platform/sdl/frame_copy.cpp|#include <SDL.h>'
  'platform/sdl/frame_copy.cpp|#include "platform/base/input.h"'
  'platform/script/image_dump.cpp|#include <png.h>'
)

failures=0
run_case() {
  local expect=$1 entry=$2
  local file=${entry%%|*} line=${entry#*|}
  local header=${line#*include }
  header=${header//[\"<>]/}
  { head -n 1 "$source_dir/$file" && echo "$line" && tail -n +2 "$source_dir/$file"; } >"$tree/$file"
  local output status=0
  output=$(make -C "$out" -j2 "${file%.cpp}.o" 2>&1) || status=$?
  cp -p "$source_dir/$file" "$tree/$file"
  if [[ $expect == fail ]]; then
    if ((status == 0)); then
      echo "FAIL: $file with '$line' compiled" >&2
      failures=$((failures + 1))
    elif ! grep -F "$header" <<<"$output" | grep -qE 'No such file|not found|is included only by'; then
      echo "FAIL: $file with '$line' failed for another reason:" >&2
      echo "$output" >&2
      failures=$((failures + 1))
    fi
  elif ((status != 0)); then
    echo "FAIL: $file with '$line' did not compile:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
}

for entry in "${wrong[@]}"; do run_case fail "$entry"; done
for entry in "${right[@]}"; do run_case pass "$entry"; done

((failures == 0)) || exit 1
echo "PASS: the compiler holds the layers (${#wrong[@]} wrong includes, ${#right[@]} right ones)"
