#!/usr/bin/env bash
# Builds everything and runs every test headless. Extra arguments go to cmake (for example
# -DLUMARQ_SANITIZE=ON); BUILD_DIR chooses the build folder. The tests are always configured in,
# whatever the folder held before, and finding no test is a failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
dir="${BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" -DLUMARQ_TESTS=ON >/dev/null
cmake --build "$dir"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$(nproc)"
