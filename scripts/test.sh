#!/bin/sh
# Builds Kelvane and runs every test: the full Release build, then the core
# tests again under AddressSanitizer + UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
JOBS=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$JOBS"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$JOBS"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DKELVANE_SANITIZE=ON -DKELVANE_GUI=OFF -DKELVANE_BENCH=OFF
cmake --build build-sanitize -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$JOBS" -L core

# A short pass of every fuzz target on its corpus, when clang and its libFuzzer
# runtime are here (scripts/setup.sh --fuzz installs them).
if command -v clang++ >/dev/null 2>&1 &&
   ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  ./scripts/fuzz.sh 15
else
  echo "clang with libFuzzer not found: fuzz targets skipped (scripts/setup.sh --fuzz installs them)"
fi
