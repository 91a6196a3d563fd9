#!/usr/bin/env bash
# Draws the pictures under docs/ again from a built tree: every screen and state in English and
# Chinese at 540 x 960 and 1125 x 2436, the game window's home face and a run, and the balancing
# report of 30 days of seed 1. With pngquant installed the pictures are stored with a palette,
# about a fifth of the size; they are documentation, not references any test compares with.
#
#   tools/docs_pictures.sh [BUILD_DIR] [OUT_DIR]    (defaults: build, docs)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs}
mkdir -p "$out/screens" "$out/report"
screens=$(cd "$out/screens" && pwd)
filter='ScreensShots*:EconomyShots*'
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
touch "$data/started"

MARIVEX_SHOTS=$screens "$build/tests/ui_window_tests" --gtest_filter="$filter"
MARIVEX_SHOTS=$screens MARIVEX_SHOTS_SIZE=1125x2436 "$build/tests/ui_window_tests" \
  --gtest_filter="$filter"

window=(xvfb-run -a -s '-screen 0 540x960x24' "$build/app/marivex" --fixed-dt 0.0166)
"${window[@]}" --data-dir "$data/home" --frames 300 --screenshot "$screens/window_home_en.png"
"${window[@]}" --data-dir "$data/run" --bench-frames 1500 --screenshot \
  "$screens/window_playing_en.png" >/dev/null

"$build/app/marivex-sim" --days 30 --seed 1 --data-dir "$data/days" --report "$out/report" \
  >/dev/null

if command -v pngquant >/dev/null; then
  find "$screens" -name '*.png' -newer "$data/started" -print0 |
    xargs -0 -n 8 -P "$(nproc)" pngquant --quality 70-95 --speed 1 --force --ext .png
fi
