#!/usr/bin/env bash
# Checks the formatting, builds the project with AddressSanitizer and UndefinedBehaviorSanitizer,
# warnings as errors, and runs every test. The benchmarks are compiled in the same build, so one
# that no longer builds is found at once; they are not run here. Exits non-zero on any failure.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MIRL_TEST_BUILD_DIR:-$root/build-test}"
jobs="$(nproc)"

"$root/scripts/setup-deps.sh"
"$root/scripts/check-format.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DMIRL_SANITIZE=ON -DMIRL_WERROR=ON \
    -DMIRL_TESTS=ON -DMIRL_BENCH=ON
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300
