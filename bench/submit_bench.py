#!/usr/bin/env python3
"""A command run from the submit line, measured in tmux at 80x25.

    python3 bench/submit_bench.py build/velk [--runs N] [--stand-in | --comspec DOSPATH]

Over a directory of 10,000 files, in one run: the program's own start-up on
it (to the first paint), and REM typed on the submit line and run with
Enter (from the Enter key to the list painted again after the directory is
read again). Target: the run with its re-read no slower than the start-up.

The command is run by the program's own interpreter (command.com beside
it, COMSPEC unset), unless --comspec names another by its DOS path or
--stand-in asks for a shell script that does nothing (on a drive D: of its
own), which leaves out the interpreter's own start-up.
"""
import argparse
import os
import shutil
import stat
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_pane import Server, Session, flat_tree, median_ms  # noqa: E402

pane = Server("velk-submit-bench")


class CommandSession(Session):
    """A session whose program sees COMSPEC, or none when it is None."""

    def __init__(self, server, velk, work, comspec):
        super().__init__(server, velk, work)
        self.comspec = comspec

    def start(self, args, drives, cwd, marker):
        # The base class runs the program behind env with the drive map;
        # a second env in front of it adds COMSPEC.
        velk = self.velk
        self.velk = shutil.which("env")
        try:
            setting = ["-u", "COMSPEC"] if self.comspec is None else ["COMSPEC=" + self.comspec]
            return super().start(setting + [velk] + list(args), drives, cwd, marker)
        finally:
            self.velk = velk


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velk")
    ap.add_argument("--runs", type=int, default=5)
    how = ap.add_mutually_exclusive_group()
    how.add_argument("--comspec", default=None)
    how.add_argument("--stand-in", action="store_true")
    args = ap.parse_args()
    comspec = "D:\\REM.SH" if args.stand_in else args.comspec
    velk = os.path.abspath(args.velk)
    work = tempfile.mkdtemp(prefix="velk-submit-bench-")
    ok = True
    try:
        pane.keep()
        flat = os.path.join(work, "flat")
        flat_tree(flat, 10000)
        tools = os.path.join(work, "tools")
        os.makedirs(tools)
        stand_in = os.path.join(tools, "rem.sh")
        with open(stand_in, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(stand_in, stat.S_IRWXU)
        drives = "C=%s,D=%s" % (flat, tools)
        s = CommandSession(pane, velk, work, comspec)

        starts, runs = [], []
        for _ in range(args.runs):
            starts.append(s.start(["C:\\"], drives, flat, "F00000"))
            # Esc alone (a key straight after it would make an Alt key).
            pane.keys("Escape")
            time.sleep(0.2)
            s.timed(["REM"], lambda t: t.split("\n")[1].startswith("C:\\>REM"))
            runs.append(s.timed(["Enter"], lambda t: "F00000" in t
                                and not t.split("\n")[1].startswith("C:\\>REM")
                                and "ERRORLEVEL" not in t and "failed" not in t))
            screen = pane.screen()
            if "ERRORLEVEL" in screen or "Call of program failed" in screen:
                print("the command did not run cleanly:\n" + screen)
                ok = False
            s.stop()
        start_ms, run_ms = median_ms(starts), median_ms(runs)
        print("interpreter: %s" % (comspec or "the program's own (COMSPEC unset)"))
        print("10000 files  start-up %7.1f ms  REM from the submit line %7.1f ms (%.2fx)"
              % (start_ms, run_ms, run_ms / start_ms))
        good = run_ms <= start_ms * 1.05 + 2
        ok = ok and good
        print("10000 files  REM and re-read no slower than start-up: %s"
              % ("ok" if good else "MISSED"))
    finally:
        pane.kill_server()
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
