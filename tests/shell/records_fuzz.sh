# Builds the libFuzzer targets with clang (when clang and its fuzzer runtime are
# there) and runs each for a bounded time from the seed corpus in fuzz/corpus.
# Usage: bash records_fuzz.sh <executable> <build dir> <source dir> [seconds per target]
set -euo pipefail
build_dir=$(realpath "$2")
source_dir=$(realpath "$3")
seconds=${4:-${CROMADIVINATA_FUZZ_SECONDS:-30}}

# The targets carry their own sanitizers: build and run them once, from the plain build.
# Only the flags decide: the cache's option texts mention the sanitizers too.
if grep -q -E '^CMAKE_(CXX|EXE_LINKER)_FLAGS:[A-Z]*=.*-fsanitize' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  echo "SKIP: a sanitizer build; the fuzz targets run from the plain build"
  exit 77
fi
cxx=$(command -v clang++-14 || command -v clang++ || true)
cc=$(command -v clang-14 || command -v clang || true)
if [[ -z $cxx || -z $cc ]]; then
  echo "SKIP: clang is not installed"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$work/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$work/probe.cpp" -o "$work/probe" 2>/dev/null; then
  echo "SKIP: clang has no libFuzzer runtime (libclang-rt-14-dev)"
  exit 77
fi

# shellcheck source=lib/jobs.bash
source "$source_dir/tests/shell/lib/jobs.bash"
fuzz_build="$build_dir/fuzz-build"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$source_dir" -B "$fuzz_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCROMADIVINATA_FUZZ=ON -DCROMADIVINATA_BENCHMARKS=OFF -DCROMADIVINATA_WERROR=ON >"$work/configure.log" ||
  { cat "$work/configure.log"; exit 1; }
echo "building the fuzz targets ($(nested_build_jobs) jobs)"
cmake --build "$fuzz_build" -j "$(nested_build_jobs)" --target records_fuzz keys_fuzz >"$work/build.log" 2>&1 ||
  { tail -50 "$work/build.log"; exit 1; }

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp:print_suppressions=0"
for target in records keys; do
  corpus="$work/corpus-$target"
  mkdir -p "$corpus"
  echo "fuzzing $target for $seconds s"
  if ! (cd "$work" && "$fuzz_build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" "$source_dir/fuzz/corpus/$target" >"$work/$target.log" 2>&1); then
    grep -m1 -B2 -A30 -E 'broken:|ERROR' "$work/$target.log" || tail -60 "$work/$target.log"
    mkdir -p "$build_dir/test-artifacts/fuzz"
    cp "$work"/crash-* "$work"/timeout-* "$build_dir/test-artifacts/fuzz/" 2>/dev/null || true
    echo "FAIL: $target; the input is kept in $build_dir/test-artifacts/fuzz"
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$work/$target.log"
done
