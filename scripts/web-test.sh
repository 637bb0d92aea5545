#!/usr/bin/env bash
# `make web-test`: runs the browser build's test suites under node, checks that the simulator's trace of the
# demo route is byte-identical to the desktop build's, and drives the page in headless Chromium with touch.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs
bash scripts/install-deps.sh web-test

echo "web-test: the test suites as WebAssembly under node"
(cd build/web-tree && ctest --output-on-failure -j "$jobs")

echo "web-test: the demo route's trace, desktop against browser build"
traces=$(mktemp -d)
trap 'rm -rf "$traces"' EXIT
build/release/handhold sim --level Assets/Levels/Park.json --input Assets/Demo/DemoRoute.json \
  --trace "$traces/desktop.trace" >/dev/null
node --no-experimental-fetch build/web-tree/handhold.js sim --level Assets/Levels/Park.json \
  --input Assets/Demo/DemoRoute.json --trace "$traces/browser.trace" >/dev/null
if ! cmp "$traces/desktop.trace" "$traces/browser.trace"; then
  echo "web-test: the browser build's trace differs from the desktop's (first difference above)" >&2
  exit 1
fi
echo "web-test: traces identical ($(wc -l <"$traces/desktop.trace") frames)"

# The simulation's cost a frame on the demo route (the level's loading left out), each build run in turn on
# the same machine, five rounds, the best of each kept: the browser build once as a page's first seconds
# run it (V8 compiling each function when first called, optimising the hot ones meanwhile), once with all its
# code optimised before the first frame (as V8's code cache has it on later visits).
frame_cost() {
  "$@" sim --level Assets/Levels/Park.json --input Assets/Demo/DemoRoute.json --timing |
    sed -n 's/^timing: .* frames, \([0-9.]*\) us a frame$/\1/p'
}
best() { tr ' ' '\n' | grep . | sort -g | head -n 1; }
browser=(node --no-experimental-fetch)
optimised_from_start=(--no-liftoff --no-wasm-lazy-compilation)
native_runs="" cold_runs="" warm_runs=""
for _ in 1 2 3 4 5; do
  native_runs+=" $(frame_cost build/release/handhold)"
  cold_runs+=" $(frame_cost "${browser[@]}" build/web-tree/handhold.js)"
  warm_runs+=" $(frame_cost "${browser[@]}" "${optimised_from_start[@]}" build/web-tree/handhold.js)"
done
native_us=$(best <<<"$native_runs")
cold_us=$(best <<<"$cold_runs")
warm_us=$(best <<<"$warm_runs")
speed() { awk -v n="$native_us" -v w="$1" 'BEGIN { printf "%.2f", n / w }'; }
echo "web-test: simulation a frame: desktop ${native_us} us; browser build (node) ${cold_us} us from a cold" \
  "start, ${warm_us} us with its code optimised from the start; wasm/native speed $(speed "$cold_us") cold," \
  "$(speed "$warm_us") optimised"

echo "web-test: a replay recorded by the browser build verifies on the desktop, bit for bit"
node --no-experimental-fetch build/web-tree/handhold.js replay record Assets/Levels/Park.json \
  Assets/Demo/DemoRoute.json "$traces/browser.replay.json" >/dev/null 2>&1
build/release/handhold replay verify "$traces/browser.replay.json"

echo "web-test: a course run recorded by the browser build is played again by the desktop server on Redis"
node --no-experimental-fetch build/web-tree/handhold.js sim --course "First Steps" \
  --record "$traces/browser.run.json" >/dev/null 2>&1
free_port() {
  node -e "const s = require('net').createServer().listen(0, '127.0.0.1', () => { console.log(s.address().port); s.close(); })"
}
redis_port=$(free_port)
redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --dir "$traces" >"$traces/redis.log" 2>&1 &
redis_pid=$!
server_pid=""
trap 'kill $redis_pid $server_pid 2>/dev/null || true; rm -rf "$traces"' EXIT
for _ in $(seq 50); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done
server_port=$(free_port)
build/release/handhold-server --port "$server_port" --bind 127.0.0.1 --redis "127.0.0.1:$redis_port" \
  >"$traces/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do grep -q "listening on" "$traces/server.log" && break; sleep 0.1; done
if ! build/release/handhold record submit "$traces/browser.run.json" --server "127.0.0.1:$server_port" \
  --name "Browser Runner" 2>"$traces/submit.log" | tee "$traces/verdict.txt" ||
  ! grep -q "^accepted: " "$traces/verdict.txt"; then
  echo "web-test: the desktop server did not take the browser build's run:" >&2
  cat "$traces/submit.log" "$traces/server.log" >&2
  exit 1
fi
echo "web-test: the run is on the board in Redis ($(redis-cli -p "$redis_port" dbsize) keys)"
kill $server_pid $redis_pid
wait $server_pid $redis_pid 2>/dev/null || true

echo "web-test: the page in headless Chromium at a phone's viewport, with touch"
tools=build/web-test-tools
mkdir -p "$tools"
# The test's modules run from beside their node_modules, where node's module resolution looks.
cp web/test/package.json web/test/package-lock.json web/test/*.mjs "$tools/"
if [ ! -d "$tools/node_modules/playwright-core" ] || ! cmp -s web/test/package-lock.json "$tools/.installed-lock"; then
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp web/test/package-lock.json "$tools/.installed-lock"
fi
node "$tools/page-test.mjs" build/web build/web-phone.png | tee build/web-page-test.log

echo "web-test: online, the page over WebSocket and a desktop run over ENet in one room"
node "$tools/online-test.mjs" build/web build/release/handhold-server build/release/handhold

echo "web-test: a page sent on by one server to another of the same room directory, over WebSocket"
node "$tools/redirect-test.mjs" build/web build/release/handhold-server

echo "web-test: frames per second, the page above against the desktop build drawing the same frames"
page_fps=$(sed -n 's/.*fps \([0-9. ]*\), colours.*/\1/p' build/web-page-test.log | awk '{s=0; for(i=1;i<=NF;i++) s+=$i; if (NF) printf "%.1f", s/NF}')
native_fps=$(build/release/Bench/handhold_bench --benchmark_filter=BM_ParkFrame_PhoneViewport --benchmark_min_time=2 2>/dev/null |
  sed -n 's/.*fps=\([0-9.]*\).*/\1/p' | head -n 1)
renderer=$(sed -n 's/^page-test: WebGL renderer //p' build/web-page-test.log)
echo "web-test: page ${page_fps:-?} fps (Chromium: ${renderer:-?}), desktop ${native_fps:-?} fps (Mesa), both at" \
  "1170 x 2532; page/desktop $(awk -v p="${page_fps:-0}" -v d="${native_fps:-0}" 'BEGIN { printf "%.2f", (d > 0) ? p / d : 0 }')"
