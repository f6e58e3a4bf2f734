#!/usr/bin/env python3
"""End to end: a long copy shows how far it is after its name in the
message area, in tmux at 80x25. Every write of the program is slowed by the
host layer's fault plan, so the copy lasts seconds on any machine; the test
polls the screen for the figures and checks them and the copy's bytes.

Usage: python3 test_copy_progress.py path/to/velk
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from tmux_pane import check  # noqa: E402

SIZE = 24 << 20
FIGURE = re.compile(r"Copying Big\.bin  (\d+)%")


class Run:
    def __init__(self, velk, work):
        self.velk = velk
        self.c = os.path.join(work, "c")
        self.d = os.path.join(work, "d")
        self.s = tmux_pane.Pane(work, key_pause=0.12)

    def dump(self):
        return "\n".join(self.s.rows())

    def start(self, faults):
        command = tmux_pane.velk_command(self.velk, ["C:\\"], "C=%s,D=%s" % (self.c, self.d))
        self.s.start("env VELK_HOST_FAULTS=%s %s" % (faults, command), self.c)
        if self.s.wait_text("Macro file not found", 20) is None:
            check(False, "the program comes up", self.dump())
            return False
        self.s.keys("Space", "Down")
        rows = self.s.wait_for(lambda r: r[24].startswith(" Bkup Cpy"), 20)
        check(rows is not None, "cursor on the file", self.dump())
        return rows is not None

    def copy_to(self, target):
        self.s.keys("c")
        if self.s.wait_text("Enter target drive/directory", 20) is None:
            check(False, "Copy asks for the target", self.dump())
            return False
        self.s.keys("text:" + target, "Enter")
        return True


def slowed_copy(run):
    """Figures climb while the copy runs; "Copy done" ends it; the copy's
    bytes are the source's."""
    data = os.urandom(SIZE)
    src = os.path.join(run.c, "big.bin")
    with open(src, "wb") as f:
        f.write(data)
    if not run.start("write=delay:150") or not run.copy_to("D:"):
        return
    seen = []
    done = run.s.wait_for(lambda r: (seen.extend(int(m) for m in FIGURE.findall(r[1]))
                                     or "Copy done" in r[1]), 120)
    check(done is not None, "the copy ends with Copy done", run.dump())
    check(len(seen) > 0, "a figure follows the name while the copy runs", run.dump())
    check(all(0 <= p <= 99 for p in seen), "figures between 0% and 99%", str(seen))
    check(seen == sorted(seen), "figures never go back", str(seen))
    check(len(set(seen)) >= 2, "the figure moves on", str(seen))
    target = os.path.join(run.d, "big.bin")
    check(os.path.exists(target) and os.path.getsize(target) == SIZE, "the copy's size")
    if os.path.exists(target):
        with open(target, "rb") as f:
            check(f.read() == data, "the copy's bytes are the source's")
    check(sorted(os.listdir(run.d)) == ["big.bin"], "nothing else beside the copy",
          str(os.listdir(run.d)))


def main():
    velk = tmux_pane.program_argument(__doc__, tools=("tmux",))
    if velk is None:
        return 1
    scenarios = [("slowed", slowed_copy)]
    return tmux_pane.run_scenarios(scenarios, lambda work: Run(velk, work),
                                   "velk-progress-e2e-")


if __name__ == "__main__":
    sys.exit(main())
