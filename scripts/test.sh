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
# Every process the tests start carries this run's mark in its
# environment, so that what they leave running is found afterwards (and
# nothing of another run on the same machine).
VELK_TEST_RUN="test-$$-$(date +%s)"
export VELK_TEST_RUN
status=0
(cd "$build" && ctest --output-on-failure -j"$jobs") || status=$?
# A tmux server, velk or command.com of this run still alive at its end
# fails it; they are named and ended.
left_running() {
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$pid" = "$$" ] && continue
    comm=$(cat "$dir/comm" 2>/dev/null) || continue
    case "$comm" in tmux*|velk|command.com) ;; *) continue ;; esac
    { tr '\0' '\n' < "$dir/environ"; } 2>/dev/null | grep -qx "VELK_TEST_RUN=$VELK_TEST_RUN" ||
      continue
    echo "$pid $({ tr '\0' ' ' < "$dir/cmdline"; } 2>/dev/null)"
  done
}
left=$(left_running)
tries=0
while [ -n "$left" ] && [ $tries -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
  left=$(left_running)
done
if [ -n "$left" ]; then
  echo "Left running by the tests (now ended):"
  echo "$left"
  echo "$left" | while read -r pid _; do kill -KILL "$pid" 2>/dev/null || true; done
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
