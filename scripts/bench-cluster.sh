#!/usr/bin/env bash
# Runs bench/cluster_bench with each part of the cluster on cores of its own,
# and every second prints the load average and how many cores each part kept
# busy (each server process apart, and their sum).
#
#   scripts/bench-cluster.sh [BENCHMARK FLAGS...]
#   e.g. scripts/bench-cluster.sh --benchmark_filter=BM_ClusterSubmit
#
# Each server process gets the same share of the machine: server i runs on the
# i-th list of SERVER_CPUS, so one process has the cores that each of three
# has (default one core each: "2 3 4"). This stands for a deployment in which
# every process has a machine of its own behind a load balancer, with
# PostgreSQL and Redis on machines sized for the whole fleet: here they get
# more cores than the servers (PG_CPUS 8-13, REDIS_CPUS 14), as does the
# benchmark's client (CLIENT_CPUS 5-7), so that what three processes carry
# over one is what the processes add. Give each server more cores only with
# PostgreSQL and Redis grown to match: each submission costs PostgreSQL
# 0.8 to 0.9 times the CPU it costs a server process, and Redis, on one
# thread, a third to a half of it. Cores 0 and 1 are left to the other benchmarks, which
# take them. The split is the same for 1 and for 3 processes; the benchmark
# pins what it starts itself.
#
# The benchmark is build/bench/bench/cluster_bench (BENCH names another).
set -euo pipefail
cd "$(dirname "$0")/.."

export GLOMER_BENCH_SERVER_CPUS=${SERVER_CPUS:-"2 3 4"}
export GLOMER_BENCH_PG_CPUS=${PG_CPUS:-8-13}
export GLOMER_BENCH_REDIS_CPUS=${REDIS_CPUS:-14}
CLIENT_CPUS=${CLIENT_CPUS:-5-7}
bench=${BENCH:-build/bench/bench/cluster_bench}
[ -x "$bench" ] || { echo "bench-cluster: no $bench (build the bench tree first)" >&2; exit 1; }

taskset -c "$CLIENT_CPUS" "$bench" "$@" &
root=$!
trap 'kill "$root" 2>/dev/null || true' INT TERM

# CPU ticks of every process under the benchmark, by part: "client", each
# server process as "server.PID", "postgres" and "redis".
ticks() {
  ps -e -o pid=,ppid=,comm= | awk -v root="$root" '
    { parent[$1] = $2; name[$1] = $3 }
    END {
      for (p in parent) {
        q = p; under = 0
        for (i = 0; i < 64 && q > 1; i++) { if (q == root) { under = 1; break }; q = parent[q] }
        if (!under) continue
        part = name[p] == "postgres" ? "postgres" : name[p] == "redis-server" ? "redis" : \
               name[p] == "glomer-server" ? "server." p : p == root ? "client" : ""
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
last=""
then=$(date +%s.%N)
while kill -0 "$root" 2>/dev/null; do
  now=$(ticks)
  at=$(date +%s.%N)
  dt=$(awk -v a="$then" -v b="$at" 'BEGIN { print b - a }')
  if [ -n "$last" ]; then
    line=$(awk -v a="$last" -v b="$now" -v hz="$hz" -v dt="$dt" 'BEGIN {
      n = split(a, x, " "); for (i = 1; i <= n; i++) { split(x[i], kv, "="); old[kv[1]] = kv[2] }
      n = split(b, y, " ")
      for (i = 1; i <= n; i++) {
        split(y[i], kv, "=")
        # A part whose processes ended since the last sample (the next cluster starts) is left out.
        if (!(kv[1] in old) || kv[2] < old[kv[1]]) continue
        c[kv[1]] = (kv[2] - old[kv[1]]) / hz / dt
      }
      # The server processes in the order they were started (by pid).
      count = 0
      for (k in c) if (substr(k, 1, 7) == "server.") keys[++count] = k
      for (i = 2; i <= count; i++)
        for (j = i; j > 1 && substr(keys[j], 8) + 0 < substr(keys[j - 1], 8) + 0; j--) {
          k = keys[j]; keys[j] = keys[j - 1]; keys[j - 1] = k
        }
      servers = ""; sum = 0
      for (i = 1; i <= count; i++) { servers = servers sprintf(" %.2f", c[keys[i]]); sum += c[keys[i]] }
      if (count > 0) printf "servers %.2f (%s)  ", sum, substr(servers, 2)
      split("client postgres redis", parts, " ")
      for (i = 1; i <= 3; i++) if (parts[i] in c) printf "%s %.2f  ", parts[i], c[parts[i]]
    }')
    [ -n "$line" ] && echo "# $(date +%T) load $(cut -d' ' -f1 /proc/loadavg)  cores: $line" >&2
  fi
  last=$now
  then=$at
  sleep 1
done
wait "$root"
