#!/usr/bin/env bash
# Builds the wizard and starts it; arguments go to the wizard (for example RUN=EXPERT).
# It builds in a folder of its own, build-run, without the tests, so that it never changes the
# test build of ./test.sh.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMARQ_TESTS=OFF >/dev/null
cmake --build build-run --target lumarq XMLViewer scp2
cd build-run/bin && PATH="$PWD:$PATH" exec ./lumarq "$@"
