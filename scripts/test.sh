#!/usr/bin/env bash
# Builds everything and runs the whole test suite: once in the optimised tree
# (build/), once under AddressSanitizer + UndefinedBehaviorSanitizer with clang
# (build-asan/, which also runs the fuzzers for a bounded time).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup-debian.sh
jobs=$(nproc)

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
