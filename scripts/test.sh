#!/bin/sh
# Builds Kelvane and runs every test: the full Release build and all its tests,
# then the core tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# then a short pass of every fuzz target. With clang and its libFuzzer runtime
# (scripts/setup.sh --fuzz installs them) one clang build serves both the
# sanitizer tests and the fuzz targets; without them the sanitizer tests build
# with gcc and the fuzz pass is skipped.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
JOBS=$(nproc)

have_fuzzer() {
  command -v clang++ >/dev/null 2>&1 &&
    ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$JOBS"

# The sanitizer build runs at low priority while the Release tests run: it takes
# the processor time they leave (they wait for windows and the X server). -O1
# keeps every sanitizer check and runs the tests and fuzz targets faster than -O0.
if have_fuzzer; then export CC=clang CXX=clang++; FUZZ=ON; else FUZZ=OFF; fi
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DKELVANE_SANITIZE=ON -DKELVANE_FUZZ=$FUZZ -DKELVANE_GUI=OFF -DKELVANE_BENCH=OFF
nice -n 10 cmake --build build-sanitize -j "$JOBS" >build-sanitize.log 2>&1 &
SANITIZE_BUILD=$!

QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$JOBS" || status=$?
if ! wait "$SANITIZE_BUILD"; then
  cat build-sanitize.log
  exit 1
fi
[ "${status:-0}" -eq 0 ] || exit "$status"
rm -f build-sanitize.log

ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$JOBS" -L core

if [ "$FUZZ" = ON ]; then
  FUZZ_BUILD=build-sanitize ./scripts/fuzz.sh 15
else
  echo "clang with libFuzzer not found: fuzz targets skipped (scripts/setup.sh --fuzz installs them)"
fi
