#!/bin/sh
# Builds velk and starts it on the current directory (arguments are passed on).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target velk >/dev/null
exec "$root/build/velk" "$@"
