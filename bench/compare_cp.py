#!/usr/bin/env python3
"""Side-by-side measurement of velk's Copy and cp in one run, on the same
1 GB file:

- within one drive (C: to C:, one host file system) and between two drives
  (C: to D:, D: on another file system: /dev/shm when it is there): the
  time from Enter at the target prompt until the complete copy has taken
  the target's name, against `cp` of the same file to the same kind of
  place; the time ratio velk / cp (targets: at most 1.0 within the drive,
  where both use the kernel's copy, and at most 1.1 between drives);
- Esc during the copy: the time from the key until the abort question is
  on the screen (target: within 100 ms);
- peak memory (VmHWM): at the list, after the copy of an 8 MB file to D:
  and after the 1 GB copies. The copy reads into the copy/view buffer, the free
  tail of the file table, whose pages count only once a copy uses them: the
  target is a peak no higher than the list's plus that buffer, and no
  growth at all from the 8 MB copy to the 1 GB ones (nothing grows with the
  file).

    python3 bench/compare_cp.py build/velk [--runs N] [--dir DIR] [--size MB] [--xfs]

With --xfs drive C: is a loop-mounted XFS image with reflinks made here
(as root, with mkfs.xfs): both programs copy by sharing blocks, which takes
milliseconds; without root, mkfs.xfs or a loop device the run says so and
ends without measuring.

The source is read once before the runs, so that both programs copy from
the page cache; every run copies onto a fresh name.
"""
import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_pane import Server, vm_hwm_kb  # noqa: E402

pane = Server("velk-bench-cp")
# The copy/view buffer: 4096 bytes and the free tail of a 20,000-entry file
# table of 40-byte records (tables/tables.h).
BUFFER_MAX_KB = (4096 + 20000 * 40) // 1024 + 1
# Pages of the copy's own code and of the DOS layer first run by a copy.
SLACK_KB = 64
PROMPT_FILE = "Bkup Cpy Eras Form Group Jump Mov Renam Scroll Tag View"
TARGET_PROMPT = "Enter target drive/directory"


def make_source(path, size):
    """size bytes that no file system can store as holes or share."""
    block = os.urandom(1 << 20)
    with open(path, "wb") as f:
        for i in range(size >> 20):
            f.write(block[i % 251:] + block[:i % 251])
    with open(path, "rb") as f:  # into the page cache
        while f.read(1 << 24):
            pass
    # Written back, so that no copy pays for the source's writing (a file
    # system that shares blocks writes them out before it shares them).
    os.sync()


