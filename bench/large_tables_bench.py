#!/usr/bin/env python3
"""Reading whole trees with the large tables (VELK_TABLES=large), measured
in tmux at 80x25, per file, against the default tables and `find | wc`.

    python3 bench/large_tables_bench.py build/velk [--runs N]

In one run, over trees made here:

- the default tables: /i start-up (to the first paint) over 137
  directories holding 19,800 files, the largest tree they take whole;
- the large tables: /i start-up over 990 directories holding 198,000 files;
- `find DIR -type f | wc -l` over each tree, the floor for walking it.

Target: the large tables read no slower per file than the default ones
(within 10%).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_pane import Server, deep_tree, median_ms, sh_quote, wait_quiet  # noqa: E402

pane = Server("velk-large-bench")


def start_ms(velk, root, large, out):
    """Milliseconds from Enter to the first paint of `velk /i C:\\`."""
    env = {"VELK_TABLES": "large"} if large else {}
    env["VELK_DRIVES"] = "C=" + root
    pane.start_held([velk, "/i", "C:\\"], root, env, out)
    t0 = pane.go()
    t1 = pane.wait_for(lambda s: " Files " in s, 300)
    filled = "Tables filled" in pane.screen()
    wait_quiet(out)
    pane.quit(["F10"], pause=0, after=0.2)
    if filled:
        raise RuntimeError("the tables filled: the tree is too large for them")
    return (t1 - t0) * 1000


def find_ms(root):
    t0 = time.monotonic()
    n = subprocess.run("find %s -type f | wc -l" % sh_quote(root), shell=True,
                       capture_output=True, text=True).stdout.strip()
    return (time.monotonic() - t0) * 1000, int(n)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    work = tempfile.mkdtemp(prefix="velk-large-bench-")
    try:
        pane.keep()
        small = os.path.join(work, "small")
        deep_tree(small, 137, 19800)
        big = os.path.join(work, "big")
        deep_tree(big, 990, 198000)
        out = os.path.join(work, "pane.out")
        rows = []
        for name, root, large in (("default tables", small, False),
                                  ("large tables", big, True)):
            velk_runs, find_runs = [], []
            for _ in range(args.runs):
                f, files = find_ms(root)
                find_runs.append(f / 1000)
                velk_runs.append(start_ms(velk, root, large, out) / 1000)
            v, f = median_ms(velk_runs), median_ms(find_runs)
            rows.append((name, files, v, f))
            print("%-15s %6d files  /i start-up %8.1f ms (%6.2f us a file)   find|wc %7.1f ms "
                  "(%5.2f us a file, %.1fx)" % (name, files, v, v * 1000 / files, f,
                                               f * 1000 / files, v / f))
        per_default = rows[0][2] / rows[0][1]
        per_large = rows[1][2] / rows[1][1]
        good = per_large <= per_default * 1.10
        print("large tables per file against default: %.2fx  %s"
              % (per_large / per_default, "ok" if good else "MISSED"))
        return 0 if good else 1
    finally:
        pane.kill_server()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
