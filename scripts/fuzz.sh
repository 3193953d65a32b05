#!/bin/sh
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each on its corpus in fuzz/corpus/<target>,
# as many at a time as there are processors.
#   scripts/fuzz.sh            15 seconds a target (the test command's pass)
#   scripts/fuzz.sh 600        ten minutes a target
# With FUZZ_BUILD=DIR it runs the targets already built in DIR (the test command's
# sanitizer build) instead of building build-fuzz.
# New inputs found go to <build>/corpus/<target>, not into the repository.
set -eu
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-15}
JOBS=$(nproc)
BUILD=${FUZZ_BUILD:-}

if [ -z "$BUILD" ]; then
  BUILD=build-fuzz
  ./scripts/setup.sh --fuzz
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVANE_FUZZ=ON -DKELVANE_SANITIZE=ON -DKELVANE_GUI=OFF -DKELVANE_TESTS=OFF -DKELVANE_BENCH=OFF
  cmake --build "$BUILD" -j "$JOBS"
fi

# One target: its output goes to a log, shown when it ends; the status is kept.
run_target() {
  name=$(basename "$1")
  work=$BUILD/corpus/$name
  mkdir -p "$work"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$1" -max_total_time="$SECONDS_PER_TARGET" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$BUILD/" "$work" "fuzz/corpus/$name" >"$work.log" 2>&1; then
    echo "== $name: $SECONDS_PER_TARGET s, no finding"
  else
    echo "== $name: FAILED"
    touch "$BUILD/fuzz-failed"
  fi
  cat "$work.log"
}

rm -f "$BUILD/fuzz-failed"
running=0
for target in "$BUILD"/fuzz/fuzz_*; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait
    running=0
  fi
done
wait
if [ -e "$BUILD/fuzz-failed" ]; then
  echo "a fuzz target found a fault (inputs in $BUILD/)"
  exit 1
fi
