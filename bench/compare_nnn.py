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
import subprocess
import sys
import tempfile
import time

SOCKET = "velk-bench-%d" % os.getpid()


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCKET, *args], check=check,
                          capture_output=True, text=True).stdout


def ensure_nnn():
    if shutil.which("nnn"):
        return shutil.which("nnn")
    if os.geteuid() != 0:
        sys.exit("nnn is not installed: apt-get install -y nnn")
    subprocess.run(["apt-get", "update", "-qq"], check=True)
    subprocess.run(["apt-get", "install", "-y", "-qq", "nnn"], check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    return shutil.which("nnn")


def make_tree(root, count):
    os.makedirs(root, exist_ok=True)
    # A macro file in the directory, so that velk starts without its
    # "not found" notice and paints at once (both programs list it).
    with open(os.path.join(root, "velk.mac"), "w") as f:
        f.write("; no macros\n")
    for i in range(count):
        with open(os.path.join(root, "f%05d.txt" % i), "w") as f:
            f.write("x" * (i % 300))
    return root


def pane_pid():
    return int(tmux("display-message", "-p", "-t", "b", "#{pane_pid}").strip())


def vm_hwm_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


def wait_for(marker, timeout=20.0):
    """Polls the pane until marker is on it; returns the time it appeared."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        screen = tmux("capture-pane", "-p", "-t", "b")
        if marker in screen:
            return time.monotonic()
        time.sleep(0.002)
    raise RuntimeError("marker %r never appeared" % marker)


def wait_quiet(path, quiet=0.4, timeout=10.0):
    """Waits until the captured output has not grown for `quiet` seconds."""
    end = time.monotonic() + timeout
    last, since = -1, time.monotonic()
    while time.monotonic() < end:
        size = os.path.getsize(path)
        if size != last:
            last, since = size, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return size
        time.sleep(0.02)
    return os.path.getsize(path)


def measure(cmd, cwd, env, marker, quit_keys, work):
    """One run: start-up time (s), bytes of one Down, peak memory (KB)."""
    out = os.path.join(work, "pane.out")
    if os.path.exists(out):
        os.remove(out)
    # The pane waits for a line before it starts the program, so that the
    # output capture is in place and the clock starts at the real start.
    script = "read go; cd %s && exec env %s %s" % (
        sh_quote(cwd), " ".join("%s=%s" % (k, sh_quote(v)) for k, v in env.items()),
        " ".join(sh_quote(c) for c in cmd))
    tmux("new-session", "-d", "-s", "b", "-x", "80", "-y", "25", "sh", "-c", script)
    tmux("pipe-pane", "-o", "-t", "b", "cat >> %s" % sh_quote(out))
    time.sleep(0.2)
    t0 = time.monotonic()
    tmux("send-keys", "-t", "b", "Enter")
    t1 = wait_for(marker)
    pid = pane_pid()
    wait_quiet(out)
    # The first Down leaves the directory header; the one measured moves
    # between two file entries.
    tmux("send-keys", "-t", "b", "Down")
    before = wait_quiet(out)
    tmux("send-keys", "-t", "b", "Down")
    after = wait_quiet(out)
    hwm = vm_hwm_kb(pid)
    for k in quit_keys:
        tmux("send-keys", "-t", "b", k, check=False)
        time.sleep(0.1)
    time.sleep(0.3)
    tmux("kill-session", "-t", "b", check=False)
    return t1 - t0, after - before, hwm


def sh_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    velk = os.path.abspath(args.velk)
    nnn = ensure_nnn()
    work = tempfile.mkdtemp(prefix="velk-bench-")
    results = []
    try:
        tmux("new-session", "-d", "-s", "keep", "-x", "80", "-y", "25", "sleep 100000")
        for count in (1000, 10000):
            tree = make_tree(os.path.join(work, "d%d" % count), count)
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
        tmux("kill-server", check=False)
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
