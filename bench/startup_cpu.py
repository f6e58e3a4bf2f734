#!/usr/bin/env python3
"""Start-up CPU of velk against nnn, in one run, in tmux at 80x25.

For directories of 1,000, 10,000 and 100,000 files made here, each program
is started in a fresh pane under a small wrapper that takes its CPU time
(user and system, from wait4) when it ends; it is ended as soon as its
first screen is up (velk: F10, nnn: q), so the time is what the start-up
and the end cost. Pairs alternate; the medians and their ratio are
printed. nnn is installed with apt-get when it is missing (as root).
Time to the first screen is measured by bench/compare_nnn.py.

    python3 bench/startup_cpu.py build/velk [--runs N] [--sizes 1000,10000,100000]

Target: velk's CPU at most nnn's at every size.
"""
import argparse
import os
import shlex
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_pane import Server, ensure_peer, macro_file  # noqa: E402

pane = Server("velk-bench-cpu")
# Runs the shell text argv[1]; when it ends, writes its CPU milliseconds
# (user and system) to argv[2].
WRAPPER = """import os, sys
pid = os.fork()
if pid == 0:
    os.execvp("sh", ["sh", "-c", sys.argv[1]])
_, _, use = os.wait4(pid, 0)
with open(sys.argv[2] + ".new", "w") as f:
    f.write("%f" % ((use.ru_utime + use.ru_stime) * 1000))
os.rename(sys.argv[2] + ".new", sys.argv[2])
"""


def wait(test, timeout=120.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if test():
            return True
        time.sleep(0.005)
    return False


def cpu_ms(command, cwd, ready, quit_keys, out):
    """CPU of command, started in a pane and ended once ready(screen)."""
    if os.path.exists(out):
        os.remove(out)
    wrapped = "python3 -c %s %s %s" % (shlex.quote(WRAPPER), shlex.quote(command),
                                       shlex.quote(out))
    pane.start(wrapped, cwd)
    try:
        if not wait(lambda: ready(pane.screen())):
            raise RuntimeError("no first screen:\n" + pane.screen())
        for k in quit_keys:
            pane.keys(k)
            if wait(lambda: os.path.exists(out), 5):
                break
        if not wait(lambda: os.path.exists(out), 30):
            raise RuntimeError("the program did not end:\n" + pane.screen())
        with open(out) as f:
            return float(f.read())
    finally:
        pane.kill_server()


def make_dir(root, count):
    d = os.path.join(root, "d%d" % count)
    os.makedirs(d)
    macro_file(d)
    for i in range(count):
        with open(os.path.join(d, "file%06d.txt" % i), "w") as f:
            f.write("x")
    return d


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--sizes", default="1000,10000,100000")
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    nnn = ensure_peer("nnn")
    root = tempfile.mkdtemp(prefix="velk-bench-cpu-")
    out = os.path.join(root, "cpu")
    ok = True
    try:
        print("Start-up CPU (user+sys) to the first screen and out, median of %d "
              "alternated pairs:" % args.runs)
        for count in (int(n) for n in args.sizes.split(",")):
            d = make_dir(root, count)
            mine, theirs = [], []
            for _ in range(args.runs):
                # velk's prompt line, or a popup over the list (the tables full).
                mine.append(cpu_ms("env VELK_DRIVES=C=%s %s 'C:\\'" % (shlex.quote(d), velk), d,
                                   lambda s: "F10" in s or "Press any key" in s,
                                   ["F10", "Space", "F10"], out))
                theirs.append(cpu_ms("%s -d" % shlex.quote(nnn), d,
                                     lambda s: "file0000" in s, ["q"], out))
            a, b = statistics.median(mine), statistics.median(theirs)
            good = a <= b
            ok = ok and good
            print("  %7d files   velk %7.2f ms   nnn %7.2f ms   %.2fx: %s"
                  % (count, a, b, a / b, "ok" if good else "MISSED"))
            shutil.rmtree(d)
        print("targets met" if ok else "targets NOT met")
        return 0 if ok else 1
    finally:
        pane.kill_server()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
