#!/usr/bin/env bash
# Builds the wizard and starts it; arguments go to the wizard (for example RUN=EXPERT).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMARQ_TESTS=OFF >/dev/null
cmake --build build --target lumarq XMLViewer scp2
cd build/bin && PATH="$PWD:$PATH" exec ./lumarq "$@"
