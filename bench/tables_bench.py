#!/usr/bin/env python3
"""Re-reading and the directory tree, measured in tmux at 80x25.

    python3 bench/tables_bench.py build/velk [--runs N]

In one run, over trees made here:

- a directory of 10,000 files: the program's own start-up on it (to the
  first paint), F8 (to the repainted list) and Add on its header (to
  "Add completed"); target: F8 and Add no slower than the start-up;
- a tree of 137 directories holding 19,800 files (the largest tree that the
  tables take whole: reading adds 137 directory records, and the file table
  holds 20,000 records with the subdirectory entries and one zero record):
  Include on the root (to "Include completed") and start-up with /i (to the
  first paint), side by side with `find DIR -type f | wc -l`, the floor for
  walking it;
- the tree of that table in Jump: bytes sent to the terminal per PgDn.

F8 is followed by F7, whose directory index shows once F8 is done; F7 alone
is measured too, so that its share can be told apart.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_pane import Server, Session, deep_tree, flat_tree, median_ms, sh_quote  # noqa: E402

pane = Server("velk-tables-bench")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    work = tempfile.mkdtemp(prefix="velk-tables-bench-")
    ok = True
    try:
        pane.keep()
        flat = os.path.join(work, "flat")
        flat_tree(flat, 10000)
        deep = os.path.join(work, "deep")
        deep_tree(deep, 137, 19800)
        s = Session(pane, velk, work)

        starts, f8s, f7s, adds = [], [], [], []
        for _ in range(args.runs):
            starts.append(s.start(["C:\\"], "C=" + flat, flat, "F00000"))
            f7s.append(s.timed(["F7"], lambda t: " <1> " in t))
            s.timed(["F7"], lambda t: " <1> " not in t)
            f8s.append(s.timed(["F8", "F7"], lambda t: " <1> " in t))
            s.timed(["F7"], lambda t: " <1> " not in t)
            adds.append(s.timed(["a"], lambda t: "Add completed" in t))
            s.stop()
        start_ms, f8_ms, f7_ms, add_ms = map(median_ms, (starts, f8s, f7s, adds))
        print("10000 files  start-up %7.1f ms  F8(+F7) %7.1f ms  F7 %5.1f ms  Add %7.1f ms"
              % (start_ms, f8_ms, f7_ms, add_ms))
        for what, ms in (("F8", f8_ms - f7_ms), ("Add", add_ms)):
            good = ms <= start_ms * 1.05 + 2
            ok = ok and good
            print("10000 files  %-3s no slower than start-up: %s" % (what, "ok" if good else "MISSED"))

        finds, includes, slash_i = [], [], []
        for _ in range(args.runs):
            t0 = time.monotonic()
            n = subprocess.run("find %s -type f | wc -l" % sh_quote(deep), shell=True,
                               capture_output=True, text=True).stdout.strip()
            finds.append(time.monotonic() - t0)
            s.start(["C:\\"], "C=" + deep, deep, " Files ")
            includes.append(s.timed(["i"], lambda t: "Include completed" in t))
            s.stop()
            slash_i.append(s.start(["/i", "C:\\"], "C=" + deep, deep, " Files "))
            s.stop()
        find_ms, inc_ms, si_ms = map(median_ms, (finds, includes, slash_i))
        print("137 dirs, %s files  find|wc %6.1f ms  Include %7.1f ms (%.1fx)  /i start-up "
              "%7.1f ms (%.1fx)" % (n, find_ms, inc_ms, inc_ms / find_ms, si_ms, si_ms / find_ms))

        s.start(["/i", "C:\\"], "C=" + deep, deep, " Files ")
        s.timed(["j"], lambda t: "Enter directory #:" in t)
        pages = []
        for _ in range(5):
            pages.append(s.bytes_for("PageDown"))
        s.stop()
        print("tree of 137 directories  bytes per PgDn: %s (median %d)"
              % (" ".join(str(b) for b in pages), statistics.median(pages)))
    finally:
        pane.kill_server()
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
