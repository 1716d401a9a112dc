#!/usr/bin/env bash
# Installs what is missing, builds the release game and runs it with the flags given.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "${GLOMER_JOBS:-2}"
exec build/release/glomer "$@"
