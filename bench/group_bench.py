#!/usr/bin/env python3
"""Group erase and Group copy, measured in tmux at 80x25 against rm and cp.

    python3 bench/group_bench.py build/velk [--runs N]

In one run, over directories made here:

- 10,000 tagged files erased by Group E answered S at the first question
  (from S to the list painted without tags), side by side with `rm` of
  the same 10,000 files; target: within 3 times rm's time;
- 1,000 small tagged files copied by Group C into an empty directory
  (from Enter at the target prompt to the question "Remove all tags?"),
  side by side with `cp -p` of the same files; target: within 1.2 times
  cp's time.

`--only erase` or `--only copy` runs one of the two.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_pane import Server, Session, macro_file, median_ms, sh_quote  # noqa: E402

pane = Server("velk-group-bench")

ERASE_FILES = 10000
COPY_FILES = 1000


def small_files(d, count, prefix):
    os.makedirs(d, exist_ok=True)
    for i in range(count):
        with open(os.path.join(d, "%s%05d.txt" % (prefix, i)), "w") as f:
            f.write("z" * (i % 500 + 1))


def tag_all(s, count):
    """T on the header, then A: every file of the directory tagged."""
    s.timed(["t"], lambda t: "Tag files for this directory" in t)
    s.timed(["A", "Enter"], lambda t: "%d tagged" % count in t)


def group_erase(s, root):
    d = os.path.join(root, "era")
    small_files(d, ERASE_FILES, "e")
    s.start(["C:\\ERA"], "C=" + root, root, "E00000")
    tag_all(s, ERASE_FILES)
    s.timed(["g"], lambda t: "Group menu:" in t)
    s.timed(["e"], lambda t: "Erase:" in t)
    took = s.timed(["s"], lambda t: "Erase:" not in t and "tagged" not in t, timeout=300)
    left = len(os.listdir(d))
    s.stop()
    shutil.rmtree(d)
    if left != 0:
        raise RuntimeError("%d files left after the group erase" % left)
    return took


def rm_files(root):
    d = os.path.join(root, "rmd")
    small_files(d, ERASE_FILES, "e")
    t0 = time.monotonic()
    subprocess.run("rm -f %s/*" % sh_quote(d), shell=True, check=True)
    took = time.monotonic() - t0
    shutil.rmtree(d)
    return took


def group_copy(s, root):
    src = os.path.join(root, "src")
    dst = os.path.join(root, "dst")
    small_files(src, COPY_FILES, "c")
    os.makedirs(dst)
    s.start(["C:\\SRC"], "C=" + root, root, "C00000")
    tag_all(s, COPY_FILES)
    s.timed(["g"], lambda t: "Group menu:" in t)
    s.timed(["c"], lambda t: "Enter target drive/directory" in t)
    pane.type("C:\\DST")
    took = s.timed(["Enter"], lambda t: "Remove all tags?" in t, timeout=300)
    copied = len(os.listdir(dst))
    s.stop()
    shutil.rmtree(src)
    shutil.rmtree(dst)
    if copied != COPY_FILES:
        raise RuntimeError("%d of %d files copied" % (copied, COPY_FILES))
    return took


def cp_files(root):
    src = os.path.join(root, "cps")
    dst = os.path.join(root, "cpd")
    small_files(src, COPY_FILES, "c")
    os.makedirs(dst)
    t0 = time.monotonic()
    subprocess.run("cp -p %s/* %s/" % (sh_quote(src), sh_quote(dst)), shell=True, check=True)
    took = time.monotonic() - t0
    shutil.rmtree(src)
    shutil.rmtree(dst)
    return took


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--only", choices=("erase", "copy"), default=None)
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    work = tempfile.mkdtemp(prefix="velk-group-bench-")
    ok = True
    try:
        pane.keep()
        root = os.path.join(work, "c")
        os.makedirs(root)
        macro_file(root)
        s = Session(pane, velk, work)
        erases, rms, copies, cps = [], [], [], []
        for _ in range(args.runs):
            if args.only != "copy":
                erases.append(group_erase(s, root))
                rms.append(rm_files(root))
            if args.only != "erase":
                copies.append(group_copy(s, root))
                cps.append(cp_files(root))
        for what, mine, theirs, peer, limit in (
                ("Group erase of %d files" % ERASE_FILES, erases, rms, "rm", 3),
                ("Group copy of %d files" % COPY_FILES, copies, cps, "cp -p", 1.2)):
            if not mine:
                continue
            a, b = median_ms(mine), median_ms(theirs)
            good = a <= b * limit
            ok = ok and good
            print("%-28s %8.1f ms   %-5s %7.1f ms   %.2fx (target %gx): %s"
                  % (what, a, peer, b, a / b, limit, "ok" if good else "MISSED"))
    finally:
        pane.kill_server()
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
