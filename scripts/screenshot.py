#!/usr/bin/env python3
"""Makes the README's picture: velk in tmux at 80x25 over a small tree made
here, with the clock fixed and three files tagged, rendered as a PNG.

Usage: python3 scripts/screenshot.py path/to/velk docs/screen.png [shot]

shot is the tool that renders a tmux pane as a PNG (Debian's python3-pil
and fonts-dejavu-core); by default ../shared/tools/shot beside the
project.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
import tmux_pane  # noqa: E402

CLOCK = "2026-03-04 10:06:07"
STAMP = time.mktime((2026, 3, 2, 9, 30, 0, 0, 0, -1))

TREE = {
    "docs/letters/smith.txt": 2140, "docs/letters/jones.txt": 910,
    "docs/letters/bank.txt": 4420, "docs/letters/invite.doc": 18944,
    "docs/reports/q1.txt": 12011, "docs/reports/q2.txt": 13529,
    "docs/reports/summary.csv": 1890, "docs/readme.txt": 733,
    "docs/budget.xls": 40960, "docs/notes.txt": 5120,
    "docs/todo.txt": 321, "docs/velk.mac": 0,
    "src/main.c": 8192, "src/util.c": 3300, "src/util.h": 640,
    "src/makefile": 512,
}


def make_tree(root):
    for rel, size in TREE.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"x" * size)
        os.utime(path, (STAMP, STAMP))
    shutil.copy(os.path.join(here, "..", "docs", "VELK.MAC"), os.path.join(root, "docs", "velk.mac"))


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    velk = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2])
    shot = sys.argv[3] if len(sys.argv) == 4 else os.path.join(here, "..", "..", "shared", "tools", "shot")
    work = tempfile.mkdtemp(prefix="velk-shot-")
    try:
        drive = os.path.join(work, "c")
        make_tree(drive)
        pane = tmux_pane.Pane(work)
        command = tmux_pane.velk_command(velk, ["c:\\", "/i"], "C:WORK=" + drive, clock=CLOCK)
        pane.start(command, os.path.join(drive, "docs"))
        if not pane.wait_text("Quillbrook 1.4"):
            print("velk did not start")
            return 1
        # Down to the first file of C:\DOCS\LETTERS (past \DOCS, the
        # header of C:\DOCS, Budget.xls, \LETTERS and its header), then T
        # on Bank.txt, Jones.txt and Smith.txt; the cursor stays on Smith.txt.
        pane.keys(*["Down"] * 6)
        pane.keys("t", "Right", "Right", "t", "Right", "t")
        if not pane.wait_text("3 tagged,"):
            print("the three files were not tagged")
            pane.close()
            return 1
        time.sleep(0.5)
        r = subprocess.run([shot, "-L", pane.socket, "-t", "velk", out])
        pane.close()
        return r.returncode
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
