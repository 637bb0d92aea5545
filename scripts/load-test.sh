#!/usr/bin/env bash
# Runs handhold-load against server processes it starts on loopback ports, each pinned to a core, and
# stops them after: the conditions of the capacity tables in docs/net.md.
#
#   scripts/load-test.sh [--mode tick|per-record|bare] [--tick-hz 30] [--processes 1] [--cores 0]
#                        [--rooms 100] [--seconds 10] [--threads 6] [--port 17055] [--build build/release]
#                        [--realtime] [--redis]
#
# Processes go round the listed cores (--cores 0,1 with --processes 4 puts two on each). Rooms are spread
# over the processes in turn. Prints the generator's report. --redis starts a redis-server of its own on
# 127.0.0.1 (port --port + 1000, a temporary directory, nothing saved) and runs the servers on that shared room
# directory.
set -euo pipefail

mode=tick tick=30 processes=1 cores=0 rooms=100 seconds=10 threads=6 port=17055 build=build/release realtime=0 redis=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --mode) mode=$2 ;;
    --tick-hz) tick=$2 ;;
    --processes) processes=$2 ;;
    --cores) cores=$2 ;;
    --rooms) rooms=$2 ;;
    --seconds) seconds=$2 ;;
    --threads) threads=$2 ;;
    --port) port=$2 ;;
    --build) build=$2 ;;
    --realtime) realtime=1; shift; continue ;;
    --redis) redis=1; shift; continue ;;
    *) echo "load-test: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift 2
done

# On a shared machine other work shares the servers' cores, and niceness does not help against work in
# other control groups: --realtime (as root) runs the servers, and below them the generator, in the FIFO
# class, so a core is theirs while they have work; both sleep when idle, and the runs are short.
priority="" generator_priority=""
[[ $realtime == 1 ]] && priority="chrt -f 5" generator_priority="chrt -f 4"
IFS=, read -r -a core_list <<< "$cores"
pids=() targets=() pid_args=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [[ -n ${redis_dir:-} ]]; then rm -rf "$redis_dir"; fi
}
trap stop EXIT

# The generator keeps off the servers' cores, so that what the servers are measured on is theirs alone.
others=$(seq 0 $(($(nproc) - 1)) | grep -vxF -f <(tr , '\n' <<< "$cores") | paste -sd,)
directory=()
if [[ $redis == 1 ]]; then
  # Redis gets a core of its own: the generator polls its cores in the FIFO class, and would starve it.
  redis_core=${others%%,*}
  others=${others#*,}
  redis_dir=$(mktemp -d)
  redis_port=$((port + 1000))
  $priority taskset -c "$redis_core" redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$redis_dir" --save '' --appendonly no \
    --logfile "$redis_dir/redis.log" &
  pids+=($!) pid_args+=(--other-pid "$!")
  for ((try = 0; try < 100; try++)); do
    redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break
    sleep 0.05
  done
  directory=(--redis "127.0.0.1:$redis_port")
fi

for ((index = 0; index < processes; index++)); do
  core=${core_list[$((index % ${#core_list[@]}))]}
  p=$((port + index))
  case "$mode" in
    bare) $priority taskset -c "$core" "$build/handhold-load" relay --port "$p" & ;;
    tick|per-record)
      hz=$tick; [[ $mode == per-record ]] && hz=0
      $priority taskset -c "$core" "$build/handhold-server" --bind 127.0.0.1 --port "$p" --max-peers 4095 \
        --max-per-address 4095 --stats-seconds 0 --tick-hz "$hz" "${directory[@]}" >/dev/null 2>&1 & ;;
    *) echo "load-test: --mode is tick, per-record or bare" >&2; exit 2 ;;
  esac
  pids+=($!) targets+=(--server "127.0.0.1:$p") pid_args+=(--pid "$!")
done
sleep 0.5
bare_flag=(); [[ $mode == bare ]] && bare_flag=(--bare)
$generator_priority taskset -c "$others" "$build/handhold-load" "${targets[@]}" "${pid_args[@]}" "${bare_flag[@]}" --rooms "$rooms" \
  --seconds "$seconds" --threads "$threads" --room-prefix "load-$$"
