#!/usr/bin/env bash
# Draws the application window in the light, paper and dark variants into PNG files:
# the home screen, a confirmation with a message, the drop overlay, the settings pieces and the
# editor.
# Usage: scripts/screenshots.sh [output folder [WIDTHxHEIGHT]]
#        (default: build-release/screenshots, 900x640)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-release"
out="${1:-$build/screenshots}"

"$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMIRL_TESTS=OFF >/dev/null
cmake --build "$build" --target mirl-screenshots --parallel "$(nproc)"

# The windows are drawn off screen, so no display is needed.
QT_QPA_PLATFORM=offscreen "$build/src/app/mirl-screenshots" "$out" ${2:+"$2"}
