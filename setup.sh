#!/usr/bin/env bash
# One-command set-up of ORVANTIKUS PC on Debian:
#   ./setup.sh start   installs what is missing, builds, installs the data drive, starts the program
#   ./setup.sh test    installs what is missing, builds, runs all tests
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(g++ cmake make pkg-config python3 libncurses-dev libgtest-dev tmux
          libcairo2-dev fonts-dejavu-core poppler-utils strace
          libsdl2-dev zlib1g-dev console-setup-linux xvfb xdotool x11-apps libbenchmark-dev
          libxml2-dev libqpdf-dev qpdf icc-profiles-free
          default-jre-headless libsaxonhe-java libxml2-utils)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installiere: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
}

case "${1:-}" in
  start)
    install_missing
    build
    ./build/orvantikus --install >/dev/null
    exec ./build/orvantikus "${@:2}"
    ;;
  test)
    install_missing
    build
    cd build && ctest --output-on-failure -j"$(nproc)"
    ;;
  *)
    echo "Aufruf: $0 start | test" >&2
    exit 2
    ;;
esac
