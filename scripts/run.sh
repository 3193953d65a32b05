#!/bin/sh
# Builds Kelvane and starts the emulator. Arguments go to the program.
# Only the programs are built (not the tests or benchmarks), so that a fresh
# machine reaches the window as soon as it can.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if grep -q '^KELVANE_GUI:BOOL=ON' build/CMakeCache.txt; then
  cmake --build build --target kelvane >/dev/null
  exec build/src/app/kelvane "$@"
fi
# Without the desktop program, run the machine headless and show its screen.
cmake --build build --target kelvane-run >/dev/null
exec build/src/app/kelvane-run --seconds 3 --screen "$@"
