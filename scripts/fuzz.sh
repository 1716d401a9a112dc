#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer + UBSan) in
# build/fuzz and runs every one of them for SECONDS (default 60), in parallel
# (GLOMER_JOBS at a time), each on its seed corpus in tests/fuzz/corpus/NAME.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]
#
# New inputs the fuzzer finds go to RUN/work/NAME, never into the tree (RUN is
# $GLOMER_FUZZ_RUN, default BUILD/run). BUILD is $GLOMER_FUZZ_BUILD, default
# build/fuzz: a long run in a build folder of its own goes on while ./test.sh
# rebuilds and runs the default one. An input that crashes, hangs or leaks is copied into
# its seed corpus (so it is kept and replayed by every later run) and the
# script fails; the log of each run is RUN/logs/NAME.log. Fuzzing runs at low
# priority (nice). An input that runs longer than GLOMER_FUZZ_TIMEOUT seconds
# (default 30: a loaded machine stalls for seconds) counts as a hang.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
./scripts/deps.sh
jobs=${GLOMER_JOBS:-$(nproc)}

build=${GLOMER_FUZZ_BUILD:-build/fuzz}
export build
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGLOMER_FUZZ=ON -DGLOMER_TESTS=OFF -DGLOMER_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target glomer_fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/fuzz/*; do [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi

run=${GLOMER_FUZZ_RUN:-$build/run}
export run
# Leaks count as findings here, whatever the caller runs its tests with.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

run_one() {
  local name=$1 seconds=$2
  local corpus=tests/fuzz/corpus/$name work=$run/work/$name
  local log=$run/logs/$name.log crashes=$run/crashes/$name
  mkdir -p "$corpus" "$work" "$crashes" "$run/logs"
  rm -f "$crashes"/*
  local status=0
  nice -n 10 "$build/fuzz/$name" "$work" "$corpus" -max_total_time="$seconds" \
    -timeout="${GLOMER_FUZZ_TIMEOUT:-30}" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$crashes/" >"$log" 2>&1 || status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  local found=("$crashes"/*)
  if [ "$status" -ne 0 ] || [ -e "${found[0]}" ]; then
    for f in "${found[@]}"; do [ -e "$f" ] && cp "$f" "$corpus/"; done
    echo "fuzz: $name FAILED after ${runs:-?} runs (status $status); input kept in $corpus, log $log"
    grep -m 20 -E 'ERROR|SUMMARY|Test unit written|==[0-9]+==' "$log" | sed 's/^/  /' || true
    return 1
  fi
  figure() { grep -o "stat::$1: *[0-9]*" "$log" | grep -o '[0-9]*$' || echo '?'; }
  echo "fuzz: $name ok, ${runs:-?} runs in ${seconds} s, $(figure new_units_added) new inputs," \
    "slowest $(figure slowest_unit_time_sec) s, peak $(figure peak_rss_mb) MB"
}
export -f run_one

printf '%s\n' "${targets[@]}" |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds"
