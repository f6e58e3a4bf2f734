#!/usr/bin/env python3
"""Side-by-side measurement of velk and nnn in tmux at 80x25.

For directories of 1,000 and 10,000 files made here, in one run, for both
programs: time from start to the first paint, bytes written to the terminal
for one Down (a move from one file entry to the next), and peak memory
(VmHWM). nnn is installed with apt-get when it is missing (as root).

    python3 bench/compare_nnn.py build/velk [--runs N]

Targets: start-up no slower than nnn, at most 60 bytes per Down, peak memory
within 1.5 times nnn's.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_pane import Server, ensure_peer, flat_tree, vm_hwm_kb, wait_quiet  # noqa: E402

pane = Server("velk-bench")


def measure(cmd, cwd, env, marker, quit_keys, work):
    """One run: start-up time (s), bytes of one Down, peak memory (KB)."""
    out = os.path.join(work, "pane.out")
    pane.start_held(cmd, cwd, env, out)
    t0 = pane.go()
    t1 = pane.wait_for(lambda s: marker in s, 20)
    pid = pane.pane_pid()
    wait_quiet(out)
    # The first Down leaves the directory header; the one measured moves
    # between two file entries.
    pane.keys("Down")
    before = wait_quiet(out)
    pane.keys("Down")
    after = wait_quiet(out)
    hwm = vm_hwm_kb(pid)
    pane.quit(quit_keys)
    return t1 - t0, after - before, hwm


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    nnn = ensure_peer("nnn")
    work = tempfile.mkdtemp(prefix="velk-bench-")
    results = []
    try:
        pane.keep()
        for count in (1000, 10000):
            # A macro file in the directory, so that velk starts without
            # its "not found" notice and paints at once (both programs list it).
            tree = flat_tree(os.path.join(work, "d%d" % count), count)
            home = os.path.join(work, "home")
            os.makedirs(home, exist_ok=True)
            progs = {
                "velk": ([velk, "C:\\"], {"VELK_DRIVES": "C=" + tree, "HOME": home},
                         "F00000", ["F10"]),
                "nnn": ([nnn], {"HOME": home, "NNN_OPTS": ""}, "f00000", ["q", "q"]),
            }
            for name, (cmd, env, marker, quit_keys) in progs.items():
                runs = [measure(cmd, tree, env, marker, quit_keys, work)
                        for _ in range(args.runs)]
                start = statistics.median(r[0] for r in runs)
                down = statistics.median(r[1] for r in runs)
                mem = max(r[2] for r in runs)
                results.append((count, name, start, down, mem))
                print("%6d files  %-5s start %7.1f ms  Down %5d bytes  peak %7d KB"
                      % (count, name, start * 1000, down, mem), flush=True)
    finally:
        pane.kill_server()
        shutil.rmtree(work, ignore_errors=True)

    ok = True
    for count in (1000, 10000):
        v = next(r for r in results if r[0] == count and r[1] == "velk")
        n = next(r for r in results if r[0] == count and r[1] == "nnn")
        checks = [
            ("start-up no slower than nnn", v[2] <= n[2] * 1.05 + 0.002),
            ("at most 60 bytes per Down", v[3] <= 60),
            ("peak memory within 1.5 x nnn", v[4] <= n[4] * 1.5),
        ]
        for text, good in checks:
            print("%6d files  %-32s %s" % (count, text, "ok" if good else "MISSED"))
            ok = ok and good
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
