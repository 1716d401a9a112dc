#!/usr/bin/env bash
# Builds the simulation library and its checks for ARM64 (the phones), runs
# them under qemu-aarch64, and compares the run with the same build for this
# machine: the same final state, bit for bit, or the script fails.
#
#   scripts/cross-arm64.sh          install what is missing, build both, run, compare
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
  cmake --build "$dir" -j "$jobs" --target glomer_sim_check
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
