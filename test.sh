#!/usr/bin/env bash
# Installs what is missing, builds the test tree (AddressSanitizer with leak detection, and
# UBSan) and runs every test. GLOMER_OPTIMISED=1 also builds the tests optimised (Release,
# -O3, no sanitizers) in build/o3 and runs them there. A full run (no ctest arguments) then
# runs every fuzz target for a few seconds (GLOMER_FUZZ_SECONDS, default 3; 0 skips them)
# so that a parser regression fails it too.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOMER_SANITIZE=ON -DGLOMER_TESTS=ON \
  -DGLOMER_BENCH=OFF >/dev/null
cmake --build build/test -j "${GLOMER_JOBS:-$(nproc)}"
# Leaks fail a test; tests/lsan.supp lists the system-library leaks that are not ours.
# intercept_tls_get_addr=0: the leak checker's walk of dynamically allocated TLS blocks reads a
# garbage slot left by the GL driver's modules and crashes at exit in some link layouts; without
# it those blocks are not scanned as roots, which can only add leak reports, never hide one.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
status=0
ctest --test-dir build/test --output-on-failure -j "${GLOMER_JOBS:-$(nproc)}" "$@" || status=$?
if [ "${GLOMER_OPTIMISED:-0}" = 1 ]; then
  cmake -S . -B build/o3 -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOMER_TESTS=ON >/dev/null
  cmake --build build/o3 -j "${GLOMER_JOBS:-$(nproc)}"
  ctest --test-dir build/o3 --output-on-failure -j "${GLOMER_JOBS:-$(nproc)}" "$@" || status=$?
fi
fuzz_seconds=${GLOMER_FUZZ_SECONDS:-3}
if [ $# -eq 0 ] && [ "$fuzz_seconds" != 0 ]; then
  ./scripts/fuzz.sh "$fuzz_seconds" || status=$?
fi
exit $status
