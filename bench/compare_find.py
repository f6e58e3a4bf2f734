#!/usr/bin/env python3
"""Find in velk's viewer against `grep -Fic`, in one run, on one 1 GB file.

The file holds 80-byte lines "The quick brown fox jumps over the lazy dog;
filler text for viewing %010d" numbered from 100000 on, so that digits
are the commonest bytes of the strings below, and near its end one line
"... for viewing 0000099999", one "QUILLNEEDLE-AT-THE-END" and one "@".
Each string is looked for with F (from Enter at the prompt until the match
is on the screen, or "No matches for:" when there is none) and with
`grep -Fic` over the same file, in alternated pairs; the medians and their
ratio are printed.

    python3 bench/compare_find.py build/velk [--runs N] [--dir DIR]

Target: velk's time at most grep's (ratio <= 1.0) for every string.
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
from bench_pane import macro_file  # noqa: E402
from compare_less import HEADER, pane, velk_session, warm  # noqa: E402

ONE_GB = 1024 ** 3
LINE = b"The quick brown fox jumps over the lazy dog; filler text for viewing %010d\n"
LAST_LINE = "the very last line of the text file"
# (string typed at the prompt, what the screen shows when it is found or
# None when the file does not hold it, grep's count)
STRINGS = (
    ("for viewing 0000099999", "for viewing 0000099999", "1"),
    ("QUILLNEEDLE-AT-THE-END", "QUILLNEEDLE-AT-THE-END", "1"),
    ("quick brown fox jumpz", None, "0"),
    ("@", "@ a line of one sign", "1"),
)


def make_file(root):
    os.makedirs(root, exist_ok=True)
    macro_file(root)
    path = os.path.join(root, "find.txt")
    if os.path.exists(path) and os.path.getsize(path) >= ONE_GB - 8192:
        return path
    tail = b"".join(LINE % n for n in (99999,)) + \
        b"QUILLNEEDLE-AT-THE-END\n@ a line of one sign\n" + LAST_LINE.encode() + b"\n"
    with open(path, "wb") as f:
        n = 100000
        written = 0
        while written + 16384 * len(LINE) + len(tail) <= ONE_GB:
            block = b"".join(LINE % i for i in range(n, n + 16384))
            f.write(block)
            written += len(block)
            n += 16384
        f.write(tail)
    return path


def velk_find(velk, root, text, shown):
    """Seconds from Enter at the prompt to the match (or the popup)."""
    velk_session(velk, root, 1)
    pane.keys("v")
    pane.wait_for(lambda s: s.startswith(HEADER))
    pane.keys("f")
    pane.wait_for(lambda s: "Enter string for scan or find:" in s)
    pane.type(text)
    # Every key typed is on the screen before Enter: the time is the search's.
    pane.wait_for(lambda s: text.upper() in s.upper())
    t0 = time.monotonic()
    pane.keys("Enter")
    if shown:
        t1 = pane.wait_for(lambda s: shown in s and "Enter string" not in s)
    else:
        t1 = pane.wait_for(lambda s: "No matches for:" in s)
    pane.keys("Escape")
    return t1 - t0


def grep_find(path, text, count):
    t0 = time.monotonic()
    out = subprocess.run(["grep", "-Fic", text, path], capture_output=True, text=True)
    t1 = time.monotonic()
    if out.stdout.strip() != count:
        raise RuntimeError("grep counted %r for %r" % (out.stdout, text))
    return t1 - t0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--dir", default=None, help="where to make the file (kept when given)")
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    root = args.dir or tempfile.mkdtemp(prefix="velk-bench-find-")
    ok = True
    try:
        path = make_file(root)
        warm(path)
        print("Find on a 1 GB file of 80-byte lines, median of %d alternated pairs:" % args.runs)
        for text, shown, count in STRINGS:
            mine, theirs = [], []
            for _ in range(args.runs):
                mine.append(velk_find(velk, root, text, shown))
                theirs.append(grep_find(path, text, count))
            a, b = statistics.median(mine) * 1000, statistics.median(theirs) * 1000
            good = a <= b
            ok = ok and good
            print("  %-24s velk %7.1f ms   grep -Fic %7.1f ms   %.2fx: %s"
                  % ("'%s'" % text, a, b, a / b, "ok" if good else "MISSED"))
        print("targets met" if ok else "targets NOT met")
        return 0 if ok else 1
    finally:
        pane.kill_server()
        if not args.dir:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
