#!/bin/sh
# Builds Kelvane and starts the emulator. Arguments go to the program.
set -eu
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
if [ -x build/src/app/kelvane ]; then
  exec build/src/app/kelvane "$@"
fi
# Without the desktop program, run the machine headless and show its screen.
exec build/src/app/kelvane-run --seconds 3 --screen "$@"
