#!/usr/bin/env bash
# A local cluster of glomer-server: PostgreSQL and Redis as plain processes
# with their data in one folder (no system service), then N server processes
# on consecutive loopback ports that share them.
#
#   scripts/cluster.sh start [-n N] [-p FIRST_PORT] [-d DIR]   start everything (N = 3, port 8420;
#                                                              -p 0: each server picks a free port)
#   scripts/cluster.sh stop  [-d DIR]                          stop everything started in DIR
#   scripts/cluster.sh status [-d DIR]
#   scripts/cluster.sh run   [-n N] [-p FIRST_PORT] [-d DIR]   start, wait for Ctrl-C, stop
#
# DIR defaults to build/cluster. PostgreSQL and Redis listen on Unix sockets
# inside DIR only (mode 0700); the servers listen on 127.0.0.1. Run as root,
# PostgreSQL and Redis run as "nobody" (PostgreSQL refuses root). The server
# binary is build/release/glomer-server unless GLOMER_SERVER names another;
# GLOMER_SERVER_FLAGS adds flags of its own (e.g. "--replay-threads 4").
set -euo pipefail
cd "$(dirname "$0")/.."

cmd=${1:-}
[ $# -gt 0 ] && shift
count=3
first_port=8420
dir=build/cluster
while getopts "n:p:d:" opt; do
  case $opt in
    n) count=$OPTARG ;;
    p) first_port=$OPTARG ;;
    d) dir=$OPTARG ;;
    *) exit 2 ;;
  esac
done
case $count in '' | *[!0-9]*) echo "cluster: -n wants a number" >&2; exit 2 ;; esac
case $first_port in '' | *[!0-9]*) echo "cluster: -p wants a port" >&2; exit 2 ;; esac

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pg_bin=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
server=${GLOMER_SERVER:-build/release/glomer-server}
pg_dir=$dir/pg
redis_dir=$dir/redis
db_url="postgresql:///glomer?host=${pg_dir//\//%2F}%2Fsock&user=glomer"
redis_url="unix:$redis_dir/redis.sock"

# Commands for PostgreSQL and Redis run as ourselves, or as nobody when root.
as_owner=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  owner=nobody
fi

need() {
  if [ ! -x "$pg_bin/postgres" ] || ! command -v redis-server >/dev/null; then
    echo "cluster: PostgreSQL or Redis is not installed (scripts/deps.sh installs both)" >&2
    exit 1
  fi
}

