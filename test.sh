#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test. Exits non-zero on any failure.
#   ./test.sh              the normal build and the whole test suite
#   ./test.sh -R tst_name  passes further arguments to ctest (for example one test)
#   ./test.sh --sanitize   the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#                          in build-sanitize (further arguments go to ctest as above)
#   ./test.sh --tsan       the tests labelled "threads" (the copies made on several threads) built with
#                          ThreadSanitizer in build-tsan
#   ./test.sh --lint       clang-tidy (.clang-tidy) over the library, the program and the gallery
#   ./test.sh --fuzz       builds the libFuzzer targets of tests/fuzz with clang in build-fuzz and runs
#                          each for FUZZ_SECONDS (default 60) seconds on its seed corpus
set -euo pipefail
cd "$(dirname "$0")"

mode=normal
case "${1:-}" in
    --sanitize) mode=sanitize; shift ;;
    --tsan) mode=tsan; shift ;;
    --fuzz) mode=fuzz; shift ;;
    --lint) mode=lint; shift ;;
esac

scripts/install-deps

if [ "$mode" = fuzz ]; then
    exec scripts/run-fuzz "$@"
fi
if [ "$mode" = lint ]; then
    exec scripts/run-lint "$@"
fi

build=build
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$mode" = sanitize ]; then
    build=build-sanitize
    # -O1 keeps the instrumented build and its run fast enough; the sanitizers stop at the first finding.
    cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOL_SANITIZE=ON -DCMAKE_CXX_FLAGS=-O1)
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
    export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
fi
[ "${CI:-}" = "true" ] && cmake_args+=(-DKOL_WARNINGS_AS_ERRORS=ON)

if [ "$mode" = tsan ]; then
    build=build-tsan
    cmake_args+=(-DKOL_TSAN=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1)
    export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:die_after_fork=0}"
    cmake -S . -B "$build" "${cmake_args[@]}" >/dev/null
    # Only what the labelled tests need: the instrumented build of everything would take long.
    mapfile -t targets < <(cd "$build" && ctest -N -L threads | sed -n 's/^ *Test *#[0-9]*: //p')
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
    cd "$build"
    exec ctest --output-on-failure -j "$(nproc)" -L threads "$@"
fi

cmake -S . -B "$build" "${cmake_args[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
