#!/usr/bin/env bash
# Installs what Marivex needs from Debian's packages (with sudo when not root) and builds it into
# build/. Safe to run again: installed packages and an existing build are reused.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  g++ cmake pkg-config clang-format
  nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev libtweeny-dev libsqlite3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libtinyobjloader-dev libsndfile1-dev
  libsdl2-dev libsdl2-mixer-dev libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
  fonts-dejavu-core fonts-wqy-microhei fonts-comfortaa librsvg2-bin
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  libssl-dev postgresql libpq-dev wrk redis-server redis-tools clang-14
  libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
