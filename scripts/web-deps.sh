#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, Bullet, Dear ImGui's sources, GoogleTest) with Debian's
# emscripten from Debian's own source packages, into a prefix inside the build tree. Emscripten's ports
# would download their sources from the internet; these come from the same archive as the desktop build.
# Each library is built once per build tree: a stamp file marks it done, so a second run does nothing.
set -euo pipefail

deps_dir=$(realpath -m "${1:?usage: web-deps.sh DEPS_DIR}")
# The C++ code generation of cmake/WebPlatform.cmake: the game links these libraries' code into its own
# (link-time optimisation), and a library whose exceptions are of the other kind would not link.
exceptions=-fwasm-exceptions
code_generation="-msimd128 -flto"
sources="$deps_dir/src"
prefix="$deps_dir/prefix"
jobs=${JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs
mkdir -p "$sources" "$prefix/include" "$prefix/lib"

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi

# apt-get source needs a deb-src entry; it is added for the fetch only and taken out again whatever happens,
# so the machine's package sources stay as they were.
fetch_sources() {
  local entry=/etc/apt/sources.list.d/handhold-web-src.sources
  trap '$SUDO rm -f '"$entry"'; $SUDO apt-get update -qq >/dev/null 2>&1 || true' RETURN
  local suite
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$suite" | $SUDO tee "$entry" >/dev/null
  $SUDO apt-get update -qq >/dev/null
  (cd "$sources" && apt-get source -qq libsdl2 bullet imgui >/dev/null 2>&1)
  touch "$sources/.fetched"
}

source_dir() {
  find "$sources" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1
}

build_sdl2() {
  local build="$deps_dir/build/sdl2"
  echo "web-deps: building SDL2 (its configure step under emscripten takes a few minutes, once)"
  emcmake cmake -S "$(source_dir libsdl2)" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >"$deps_dir/sdl2.log" 2>&1
  cmake --build "$build" -j "$jobs" >>"$deps_dir/sdl2.log" 2>&1
  cmake --install "$build" >>"$deps_dir/sdl2.log" 2>&1
}

# Only the three libraries the game uses; Bullet's install step would also want the demos and extras.
build_bullet() {
  local src build
  src=$(source_dir bullet)
  build="$deps_dir/build/bullet"
  echo "web-deps: building Bullet"
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_PYBULLET=OFF -DUSE_GLUT=OFF -DBUILD_EGL=OFF \
    "-DCMAKE_CXX_FLAGS=$code_generation" >"$deps_dir/bullet.log" 2>&1
  cmake --build "$build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >>"$deps_dir/bullet.log" 2>&1
  mkdir -p "$prefix/include/bullet"
  (cd "$src/src" && find . -name '*.h' -exec install -D -m 644 {} "$prefix/include/bullet/{}" \;)
  for library in BulletDynamics BulletCollision LinearMath; do
    install -m 644 "$build/src/$library/lib$library.a" "$prefix/lib/"
  done
}

# Dear ImGui is compiled by the game's own build (with its SDL2 and OpenGL 3 backends), as on the desktop.
install_imgui() {
  local src
  src=$(source_dir imgui)
  rm -rf "$prefix/imgui"
  mkdir -p "$prefix/imgui"
  cp "$src"/*.h "$src"/*.cpp "$prefix/imgui/"
  cp -r "$src/backends" "$prefix/imgui/backends"
}

build_googletest() {
  local build="$deps_dir/build/googletest"
  echo "web-deps: building GoogleTest"
  emcmake cmake -S /usr/src/googletest -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    "-DCMAKE_CXX_FLAGS=$exceptions" >"$deps_dir/googletest.log" 2>&1
  cmake --build "$build" -j "$jobs" >>"$deps_dir/googletest.log" 2>&1
  cmake --install "$build" >>"$deps_dir/googletest.log" 2>&1
}

# The header-only libraries, alone in a folder: the whole system include folder would hand the cross
# compiler the desktop's headers.
install_header_libraries() {
  local headers="$prefix/header-only"
  rm -rf "$headers"
  mkdir -p "$headers"
  # With their own times: a fresh copy that looked newer would make the game's build compile everything again.
  cp -r --preserve=timestamps /usr/include/nlohmann "$headers/"
  cp -r --preserve=timestamps /usr/include/stb "$headers/"
  cp --preserve=timestamps /usr/include/tiny_gltf.h "$headers/"
}

# The stamp holds the flags the library was built with: other flags build it again.
run_once() {
  local stamp="$deps_dir/.$1.done" flags="${2:-}"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$flags" ] && return 0
  "$1"
  printf '%s' "$flags" >"$stamp"
}

[ -f "$sources/.fetched" ] || fetch_sources
run_once build_sdl2
run_once build_bullet "$code_generation"
run_once install_imgui
run_once build_googletest "$exceptions"
# Copied every time, so that a prefix filled before a library joined the list gets it too.
install_header_libraries
