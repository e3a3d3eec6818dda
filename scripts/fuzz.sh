#!/usr/bin/env bash
# Runs the XML fuzzer for a bounded time on the seed corpus; fails when it finds anything.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
[ -d "$1" ] || { echo "fuzz.sh: no build folder $1" >&2; exit 2; }
build="$(cd "$1" && pwd)"
seconds="$2"
cd "$(dirname "$0")/.."
fuzzer="$build/bin/fuzz_xml"
[ -x "$fuzzer" ] || { echo "fuzz.sh: $fuzzer not built (configure with CXX=clang++ -DLUMARQ_FUZZ=ON)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"
# New inputs go to the scratch corpus; the seeds in the repository stay as they are.
set +e
"$fuzzer" "$work/corpus" tests/fuzz/corpus \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 2>&1 | tail -n 40
status=${PIPESTATUS[0]}
set -e
found=$(find "$work/artifacts" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
  echo "fuzz.sh: the fuzzer found something (exit $status, $found artifact(s)):" >&2
  for f in "$work/artifacts"/*; do
    [ -f "$f" ] || continue
    mkdir -p "$build/fuzz-artifacts"
    cp "$f" "$build/fuzz-artifacts/"
    echo "  kept $build/fuzz-artifacts/$(basename "$f")" >&2
  done
  exit 1
fi
echo "fuzz.sh: nothing found in ${seconds}s"
