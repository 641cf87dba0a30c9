#!/usr/bin/env bash
# One-command set-up of ORVANTIKUS PC on Debian:
#   ./setup.sh start     installs what the program needs, builds it, installs the data drive, starts it
#   ./setup.sh test      installs what the tests need as well, builds everything, runs all tests
#   ./setup.sh package   builds the Debian package (build/orvantikus_*.deb)
set -euo pipefail
cd "$(dirname "$0")"

# What building and running the program needs.
PACKAGES=(g++ cmake make pkg-config libncurses-dev
          libcairo2-dev fonts-dejavu-core libsdl2-dev zlib1g-dev console-setup-linux
          libxml2-dev libqpdf-dev icc-profiles-free)
# What only the tests and benchmarks need.
TEST_PACKAGES=(python3 libgtest-dev tmux poppler-utils strace xvfb xdotool x11-apps libbenchmark-dev
               cups cups-client printer-driver-cups-pdf groff-base
               qpdf default-jre-headless libsaxonhe-java libxml2-utils)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installiere: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

# Only the program and its modules; silent when nothing changed, the compiler's
# output shown only when the build fails.
build_program() {
  configure
  local log=build/program-build.log
  if ! cmake --build build --target orvantikus -j"$(nproc)" >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  if grep -q 'Building CXX' "$log"; then echo "Programm übersetzt."; fi
}

case "${1:-}" in
  start)
    install_missing "${PACKAGES[@]}"
    build_program
    # The first start installs the data itself and says where.
    exec ./build/orvantikus "${@:2}"
    ;;
  test)
    install_missing "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    configure
    cmake --build build -j"$(nproc)"
    cd build && ctest --output-on-failure -j"$(nproc)"
    ;;
  package)
    install_missing "${PACKAGES[@]}"
    build_program
    (cd build && cpack -G DEB >/dev/null)
    ls build/orvantikus_*.deb
    ;;
  *)
    echo "Aufruf: $0 start | test | package" >&2
    exit 2
    ;;
esac
