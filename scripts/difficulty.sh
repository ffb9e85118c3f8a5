#!/usr/bin/env bash
# Measures how hard the levels are: the autoplayer plays every level on seeds 1 to 20 (build/torvek must
# exist: scripts/run.sh or a cmake build makes it), writes build/difficulty.csv and draws docs/difficulty.png.
#   scripts/difficulty.sh [SEEDS]      (SEEDS: a range such as 1-20, the default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" python3 python3-pil
seeds="${1:-1-20}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$root/build/torvek" --headless --data-dir "$data" --autoplay --levels 1-100 --seeds "$seeds" \
    --report "$root/build/difficulty.csv"
/usr/bin/python3 "$root/tools/difficulty/chart.py" "$root/build/difficulty.csv" "$root/docs/difficulty.png"
echo "build/difficulty.csv, docs/difficulty.png"
