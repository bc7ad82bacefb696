#!/usr/bin/env bash
# Draws the song screen with a real song into PNG files: the light, paper and dark variants in
# the four width classes, the reading sheet, a manual size and full screen.
# Usage: scripts/reading-screenshots.sh [output folder]   (default: build-release/reading-screenshots)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-release"
out="${1:-$build/reading-screenshots}"

"$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIRL_TESTS=OFF >/dev/null
cmake --build "$build" --target mirl-reading-screenshots --parallel "$(nproc)"

# The windows are drawn off screen, so no display is needed.
QT_QPA_PLATFORM=offscreen "$build/src/app/mirl-reading-screenshots" "$out"
