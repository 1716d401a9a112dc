#!/usr/bin/env bash
# Records autoplayed runs in the release build and replays each in the test build (-O0 with
# the sanitizers), then compares the two runs' reports and dumped scenes byte for byte: a run
# must come out the same whatever the optimisation level. Each side runs with another
# MALLOC_PERTURB_ fill byte (glibc fills fresh and freed heap memory with it), so a field read
# before it is set shows up as a difference instead of passing by luck; the two processes also
# get different heap and stack addresses, which is what an order taken from pointers would
# reveal.
#
#   scripts/replay-across-builds.sh [SEED...]        (default seeds 1 to 6)
#
# RELEASE is the release build folder (default build/release, built here if it has no game);
# TEST the test build folder (default build/test, built by ./test.sh). Each seed is played in
# the level mode, in the endless mode (a tap on the home view's endless button) and in a
# revive-heavy endless mode (the finger weaving, a revive after every death), up to FRAMES
# frames (default 9000). The time measurements of a report (its "frameCost" section) are left
# out of the comparison: they are wall-clock figures by design. The endless runs' logs (the
# ones a score travels with) are also replayed by the test build's glomer-replay, as the
# server replays them: each must reach the recorded death with the recorded score.
set -euo pipefail
cd "$(dirname "$0")/.."
release=${RELEASE:-build/release}
testdir=${TEST:-build/test}
frames=${FRAMES:-9000}
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1 2 3 4 5 6)
if [ ! -x "$release/glomer" ]; then
  cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$release" -j "${GLOMER_JOBS:-$(nproc)}" --target glomer
fi
[ -x "$testdir/glomer" ] || { echo "no $testdir/glomer: run ./test.sh first" >&2; exit 2; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "50 tap ui/uis/screens/GameUI/home/modes/btnEndless" >"$work/endless.txt"
: >"$work/level.txt"
# A revive after every death and the finger weaving across the road after each (as the e2e
# test of revive-heavy runs plays it, for longer); the bot steers in between.
python3 - "$frames" >"$work/revives.txt" <<'PY'
import sys
frames = int(sys.argv[1])
xs = [390, 150, 330, 90, 450, 210, 270, 120]
print("50 tap ui/uis/screens/GameUI/home/modes/btnEndless")
for f in range(120, frames, 120):
    print(f"{f} event TEST_REVIVE\n{f + 10} down 270 620")
    for k in range(8):
        print(f"{f + 12 + 4 * k} move {xs[(f // 120 + k) % 8]} 680")
    print(f"{f + 50} up")
PY

# The JSON of a run without its timing figures, in one canonical form.
canon() {
  python3 -c '
import json, sys
def strip(v):
    if isinstance(v, dict):
        return {k: strip(x) for k, x in v.items() if k != "frameCost"}
    if isinstance(v, list):
        return [strip(x) for x in v]
    return v
print(json.dumps(strip(json.load(open(sys.argv[1]))), sort_keys=True, indent=1))' "$1"
}

failed=0
for seed in "${seeds[@]}"; do
  for mode in level endless revives; do
    run=$work/$mode-$seed
    mkdir -p "$run"
    MALLOC_PERTURB_=85 "$release/glomer" --headless --server off --autoplay --seed "$seed" \
      --frames "$frames" --script "$work/$mode.txt" --data-dir "$run/rec" --record "$run/run.log" \
      --run-log "$run/score.log" --report "$run/rec.json" --dump-scene "$run/rec-scene.json" \
      >"$run/rec.txt" 2>&1
    MALLOC_PERTURB_=170 "$testdir/glomer" --headless --server off --replay "$run/run.log" \
      --data-dir "$run/rep" --report "$run/rep.json" --dump-scene "$run/rep-scene.json" \
      >"$run/rep.txt" 2>&1
    same=yes
    for kind in "" "-scene"; do
      if ! diff <(canon "$run/rec$kind.json") <(canon "$run/rep$kind.json") >"$run/diff$kind.txt"; then
        same=no
      fi
    done
    summary=$(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
g, e = r["gameMgr"], r["events"]
print("score %d, %s, %d frames, deaths %d, finishes %d" % (g["score"], r["ball"]["state"],
      r["frames"], e.get("OnDead", 0), e.get("OnEndPoint", 0)))' "$run/rec.json")
    verdict=""
    if [ "$mode" != level ] && [ -f "$run/score.log" ]; then
      verdict=$(python3 -c 'import base64, sys, zlib
sys.stdout.write(base64.b64encode(zlib.compress(open(sys.argv[1], "rb").read())).decode())' \
        "$run/score.log" | "$testdir/glomer-replay" --max-frames 1000000 --budget-ms 600000 \
        2>/dev/null | python3 -c '
import json, sys
v = json.loads(sys.stdin.read() or "{}")
print("confirmed" if v.get("confirmed") else "refused: %s" % v.get("error"))')
      verdict="; $(grep -c " revive" "$run/score.log" || true) revives, its score log replayed by glomer-replay: $verdict"
      case "$verdict" in *refused*) same=no ;; esac
    fi
    echo "seed $seed $mode: $summary; replay in $testdir the same: $same$verdict"
    if [ $same = no ]; then
      failed=1
      head -n 40 "$run/diff.txt" "$run/diff-scene.txt" | sed 's/^/  /'
    fi
  done
done
exit $failed
