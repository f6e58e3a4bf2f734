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
from tmux_pane import check  # noqa: E402
from velk_run import run_scenarios  # noqa: E402

SIZE = 24 << 20
FIGURE = re.compile(r"Copying Big\.bin  (\d+)%")


def slowed_copy(run):
    """Figures climb while the copy runs; "Copy done" ends it; the copy's
    bytes are the source's."""
    data = os.urandom(SIZE)
    src = os.path.join(run.c, "big.bin")
    with open(src, "wb") as f:
        f.write(data)
    if not run.start_on_file(["C:\\"], key="Down", timeout=20, faults="write=delay:150"):
        return
    if not run.command("c", "D:", 20):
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
    return run_scenarios(__doc__, [("slowed", slowed_copy)], tools=("tmux",))


if __name__ == "__main__":
    sys.exit(main())