def wait_file(path, size, timeout=300.0):
    """The moment path exists with its full size (the copy takes the name
    only when it is complete)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            if os.stat(path).st_size == size:
                return time.monotonic()
        except OSError:
            pass
        time.sleep(0.001)
    raise RuntimeError("no complete copy at " + path)


def velk_copy(target_text, target_host, size):
    """Seconds from Enter at the target prompt to the complete copy."""
    pane.keys("c")
    pane.wait_for(lambda s: TARGET_PROMPT in s)
    pane.type(target_text)
    t0 = time.monotonic()
    pane.keys("Enter")
    t1 = wait_file(target_host, size)
    pane.wait_for(lambda s: "Copy done" in s)
    return t1 - t0


def cp_copy(src, dst):
    t0 = time.monotonic()
    subprocess.run(["cp", src, dst], check=True)
    return time.monotonic() - t0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--dir", default=None, help="where drive C: is made (a disk)")
    ap.add_argument("--size", type=int, default=1024, help="file size in MB")
    ap.add_argument("--xfs", action="store_true", help="drive C: on a loop-mounted XFS image")
    a = ap.parse_args()
    velk = os.path.abspath(a.velk)
    size = a.size << 20
    mount = None
    if a.xfs:
        mount = mount_xfs(2 * size * (a.runs + 1) + (256 << 20))
        if mount is None:
            return 0
        a.dir = mount[1]
    try:
        return measure(a, velk, size, "XFS with reflinks" if a.xfs else None)
    finally:
        if mount:
            unmount_xfs(*mount)


def mount_xfs(size):
    """(image, mount point) of a fresh XFS with reflinks, or None (told why)."""
    if os.geteuid() != 0 or not shutil.which("mkfs.xfs") or not shutil.which("losetup"):
        print("XFS copy skipped: it needs root, mkfs.xfs (xfsprogs) and losetup")
        return None
    work = tempfile.mkdtemp(prefix="velk-bench-xfs-")
    image, point = os.path.join(work, "xfs.img"), os.path.join(work, "mnt")
    os.makedirs(point)
    with open(image, "wb") as f:
        f.truncate(size)
    made = subprocess.run(["mkfs.xfs", "-q", "-m", "reflink=1", image], capture_output=True)
    mounted = made.returncode == 0 and subprocess.run(
        ["mount", "-o", "loop", image, point], capture_output=True).returncode == 0
    if not mounted:
        print("XFS copy skipped: the image could not be made or mounted (no loop device?)")
        shutil.rmtree(work, ignore_errors=True)
        return None
    return image, point


def unmount_xfs(image, point):
    subprocess.run(["umount", point], capture_output=True)
    shutil.rmtree(os.path.dirname(image), ignore_errors=True)


def measure(a, velk, size, kind):
    root = tempfile.mkdtemp(prefix="velk-bench-cp-", dir=a.dir)
    other_base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    other = tempfile.mkdtemp(prefix="velk-bench-cp-d-", dir=other_base)
    try:
        c, d = os.path.join(root, "c"), other
        os.makedirs(os.path.join(c, "src"))
        src = os.path.join(c, "src", "big.dat")
        make_source(src, size)
        small = os.path.join(c, "src", "a.dat")  # listed first: under the cursor at the start
        make_source(small, 8 << 20)
        drives = "C=%s,D=%s" % (c, d)
        pane.start("env VELK_DRIVES=%s %s 'C:\\SRC'" % (shlex.quote(drives), shlex.quote(velk)),
                   os.path.join(c, "src"))
        pane.wait_for(lambda s: "Macro file not found" in s)
        pane.keys("Space", "Right")
        pane.wait_for(lambda s: PROMPT_FILE in s)
        pid = pane.child_pid()
        list_peak = vm_hwm_kb(pid)
        # To the other drive: a copy through the copy/view buffer (within a
        # drive the host's own copy uses no buffer of the program's).
        os.makedirs(os.path.join(d, "small"))
        velk_copy("D:\\SMALL", os.path.join(d, "small", "a.dat"), 8 << 20)
        small_peak = vm_hwm_kb(pid)
        pane.keys("Right")
        time.sleep(0.2)

        results = {}
        for place, velk_dir, host_dir in (("within C:", "C:\\R%d", os.path.join(c, "r%d")),
                                          ("C: to D:", "D:\\R%d", os.path.join(d, "r%d"))):
            vt, ct = [], []
            for run in range(a.runs):
                vdir = host_dir % (2 * run)
                cdir = host_dir % (2 * run + 1)
                os.makedirs(vdir)
                os.makedirs(cdir)
                vt.append(velk_copy(velk_dir % (2 * run), os.path.join(vdir, "big.dat"), size))
                ct.append(cp_copy(src, os.path.join(cdir, "big.dat")))
                shutil.rmtree(vdir)
                shutil.rmtree(cdir)
            results[place] = (statistics.median(vt), statistics.median(ct))
        copy_peak = vm_hwm_kb(pid)

        # Esc during a copy: the abort question, answered N, the copy goes on.
        os.makedirs(os.path.join(c, "esc"))
        pane.keys("c")
        pane.wait_for(lambda s: TARGET_PROMPT in s)
        pane.type("C:\\ESC/v")  # verify on: a longer copy to press Esc in
        pane.keys("Enter")
        pane.wait_for(lambda s: "Copying Big.dat" in s)
        time.sleep(0.2)
        t0 = time.monotonic()
        pane.keys("Escape")
        t1 = pane.wait_for(lambda s: "Abort copy?" in s, step=0.001)
        pane.keys("N")
        pane.wait_for(lambda s: "Copy done" in s, timeout=600)
        esc_ms = (t1 - t0) * 1000

        mb = size / (1 << 20)
        print("Copy of a %d MB file%s, median of %d alternated runs"
              % (mb, " on " + kind if kind else "", a.runs))
        for place, (v, cpt) in results.items():
            print("  %-10s velk %7.3f s (%6.0f MB/s)   cp %7.3f s (%6.0f MB/s)   velk/cp %.2fx"
                  % (place, v, mb / v, cpt, mb / cpt, v / cpt))
        print("  Esc to the abort question: %.1f ms (capture of the pane included)" % esc_ms)
        print("  peak memory: %d KB at the list, %d KB after an 8 MB copy, %d KB after the"
              " %d MB copies (the copy/view buffer: at most %d KB)"
              % (list_peak, small_peak, copy_peak, mb, BUFFER_MAX_KB))
        # Within the drive: at most cp's time (on XFS both share blocks; a few
        # milliseconds of the pane's capture are allowed there).
        within = results["within C:"]
        ok = (within[0] <= within[1] + (0.02 if kind else 0)
              and all(cpt / v >= 0.9 for v, cpt in results.values()) and esc_ms <= 100
              and copy_peak <= list_peak + BUFFER_MAX_KB + SLACK_KB
              and copy_peak <= small_peak + SLACK_KB)
        print("targets met" if ok else "TARGETS MISSED")
        return 0 if ok else 1
    finally:
        pane.kill_server()
        shutil.rmtree(root, ignore_errors=True)
        shutil.rmtree(other, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
