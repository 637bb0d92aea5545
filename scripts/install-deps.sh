#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need (`install-deps.sh web` or
# `install-deps.sh web-test` add what the browser build and its page test need).
# Quiet and idempotent: packages already present are skipped, so a second run does nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev nlohmann-json3-dev libtinygltf-dev libenet-dev nettle-dev libhiredis-dev redis-server
  libsdl2-dev libimgui-dev libepoxy-dev libgl-dev libgl1-mesa-dri libstb-dev
  xvfb xauth
)

# The browser build and its page test need more: Debian's emscripten (and dpkg-dev, which unpacks the
# source packages it builds from), and Chromium to drive the page.
case "${1:-}" in
  "") ;;
  web) PACKAGES+=(emscripten dpkg-dev) ;;
  web-test) PACKAGES+=(emscripten dpkg-dev chromium) ;;
  *) echo "install-deps: unknown package set '$1' (none, web or web-test)" >&2; exit 2 ;;
esac
# The page test installs its browser driver with npm: Debian's nodejs comes without it (a node from
# elsewhere may bring its own, and Debian's npm would not go with that node).
if [ "${1:-}" = web-test ] && ! command -v npm >/dev/null; then
  PACKAGES+=(npm)
fi

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
