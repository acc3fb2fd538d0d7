#!/usr/bin/env bash
# Builds everything and runs the whole test suite: once in the optimised tree
# (build/), once under AddressSanitizer + UndefinedBehaviorSanitizer with clang
# (build-asan/, which also runs the fuzzers for a bounded time).
#
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL set the number of build
# and test jobs (default: all cores); VELORIN_WERROR=ON makes warnings errors.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup-debian.sh scripts/debian-packages.txt
scripts/setup-cross-libraries.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
options=()
if [[ -n ${VELORIN_WERROR:-} ]]; then
  options+=("-DVELORIN_WERROR=$VELORIN_WERROR")
fi

cmake --preset asan "${options[@]}" >/dev/null
cmake --build --preset asan
ctest --preset asan

cmake --preset default "${options[@]}" >/dev/null
cmake --build --preset default
ctest --preset default
