#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs each on its kept corpus.
#
#   scripts/fuzz.sh [seconds per target, default 60] [--merge]
#
# New inputs go to build-fuzz/corpus/<target>; --merge folds those that reach new code into the
# kept corpus fuzz/corpus/<target> (commit them). A crash stops the run with its input saved as
# build-fuzz/artifacts/<target>-crash-…: copy it to fuzz/regressions/<target>/ (the test suite
# replays every file there), then fix the fault.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
MERGE=${2:-}
TARGETS=(wire packet sql sheets)

GENERATOR=()
if command -v ninja >/dev/null; then GENERATOR=(-G Ninja); fi
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  cmake -S . -B build-fuzz "${GENERATOR[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVS_BUILD_FUZZ=ON -DVS_BUILD_TESTS=OFF >/dev/null
fi
cmake --build build-fuzz -j "$(nproc)" --target "${TARGETS[@]/#/fuzz_}" vs_xls_reader

mkdir -p build-fuzz/artifacts
for t in "${TARGETS[@]}"; do
  work=build-fuzz/corpus/$t
  mkdir -p "$work"
  echo "fuzz: $t for ${SECONDS_EACH}s"
  # Leaks of Qt's own one-time allocations are not findings; everything else stops the run.
  status=0
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/bin/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-" \
    "$work" "fuzz/corpus/$t" "fuzz/regressions/$t" >"build-fuzz/$t.log" 2>&1 || status=$?
  grep -E "^Done|^stat::(number_of_executed_units|new_units_added)" "build-fuzz/$t.log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "build-fuzz/$t.log" >&2
    echo "fuzz: $t found a fault (exit $status); its input is in build-fuzz/artifacts/" >&2
    exit 1
  fi
  if [ "$MERGE" = "--merge" ]; then
    "build-fuzz/bin/fuzz_$t" -merge=1 "fuzz/corpus/$t" "$work" >/dev/null 2>&1
  fi
done
echo "fuzz: no fault found"