# Whether the process a pid file names runs (one that has ended but is not yet
# reaped by its new parent does not).
alive() {
  [ -f "$1" ] || return 1
  local pid state
  pid=$(cat "$1")
  kill -0 "$pid" 2>/dev/null || return 1
  state=$(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
  [ "$state" != Z ]
}

# Asks the process of a pid file to stop, waits up to 10 s, then kills it and
# waits for it to be gone.
stop_pid() {
  alive "$1" || return 0
  kill "$(cat "$1")" 2>/dev/null || true
  for _ in $(seq 200); do alive "$1" || return 0; sleep 0.05; done
  kill -9 "$(cat "$1")" 2>/dev/null || true
  for _ in $(seq 200); do alive "$1" || return 0; sleep 0.05; done
}

start_postgres() {
  mkdir -p "$pg_dir/sock"
  if [ "$owner" != "$(id -un)" ]; then
    chown "$owner" "$pg_dir" "$pg_dir/sock"
    # nobody must be able to reach the folder.
    if ! "${as_owner[@]}" test -x "$pg_dir"; then
      echo "cluster: $owner cannot reach $pg_dir; pick a folder outside private ones with -d" >&2
      exit 1
    fi
  fi
  chmod 700 "$pg_dir" "$pg_dir/sock"
  if [ ! -f "$pg_dir/data/PG_VERSION" ]; then
    echo "cluster: creating the database in $pg_dir/data"
    "${as_owner[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U glomer --auth=trust -E UTF8 \
      --no-instructions >"$pg_dir/initdb.log" 2>&1 || { cat "$pg_dir/initdb.log" >&2; exit 1; }
  fi
  if ! "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" status >/dev/null 2>&1; then
    "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/postgres.log" -w -s \
      -o "-k $pg_dir/sock -c listen_addresses=" start
  fi
  if ! "$pg_bin/psql" -h "$pg_dir/sock" -U glomer -d postgres -tAc \
    "SELECT 1 FROM pg_database WHERE datname = 'glomer'" | grep -q 1; then
    "$pg_bin/createdb" -h "$pg_dir/sock" -U glomer glomer
  fi
  echo "cluster: PostgreSQL ready ($db_url)"
}

start_redis() {
  mkdir -p "$redis_dir"
  [ "$owner" != "$(id -un)" ] && chown "$owner" "$redis_dir"
  chmod 700 "$redis_dir"
  if ! alive "$redis_dir/redis.pid"; then
    # Nothing is saved: the ranking is rebuilt from PostgreSQL at start.
    "${as_owner[@]}" redis-server --port 0 --unixsocket "$redis_dir/redis.sock" \
      --unixsocketperm 700 --save "" --appendonly no --dir "$redis_dir" --daemonize yes \
      --pidfile "$redis_dir/redis.pid" --logfile "$redis_dir/redis.log"
    for _ in $(seq 100); do [ -S "$redis_dir/redis.sock" ] && break; sleep 0.05; done
  fi
  echo "cluster: Redis ready ($redis_url)"
}

start_servers() {
  if [ ! -x "$server" ]; then
    echo "cluster: building $server"
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/release --target glomer-server >/dev/null
  fi
  for i in $(seq 0 $((count - 1))); do
    local port=0 data=$dir/server-$i
    [ "$first_port" -ne 0 ] && port=$((first_port + i))
    mkdir -p "$data"
    if alive "$data/server.pid"; then echo "cluster: server $i already runs"; continue; fi
    # A session of its own: closing the terminal that ran "start" leaves it running.
    # shellcheck disable=SC2086  # the extra flags are words
    setsid "$server" --port "$port" --bind 127.0.0.1 --data-dir "$data" --db "$db_url" \
      --redis "$redis_url" ${GLOMER_SERVER_FLAGS:-} >"$data/stdout.log" 2>"$data/server.log" &
    echo $! >"$data/server.pid"
    for _ in $(seq 200); do grep -q listening "$data/stdout.log" 2>/dev/null && break; sleep 0.05; done
    if ! grep -q listening "$data/stdout.log"; then
      echo "cluster: server $i did not start:" >&2
      cat "$data/server.log" >&2
      exit 1
    fi
    echo "cluster: server $i on $(sed -n 's/.*listening on //p' "$data/stdout.log")"
  done
}

stop_all() {
  for pidfile in "$dir"/server-*/server.pid; do
    [ -f "$pidfile" ] || continue
    stop_pid "$pidfile"
    rm -f "$pidfile"
  done
  stop_pid "$redis_dir/redis.pid"
  if [ -f "$pg_dir/data/PG_VERSION" ] &&
    "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" status >/dev/null 2>&1; then
    "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m fast -w -s stop
  fi
  echo "cluster: stopped"
}

status() {
  for pidfile in "$dir"/server-*/server.pid; do
    [ -f "$pidfile" ] || continue
    alive "$pidfile" && echo "server $(basename "$(dirname "$pidfile")"): running" ||
      echo "server $(basename "$(dirname "$pidfile")"): stopped"
  done
  alive "$redis_dir/redis.pid" && echo "redis: running" || echo "redis: stopped"
  if [ -f "$pg_dir/data/PG_VERSION" ] &&
    "${as_owner[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" status >/dev/null 2>&1; then
    echo "postgresql: running"
  else
    echo "postgresql: stopped"
  fi
}

case $cmd in
  start) need; start_postgres; start_redis; start_servers ;;
  stop) stop_all ;;
  status) status ;;
  run)
    need
    trap stop_all EXIT
    trap 'exit 0' INT TERM
    start_postgres; start_redis; start_servers
    echo "cluster: running; Ctrl-C stops everything"
    while sleep 3600; do :; done
    ;;
  *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
