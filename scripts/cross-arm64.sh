#!/usr/bin/env bash
# Builds the simulation library, its checks and the server's replayer for ARM64
# (the phones), runs them under qemu-aarch64, and compares them with the same
# build for this machine: the check's final state, and the replay of endless
# runs that the release game records here (autoplayed, revive-heavy, and a
# finger that steers every frame), must come out the same bit for bit (death,
# score, the ball's and the world's final state), or the script fails.
#
#   scripts/cross-arm64.sh          install what is missing, build both, run, compare
#
# RELEASE is the release build folder whose game records the runs (default
# build/release, built here if it has no game); FRAMES the length of the
# longest recording (default 12000).
# Installs (apt, once) crossbuild-essential-arm64, qemu-user and, through
# multiarch (dpkg --add-architecture arm64), the arm64 builds of the libraries
# the simulation links. Builds in build/sim-x86-64 and build/sim-arm64
# (Release, GLOMER_SIM_ONLY). Slow the first time; not part of ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

HOST_PACKAGES=(crossbuild-essential-arm64 qemu-user cmake ninja-build pkg-config
  nlohmann-json3-dev libglm-dev)
ARM64_PACKAGES=(libspdlog-dev libfmt-dev libsqlite3-dev libfontconfig-dev libraqm-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev)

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

# Endless runs recorded by the release game on this machine, replayed by both replayers.
release=${RELEASE:-build/release}
frames=${FRAMES:-12000}
if [ ! -x "$release/glomer" ]; then
  cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$release" -j "$jobs" --target glomer
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
endless="50 tap ui/uis/screens/GameUI/home/modes/btnEndless"
echo "$endless" >"$work/autoplay.txt"
{  # a revive after every death, and a drag now and then
  echo "$endless"
  for ((f = 200; f < frames; f += 200)); do
    echo "$f event TEST_REVIVE"
    echo "$((f + 60)) down 270 620"
    echo "$((f + 62)) move 270 680"
    echo "$((f + 64)) move $(((f / 200) % 2 ? 420 : 120)) 680"
    echo "$((f + 66)) up"
  done
} >"$work/revives.txt"
python3 - "$frames" >"$work/finger.txt" <<'PY'
# A finger held down that weaves from side to side with a tremor, moving every frame at
# positions between pixels (as a phone reports them), with a revive after every death.
import math, random, sys
frames = int(sys.argv[1])
rnd = random.Random(7)
print("50 tap ui/uis/screens/GameUI/home/modes/btnEndless")
print("120 down 270 700")
for f in range(122, frames):
    x = 270 + 110 * math.sin(f / 37) + 40 * math.sin(f / 11) + rnd.gauss(0, 0.7)
    if f % 100 == 0:  # lifted for a revive (it comes only while the ball is dead), put down again
        print("%d event TEST_REVIVE\n%d up" % (f, f))
    else:
        print("%d %s %.3f 700" % (f, "down" if f % 100 == 2 else "move", x))
PY
replay() {  # runner..., < packed log: the verdict less its wall-clock seconds
  "$@" --assets "$PWD/assets" --budget-ms 3600000 | sed 's/"seconds":[^,}]*,\{0,1\}//'
}
runs=("autoplay 3 9000 --autoplay" "autoplay 8 9000 --autoplay" "revives 5 $frames --autoplay"
  "finger 11 $frames")
differ=0
for run in "${runs[@]}"; do
  read -r kind seed length flags <<<"$run"
  dir=$work/$kind-$seed
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  "$release/glomer" --headless --server off $flags --seed "$seed" --frames "$length" \
    --script "$work/$kind.txt" --data-dir "$dir/data" --run-log "$dir/run.log" >"$dir/out.txt" 2>&1
  if [ ! -s "$dir/run.log" ]; then
    echo "cross-arm64: $kind seed $seed: the run did not end in $length frames" >&2
    differ=1
    continue
  fi
  # Packed as the game submits it (the compact form).
  build/sim-x86-64/glomer-replay --pack <"$dir/run.log" >"$dir/packed"
  host=$(replay build/sim-x86-64/glomer-replay <"$dir/packed")
  arm=$(replay qemu-aarch64 -L /usr/aarch64-linux-gnu build/sim-arm64/glomer-replay <"$dir/packed")
  steers=$(grep -c " x " "$dir/run.log" || true)
  echo "cross-arm64: $kind seed $seed ($(tail -n 1 "$dir/run.log"), $steers steers)"
  echo "cross-arm64:   x86-64 $host"
  echo "cross-arm64:   arm64  $arm"
  if [ "$host" != "$arm" ]; then
    echo "cross-arm64:   the replays differ" >&2
    differ=1
  fi
done
[ $differ -eq 0 ] || exit 1
echo "cross-arm64: every recorded run replays the same on x86-64 and arm64"
