#!/usr/bin/env bash
# Builds everything and runs every test.
#   KT_BUILD_DIR    build folder (default: build/test)
#   KT_CMAKE_ARGS   extra configure arguments, e.g. -DKT_WERROR=ON
#   KT_CTEST_ARGS   extra ctest arguments, e.g. -L threads
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test

build="${KT_BUILD_DIR:-build/test}"
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja ${KT_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$(nproc)"
# shellcheck disable=SC2086
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" ${KT_CTEST_ARGS:-}
