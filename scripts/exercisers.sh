#!/bin/sh
# The whole runs of the Z80 instruction exercisers (zexdoc, zexall) in both
# processor modes, through the headless runner; prints each run's report
# bytes (4300h: 4305h groups done, 4306h groups wrong, 4310h + i per group:
# 01 right, 02 wrong). About 5.8 billion instructions per run.
# Usage: scripts/exercisers.sh [BUILD_DIR] [EXERCISER_DIR]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
dir=${2:-$here/../shared/z80-exercisers}
runner=$build/src/app/kelvane-run
[ -x "$runner" ] || { echo "no runner at $runner" >&2; exit 2; }
[ -d "$dir" ] || { echo "no exercisers at $dir" >&2; exit 2; }
status=0
for cpu in complete specified; do
    for program in zexdoc zexall; do
        done_text=$(echo "$program" | tr a-z A-Z)
        echo "== $program, --cpu $cpu"
        if ! "$runner" --cpu "$cpu" --load "$dir/$program.cmd" --timeout 100000 \
            --until "$done_text DONE" --dump 4300:0060; then
            status=1
        fi
    done
done
exit $status
