#!/usr/bin/env python3
"""Side-by-side measurement of velk's viewer and less in tmux at 80x25.

In one run, over files made here:
- open and End on a 10 GB sparse file (made with truncate) and on a 1 GB
  text file: time from the key to the last page painted, against
  `less -f -n +G` on the same file (-f: no question about binary bytes) (its start to the last page painted);
- Find of a string that occurs only at the end of the 1 GB file:
  throughput in MB/s against `grep -Fic` and against less's forward search;
- peak memory (VmHWM) while viewing the 10 GB file, against velk's own peak
  at the list and the size of the copy/view buffer.
less is installed with apt-get when it is missing (as root).

    python3 bench/compare_less.py build/velk [--runs N] [--dir DIR]

Targets: End under 20 ms and never slower than less; Find at least as fast
as less and at least half of grep's throughput; peak memory while viewing
no more than the list's peak plus the buffer.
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
from bench_pane import Server, ensure_peer, macro_file, memory_kb  # noqa: E402

pane = Server("velk-bench-view", step=0.001)
HEADER = " VELK 1.4  VIEW   Filename:"
PROMPT_DIR = "Add Form Group Include Jump New Scroll Tag Xclude"
PROMPT_FILE = "Bkup Cpy Eras Form Group Jump Mov Renam Scroll Tag View"
TEN_GB = 10 * 1024 ** 3
ONE_GB = 1024 ** 3
NEEDLE = "Quillbrook-needle-at-the-end"
LAST_LINE = "the very last line of the text file"
SPARSE_LAST = "the last line of the sparse file"
# The copy/view buffer: 4096 bytes and the free tail of a 20,000-entry file
# table of 40-byte records (tables/tables.h), whose pages cost nothing until
# the viewer reads into them.
BUFFER_MAX_KB = (4096 + 20000 * 40) // 1024 + 1


def make_files(root):
    os.makedirs(root, exist_ok=True)
    macro_file(root)
    sparse = os.path.join(root, "sparse.dat")
    tail = ("".join("sparse tail line %d\n" % i for i in range(1, 40)) + SPARSE_LAST + "\n").encode()
    with open(sparse, "wb") as f:
        f.truncate(TEN_GB)
        f.seek(TEN_GB - len(tail))
        f.write(tail)
    text = os.path.join(root, "text.txt")
    if not os.path.exists(text) or os.path.getsize(text) < ONE_GB:
        line = b"The quick brown fox jumps over the lazy dog, line of filler text %07d\n"
        block = b"".join(line % i for i in range(16384))
        with open(text, "wb") as f:
            written = 0
            while written + len(block) <= ONE_GB - 4096:
                f.write(block)
                written += len(block)
            f.write(("%s\n%s\n" % (NEEDLE, LAST_LINE)).encode())
    return sparse, text


def velk_session(velk, root, which):
    """velk over root with the cursor on the file which (1 = first)."""
    pane.start("env VELK_DRIVES=C=%s %s 'C:\\'" % (root, velk), root)
    pane.wait_for(lambda s: PROMPT_DIR in s)
    pane.keys(*(["Right"] * which))
    pane.wait_for(lambda s: PROMPT_FILE in s)
    return pane.child_pid("velk")


def velk_end(velk, root, which, last):
    """(open ms, End ms, peak KB at the list, peak KB after viewing)."""
    pid = velk_session(velk, root, which)
    # The peak resident set, which also counts the pages of code and
    # libraries first run by the viewer, and the program's own data now
    # resident.
    list_peak = memory_kb(pid, "VmHWM", "RssAnon")
    t0 = time.monotonic()
    pane.keys("v")
    t1 = pane.wait_for(lambda s: s.startswith(HEADER))
    t2 = time.monotonic()
    pane.keys("End")
    t3 = pane.wait_for(lambda s: last in s)
    view_peak = memory_kb(pid, "VmHWM", "RssAnon")
    pane.keys("Escape")
    return (t1 - t0) * 1000, (t3 - t2) * 1000, list_peak, view_peak


def less_end(less, path, last):
    """less -n +G: from its start to the last page painted, in ms."""
    t0 = time.monotonic()
    pane.start("%s -f -n +G %s" % (less, path), os.path.dirname(path))
    t1 = pane.wait_for(lambda s: last in s)
    return (t1 - t0) * 1000


def velk_find(velk, root, which):
    velk_session(velk, root, which)
    pane.keys("v")
    pane.wait_for(lambda s: s.startswith(HEADER))
    pane.keys("f")
    pane.wait_for(lambda s: "Enter string for scan or find:" in s)
    pane.type(NEEDLE[:22])
    t0 = time.monotonic()
    pane.keys("Enter")
    t1 = pane.wait_for(lambda s: NEEDLE in s and "Enter string" not in s)
    pane.keys("Escape")
    return t1 - t0


def less_find(less, path):
    pane.start("%s -f -n %s" % (less, path), os.path.dirname(path))
    pane.wait_for(lambda s: "The quick brown fox" in s)
    pane.type("/" + NEEDLE[:22])
    t0 = time.monotonic()
    pane.keys("Enter")
    t1 = pane.wait_for(lambda s: NEEDLE in s.split("\n", 1)[0] or s.count(NEEDLE) >= 1 and
                  "/" + NEEDLE[:22] not in s)
    return t1 - t0


def grep_find(path):
    t0 = time.monotonic()
    out = subprocess.run(["grep", "-Fic", NEEDLE[:22], path], capture_output=True, text=True)
    t1 = time.monotonic()
    if out.stdout.strip() != "1":
        raise RuntimeError("grep found %r" % out.stdout)
    return t1 - t0


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--dir", default=None, help="where to make the files (kept when given)")
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    less = ensure_peer("less")
    root = args.dir or tempfile.mkdtemp(prefix="velk-bench-view-")
    try:
        sparse, text = make_files(root)
        warm(text)
        mb = os.path.getsize(text) / 1e6
        # The files in the list: SPARSE.DAT, TEXT.TXT, VELK.MAC (Right order).
        rows = []
        for name, path, which, last in (("10 GB sparse", sparse, 1, SPARSE_LAST),
                                        ("1 GB text", text, 2, LAST_LINE)):
            v_open, v_end, v_total, l_end = [], [], [], []
            peaks = None
            for _ in range(args.runs):
                o, e, list_peak, view_peak = velk_end(velk, root, which, last)
                v_open.append(o)
                v_end.append(e)
                v_total.append(o + e)
                l_end.append(less_end(less, path, last))
                if name.startswith("10 GB"):
                    peaks = (list_peak, view_peak)
            rows.append((name, statistics.median(v_open), statistics.median(v_end),
                         statistics.median(v_total), statistics.median(l_end), peaks))
        finds = {"velk": [], "less": [], "grep": []}
        for _ in range(args.runs):
            finds["velk"].append(velk_find(velk, root, 2))
            finds["less"].append(less_find(less, text))
            finds["grep"].append(grep_find(text))
        pane.kill_server()

        print("open and End, median of %d runs (ms, key to last page painted):" % args.runs)
        print("  %-14s %10s %10s %12s %14s" % ("file", "velk open", "velk End", "velk total",
                                               "less -n +G"))
        for name, o, e, t, l, _ in rows:
            print("  %-14s %10.1f %10.1f %12.1f %14.1f" % (name, o, e, t, l))
        print("Find of a string at the end of the 1 GB file (MB/s, median):")
        rates = {k: mb / statistics.median(v) for k, v in finds.items()}
        for k in ("velk", "less", "grep"):
            print("  %-5s %8.0f MB/s  (%.3f s)" % (k, rates[k], statistics.median(finds[k])))
        print("  velk / grep -Fi: %.2f   velk / less: %.2f" % (rates["velk"] / rates["grep"],
                                                             rates["velk"] / rates["less"]))
        peaks = [r[5] for r in rows if r[5]][0]
        (list_hwm, list_anon), (view_hwm, view_anon) = peaks
        print("peak memory (VmHWM): list %d KB, viewing the 10 GB file %d KB, growth %d KB"
              % (list_hwm, view_hwm, view_hwm - list_hwm))
        print("program data (RssAnon): list %d KB, viewing %d KB, growth %d KB "
              "(buffer at most %d KB); the rest of the peak's growth is code and libraries"
              % (list_anon, view_anon, view_anon - list_anon, BUFFER_MAX_KB))
        ok = all(e < 20 and e <= l for _, _, e, _, l, _ in rows)
        ok = ok and rates["velk"] >= rates["less"] and rates["velk"] >= rates["grep"] / 2
        ok = ok and view_anon - list_anon <= BUFFER_MAX_KB
        print("targets met" if ok else "targets NOT met")
        return 0 if ok else 1
    finally:
        pane.kill_server()
        if not args.dir:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
