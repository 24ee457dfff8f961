#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the watched run (a virtual X server) need (only those
# that are missing).
set -euo pipefail
packages=(g++ cmake make ninja-build lld pkg-config libsdl2-dev libsdl2-net-dev zlib1g-dev libvorbis-dev
          libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libiniparser-dev
          libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth
          libasio-dev libsodium-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
