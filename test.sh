#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test. Exits non-zero on any failure.
#   ./test.sh              the normal build and the whole test suite
#   ./test.sh -R tst_name  passes further arguments to ctest (for example one test)
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps

build=build
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ "${CI:-}" = "true" ] && cmake_args+=(-DKOL_WARNINGS_AS_ERRORS=ON)

cmake -S . -B "$build" "${cmake_args[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
