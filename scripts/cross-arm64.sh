#!/usr/bin/env bash
# Builds the simulation library and its checks for ARM64 (the phones), runs
# them under qemu-aarch64, and compares the run with the same build for this
# machine: the same final state, bit for bit, or the script fails. Then the
# server's replayer, built for both, replays endless runs that the game
# recorded on this machine (release build; autoplayed, with a revive after every
# death and the finger weaving after each): each must be confirmed on both with
# the same death, score and final world (the replayer's state digest).
#
#   scripts/cross-arm64.sh [SEED...]   install what is missing, build both, run, compare
#
# SEEDS default to 1 2 3; FRAMES (default 12000) is the length of each recorded run;
# RELEASE the release build folder of the game (default build/release, built when it has none).
#
# Installs (apt, once) crossbuild-essential-arm64, qemu-user and, through
# multiarch (dpkg --add-architecture arm64), the arm64 builds of the libraries
# the simulation links. Builds in build/sim-x86-64 and build/sim-arm64
# (Release, GLOMER_SIM_ONLY). Slow the first time; not part of ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

HOST_PACKAGES=(crossbuild-essential-arm64 qemu-user cmake ninja-build pkg-config
  nlohmann-json3-dev libglm-dev)
ARM64_PACKAGES=(libspdlog-dev libfmt-dev libsqlite3-dev libfontconfig-dev libraqm-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev zlib1g-dev)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for p in "${HOST_PACKAGES[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${ARM64_PACKAGES[@]}"; do installed "$p:arm64" || missing+=("$p:arm64"); done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  [ "$(id -u)" -ne 0 ] && SUDO=(sudo)
  echo "cross-arm64: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    "${SUDO[@]}" dpkg --add-architecture arm64
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs=${GLOMER_JOBS:-$(nproc)}
build() {  # dir, extra cmake arguments...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOMER_SIM_ONLY=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target glomer_sim_check glomer-replay
}
build build/sim-x86-64
build build/sim-arm64 -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/aarch64-toolchain.cmake"

file build/sim-arm64/tests/sim/glomer_sim_check | sed 's/^/cross-arm64: /'
# The checks of the cross-built tree (its link check and flags included) under the emulator.
ctest --test-dir build/sim-arm64 --output-on-failure
host=$(build/sim-x86-64/tests/sim/glomer_sim_check)
arm=$(qemu-aarch64 -L /usr/aarch64-linux-gnu build/sim-arm64/tests/sim/glomer_sim_check)
echo "cross-arm64: x86-64 $host"
echo "cross-arm64: arm64  $arm"
if [ "$host" != "$arm" ]; then
  echo "cross-arm64: the runs differ" >&2
  exit 1
fi
echo "cross-arm64: same final state on x86-64 and arm64"

# Logs the game wrote here, replayed on both.
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1 2 3)
frames=${FRAMES:-12000}
release=${RELEASE:-build/release}
if [ ! -x "$release/glomer" ]; then
  cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$release" -j "$jobs" --target glomer
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$frames" >"$work/script.txt" <<'PY'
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
verdict() {  # replayer command..., packed log on stdin: the verdict without its timing
  "$@" --max-frames 1000000 --budget-ms 3600000 2>/dev/null | python3 -c '
import json, sys
v = json.loads(sys.stdin.read() or "{}")
v.pop("seconds", None)
print(json.dumps(v, sort_keys=True))'
}
failed=0
for seed in "${seeds[@]}"; do
  run=$work/$seed
  "$release/glomer" --headless --server off --autoplay --seed "$seed" --frames "$frames" \
    --script "$work/script.txt" --data-dir "$run" --run-log "$work/$seed.log" >/dev/null 2>&1
  python3 -c 'import base64, sys, zlib
sys.stdout.write(base64.b64encode(zlib.compress(open(sys.argv[1], "rb").read())).decode())' \
    "$work/$seed.log" >"$work/$seed.packed"
  revives=$(grep -c " revive" "$work/$seed.log" || true)
  host=$(verdict build/sim-x86-64/glomer-replay <"$work/$seed.packed")
  arm=$(verdict qemu-aarch64 -L /usr/aarch64-linux-gnu build/sim-arm64/glomer-replay \
    <"$work/$seed.packed")
  echo "cross-arm64: seed $seed ($revives revives) x86-64 $host"
  echo "cross-arm64: seed $seed ($revives revives) arm64  $arm"
  case "$host" in *'"confirmed": true'*) ;; *) failed=1 ;; esac
  [ "$host" = "$arm" ] || failed=1
done
if [ $failed -ne 0 ]; then
  echo "cross-arm64: a replay was refused or the two replays differ" >&2
  exit 1
fi
echo "cross-arm64: every log confirmed alike on x86-64 and arm64"
