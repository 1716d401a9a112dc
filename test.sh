#!/usr/bin/env bash
# Installs what is missing, builds the test tree (AddressSanitizer + UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOMER_SANITIZE=ON -DGLOMER_TESTS=ON \
  -DGLOMER_BENCH=OFF >/dev/null
cmake --build build/test -j "${GLOMER_JOBS:-$(nproc)}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
status=0
ctest --test-dir build/test --output-on-failure -j "${GLOMER_JOBS:-$(nproc)}" "$@" || status=$?
exit $status
