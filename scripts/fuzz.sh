#!/bin/sh
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each on its corpus in fuzz/corpus/<target>.
#   scripts/fuzz.sh            15 seconds a target (the test command's pass)
#   scripts/fuzz.sh 600        ten minutes a target
# New inputs found go to build-fuzz/corpus/<target>, not into the repository.
set -eu
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET=${1:-15}
JOBS=$(nproc)
./scripts/setup.sh --fuzz

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELVANE_FUZZ=ON -DKELVANE_SANITIZE=ON -DKELVANE_GUI=OFF -DKELVANE_TESTS=OFF -DKELVANE_BENCH=OFF
cmake --build build-fuzz -j "$JOBS"

for target in build-fuzz/fuzz/fuzz_*; do
  name=$(basename "$target")
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  echo "== $name: $SECONDS_PER_TARGET s"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/ "$work" "fuzz/corpus/$name"
done
