#!/usr/bin/env python3
"""Start-up time of velk with a huge VELK.MAC against a small one, in tmux at
80x25, in one run.

Both macro files start with the same few lines; the huge one then runs on
as a 1 GB hole (sparse, NUL bytes). The time is taken from the start to the
moment the list's first file name reaches the terminal, for several runs
of each, taken in turns.

    python3 bench/macro_startup.py build/velk [--runs N]

Target: start-up with the 1 GB file no slower than with the small one.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_pane import Server, wait_for_bytes  # noqa: E402

HEAD = "; start-up bench\nalt-q dir /w\nalt-w copy ^ a:\n"
HUGE = 1 << 30
FILES = 10
MARKER = "F00000"

pane = Server("velk-bench-mac")


def make_drive(root, macro_size):
    """A drive of a few files and a VELK.MAC of macro_size bytes."""
    os.makedirs(root)
    for i in range(FILES):
        with open(os.path.join(root, "f%05d.txt" % i), "w") as f:
            f.write("x" * i)
    path = os.path.join(root, "VELK.MAC")
    with open(path, "w") as f:
        f.write(HEAD)
    if macro_size > len(HEAD):
        os.truncate(path, macro_size)
    return root


def start_time(velk, drive, work):
    """Seconds from the start to the first paint of the list."""
    out = os.path.join(work, "pane.out")
    pane.start_held([velk, "C:\\"], drive, {"VELK_DRIVES": "C=" + drive}, out)
    t0 = pane.go()
    t1 = wait_for_bytes(out, MARKER.encode())
    pane.wait_for(lambda s: MARKER in s, 20)
    pane.quit(["F10"], pause=0, after=0.2)
    return t1 - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=7)
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    work = tempfile.mkdtemp(prefix="velk-bench-")
    try:
        pane.keep()
        drives = {"small": make_drive(os.path.join(work, "small"), len(HEAD)),
                  "1 GB": make_drive(os.path.join(work, "huge"), HUGE)}
        times = {name: [] for name in drives}
        for _ in range(args.runs):
            for name, drive in drives.items():
                times[name].append(start_time(velk, drive, work))
    finally:
        pane.kill_server()
        shutil.rmtree(work, ignore_errors=True)

    for name, runs in times.items():
        print("VELK.MAC %-5s  start %7.1f ms median  (%s)" % (
            name, statistics.median(runs) * 1000,
            " ".join("%.1f" % (t * 1000) for t in runs)))
    small = statistics.median(times["small"])
    huge = statistics.median(times["1 GB"])
    # Within the noise of the measurement: 5 % and 1 ms.
    good = huge <= small * 1.05 + 0.001
    print("start-up with a 1 GB VELK.MAC no slower than with a small one: %s"
          % ("ok" if good else "MISSED"))
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
