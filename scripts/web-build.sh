#!/usr/bin/env bash
# `make web`: builds the browser page into build/web (index.html, .js, .wasm and the preloaded assets) and
# the test suites as WebAssembly for node, with Debian's emscripten. The libraries it links are built once
# per build tree (scripts/web-deps.sh); later runs rebuild only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
tree=build/web-tree
export NODE_PATH=/usr/share/nodejs

bash scripts/install-deps.sh web
JOBS=$jobs bash scripts/web-deps.sh build/web-deps

if [ ! -f "$tree/CMakeCache.txt" ]; then
  # The node runner of cross-built tests takes --no-experimental-fetch: node 20's fetch breaks emscripten's
  # loader. Clang's extra warnings stay warnings here; the desktop build stops on its own.
  cmake -S . -B "$tree" -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" -DCMAKE_BUILD_TYPE=Release \
    -DHANDHOLD_WEB_DEPS="$PWD/build/web-deps" -DHANDHOLD_WEB_PAGE_DIR="$PWD/build/web" \
    -DHANDHOLD_BENCHMARKS=OFF -DHANDHOLD_WARNINGS_AS_ERRORS=OFF >/dev/null
fi
cmake --build "$tree" -j "$jobs" -- --no-print-directory
node web/page/finish-page.mjs build/web
echo "web: the page is in build/web (make web-serve serves it)"
