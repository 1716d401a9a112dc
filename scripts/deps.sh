#!/usr/bin/env bash
# Installs the Debian packages the game, its server, tools and tests need.
# Idempotent: asks apt only for what is missing, and updates the package
# lists only when something must be installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libepoxy-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  libcurl4-openssl-dev libssl-dev libspdlog-dev libcpp-httplib-dev zlib1g-dev
  libboost-dev libpq-dev postgresql libhiredis-dev redis-server
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
  libraqm-dev fonts-noto-core fonts-wqy-microhei libfontconfig-dev
  libgl1-mesa-dri libegl1 xvfb
  vorbis-tools ccache clang-format
  clang libfuzzer-14-dev libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "deps: missing packages (${missing[*]}) and not root, no sudo" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
