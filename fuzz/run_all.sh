#!/bin/sh
# Builds every fuzz target with clang in build-fuzz and runs each one for
# about 30 seconds (FUZZ_SECONDS overrides). Fails on the first crash.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-30}
targets=""
for f in "$root"/fuzz/fuzz_*.cpp; do
  [ -e "$f" ] || continue
  targets="$targets $(basename "$f" .cpp)"
done
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DVELK_FUZZ=ON >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $targets
for t in $targets; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== $t (${seconds}s)"
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS=suppressions="$root/.ci/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "./fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 "$corpus")
done
echo "all fuzz targets ran clean"
