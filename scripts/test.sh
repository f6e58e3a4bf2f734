#!/bin/sh
# Builds everything and runs every test. A build directory and extra CMake
# options may be given: scripts/test.sh build-asan -DVELK_SANITIZE=ON
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[ $# -gt 0 ] && shift
case "$build" in /*) ;; *) build="$root/$build" ;; esac
"$root/scripts/deps.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build"
# At most four tests at a time: the end-to-end tests wait for screens in
# tmux, and a machine with few cores behind many reported ones makes them
# wait in vain.
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cd "$build" && ctest --output-on-failure -j"$jobs"
