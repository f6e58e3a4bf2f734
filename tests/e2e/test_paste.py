#!/usr/bin/env python3
"""End to end: 500 F7 presses pasted into velk in tmux at 80x25, with the
shortest ESCDELAY. The paste is longer than one read of the terminal, so
reads end inside the sequences; every F7 must still arrive whole: the
directory index ends as it began and no piece of a sequence lands on the
submit line.

Usage: python3 test_paste.py path/to/velk
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from tmux_pane import check  # noqa: E402

CLOCK = "2026-03-04 05:06:07"
F7 = b"\x1b[18~"


def steady(rows):
    """The screen without the title's running clock."""
    return [rows[0][:70]] + rows[1:]


def main():
    velk = tmux_pane.program_argument(__doc__)
    if velk is None:
        return 2
    tmp = tempfile.mkdtemp(prefix="velk-paste-e2e-")
    drive = os.path.join(tmp, "c")
    os.makedirs(os.path.join(drive, "sub"))
    for name in ("alpha.txt", "beta.txt"):
        open(os.path.join(drive, name), "w").close()
    with open(os.path.join(drive, "VELK.MAC"), "w") as f:
        f.write("; no macros\n")
    paste = os.path.join(tmp, "paste.bin")
    with open(paste, "wb") as f:
        f.write(F7 * 500)
    s = tmux_pane.Pane(tmp)
    try:
        s.start("ESCDELAY=0 " + tmux_pane.velk_command(velk, ["/i", "C:\\"], "C=" + drive, CLOCK),
                drive)
        rows = s.wait_text("Alpha")
        check(rows is not None, "the list is painted", s.screen())
        if rows is None:
            return tmux_pane.verdict()
        plain = steady(rows)
        s.keys("F7")
        rows = s.wait_for(lambda rows: rows[3].startswith(" <1>"))
        check(rows is not None, "F7 shows the directory index", s.screen())
        s.keys("F7")
        check(s.wait_for(lambda rows: steady(rows) == plain) is not None,
              "a second F7 hides the index", s.screen())
        # Left puts the highlight on the submit line, where letters are
        # typed: the mark that every key before them has been handled.
        s.keys("Left", "text:zz")
        rows = s.wait_for(lambda rows: rows[1].startswith("C:\\>zz") and "<CR>-Submit" in rows[24])
        check(rows is not None, "zz typed on the submit line", s.screen())
        if rows is None:
            return tmux_pane.verdict()
        typed = steady(rows)
        s.keys("BSpace", "BSpace")
        check(s.wait_for(lambda rows: rows[1].rstrip() == "C:\\>") is not None,
              "zz rubbed out again", s.screen())

        s.tmux("load-buffer", paste)
        s.tmux("paste-buffer", "-d", "-t", "velk")
        s.keys("Left", "text:zz")
        after = s.wait_for(lambda rows: rows[1].rstrip().endswith("zz"), timeout=20.0)
        check(after is not None, "the paste and the keys after it are handled", s.screen())
        check(after is not None and steady(after) == typed,
              "500 pasted F7: the index as before, only the letters typed after them on the "
              "submit line", "\n".join(after or []))
    finally:
        s.close()
        shutil.rmtree(tmp, ignore_errors=True)
    return tmux_pane.verdict()


if __name__ == "__main__":
    sys.exit(main())
