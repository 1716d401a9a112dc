#!/usr/bin/env bash
# Runs bench/cluster_bench with each part on cores of its own, the same split
# for 1 and for 3 server processes: the server processes on SERVER_CPUS, the
# benchmark's client threads on CLIENT_CPUS, PostgreSQL on PG_CPUS and Redis
# on REDIS_CPUS. Every second it prints the load average and how many cores
# each part kept busy.
#
#   scripts/bench-cluster.sh [BENCHMARK FLAGS...]
#   e.g. scripts/bench-cluster.sh --benchmark_filter=BM_ClusterSubmit
#
# The benchmark is build/bench/bench/cluster_bench (BENCH names another).
set -euo pipefail
cd "$(dirname "$0")/.."

SERVER_CPUS=${SERVER_CPUS:-0-5}
CLIENT_CPUS=${CLIENT_CPUS:-6-8}
PG_CPUS=${PG_CPUS:-9-12}
REDIS_CPUS=${REDIS_CPUS:-13}
bench=${BENCH:-build/bench/bench/cluster_bench}
[ -x "$bench" ] || { echo "bench-cluster: no $bench (build the bench tree first)" >&2; exit 1; }

taskset -c "$CLIENT_CPUS" "$bench" "$@" &
root=$!
trap 'kill "$root" 2>/dev/null || true' INT TERM

# CPU ticks of every process under the benchmark, by part.
ticks() {
  ps -e -o pid=,ppid=,comm= | awk -v root="$root" '
    { parent[$1] = $2; name[$1] = $3 }
    END {
      for (p in parent) {
        q = p; under = 0
        for (i = 0; i < 64 && q > 1; i++) { if (q == root) { under = 1; break }; q = parent[q] }
        if (!under) continue
        part = name[p] == "postgres" ? "postgres" : name[p] == "redis-server" ? "redis" : \
               name[p] == "glomer-server" ? "servers" : p == root ? "client" : ""
        if (part == "") continue
        if ((getline line < ("/proc/" p "/stat")) > 0) {
          sub(/^.*\) /, "", line); split(line, f, " ")
          t[part] += f[12] + f[13]
        }
        close("/proc/" p "/stat")
      }
      for (k in t) printf "%s=%d ", k, t[k]
    }'
}

hz=$(getconf CLK_TCK)
declare -A pinned=()
last=""
then=$(date +%s.%N)
while kill -0 "$root" 2>/dev/null; do
  # New children are pinned (all their threads, a few times while they start
  # them); PostgreSQL's backends inherit the postmaster's cores.
  for pid in $(pgrep -P "$root" || true); do
    [ "${pinned[$pid]:-0}" -ge 5 ] && continue
    case $(cat "/proc/$pid/comm" 2>/dev/null || true) in
      postgres) cpus=$PG_CPUS ;;
      redis-server) cpus=$REDIS_CPUS ;;
      glomer-server) cpus=$SERVER_CPUS ;;
      *) continue ;;
    esac
    taskset -a -p -c "$cpus" "$pid" >/dev/null 2>&1 || true
    pinned[$pid]=$((${pinned[$pid]:-0} + 1))
  done
  now=$(ticks)
  at=$(date +%s.%N)
  dt=$(awk -v a="$then" -v b="$at" 'BEGIN { print b - a }')
  if [ -n "$last" ]; then
    line=$(awk -v a="$last" -v b="$now" -v hz="$hz" -v dt="$dt" 'BEGIN {
      n = split(a, x, " "); for (i = 1; i <= n; i++) { split(x[i], kv, "="); old[kv[1]] = kv[2] }
      n = split(b, y, " ")
      for (i = 1; i <= n; i++) {
        split(y[i], kv, "="); d = kv[2] - old[kv[1]]
        if (d > 0) printf "%s %.2f  ", kv[1], d / hz / dt
      }
    }')
    [ -n "$line" ] && echo "# $(date +%T) load $(cut -d' ' -f1 /proc/loadavg)  cores: $line" >&2
  fi
  last=$now
  then=$at
  sleep 1
done
wait "$root"
