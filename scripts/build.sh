#!/bin/sh
# Configures and builds Kelvane into build/ (Release). Extra arguments go to cmake.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build
