#!/usr/bin/env bash
# Installs what is missing, builds the release game and runs it with the flags given.
# Unless --server URL is given, a local game server is started on loopback for
# the run and stopped when the game exits; it also serves the cross-promotion
# table and icons of server/promo, which the game's --promo points at.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "${GLOMER_JOBS:-$(nproc)}"

server_given=0
server_data=()
prev=""
for arg in "$@"; do
  case "$arg" in --server | --server=*) server_given=1 ;; esac
  # With the game's --data-dir, the local server keeps its players there too.
  if [ "$prev" = "--data-dir" ]; then server_data=(--data-dir "$arg/server"); fi
  prev="$arg"
done
if [ "$server_given" = 1 ] || [ ! -x build/release/glomer-server ]; then
  exec build/release/glomer "$@"
fi

listen_file=$(mktemp)
build/release/glomer-server --port 0 --promo-dir server/promo "${server_data[@]}" >"$listen_file" 2>build/release/glomer-server.log &
server_pid=$!
stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -f "$listen_file"
}
trap stop_server EXIT
url=""
for _ in $(seq 100); do
  url=$(sed -n 's/^glomer-server listening on \(http:[^ ]*\)$/\1/p' "$listen_file")
  [ -n "$url" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "play: the local game server did not start (see build/release/glomer-server.log); playing offline" >&2
  build/release/glomer "$@"
else
  build/release/glomer --server "$url" --promo "$url" "$@"
fi
