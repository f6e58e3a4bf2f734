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
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_nnn import sh_quote, tmux, wait_for  # noqa: E402

HEAD = "; start-up bench\nalt-q dir /w\nalt-w copy ^ a:\n"
HUGE = 1 << 30
FILES = 10
MARKER = "F00000"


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


def wait_for_bytes(path, marker, timeout=20.0):
    """Polls the pane's output until marker is in it; returns the time it
    arrived. Reading the captured bytes is much quicker than capturing the
    pane, so the time is finer than a screen poll gives."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            with open(path, "rb") as f:
                if marker in f.read():
                    return time.monotonic()
        except OSError:
            pass
        time.sleep(0.0005)
    raise RuntimeError("marker %r never arrived" % marker)


def start_time(velk, drive, work):
    """Seconds from the start to the first paint of the list."""
    out = os.path.join(work, "pane.out")
    if os.path.exists(out):
        os.remove(out)
    script = "read go; cd %s && exec env VELK_DRIVES=%s %s 'C:\\'" % (
        sh_quote(drive), sh_quote("C=" + drive), sh_quote(velk))
    tmux("new-session", "-d", "-s", "b", "-x", "80", "-y", "25", "sh", "-c", script)
    tmux("pipe-pane", "-o", "-t", "b", "cat >> %s" % sh_quote(out))
    time.sleep(0.2)
    t0 = time.monotonic()
    tmux("send-keys", "-t", "b", "Enter")
    t1 = wait_for_bytes(out, MARKER.encode())
    wait_for(MARKER)
    tmux("send-keys", "-t", "b", "F10", check=False)
    time.sleep(0.2)
    tmux("kill-session", "-t", "b", check=False)
    return t1 - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=7)
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    work = tempfile.mkdtemp(prefix="velk-bench-")
    try:
        tmux("new-session", "-d", "-s", "keep", "-x", "80", "-y", "25", "sleep 100000")
        drives = {"small": make_drive(os.path.join(work, "small"), len(HEAD)),
                  "1 GB": make_drive(os.path.join(work, "huge"), HUGE)}
        times = {name: [] for name in drives}
        for _ in range(args.runs):
            for name, drive in drives.items():
                times[name].append(start_time(velk, drive, work))
    finally:
        tmux("kill-server", check=False)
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
