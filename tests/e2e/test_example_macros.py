#!/usr/bin/env python3
"""The example macro file installed for users (docs/VELK.MAC), in a real
terminal (tmux, 80x25): velk started beside it finds it (no "Macro file not
found" popup), F2 shows it in the viewer, and its numbered line 1 (/i)
reads the subdirectories at start-up.

Usage: python3 test_example_macros.py path/to/velk
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from tmux_pane import check  # noqa: E402

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                       "VELK.MAC")


def first_line():
    with open(EXAMPLE) as f:
        return f.readline().rstrip("\n")


def found_and_shown(velk, work, drive):
    s = tmux_pane.start_velk(velk, work, drive, [])
    try:
        rows = s.wait_text("Enjoy")
        check(rows is not None, "the welcome popup", s.screen())
        check(not any("Macro file not found" in r for r in rows or []),
              "no 'Macro file not found' popup", s.screen())
        s.keys("Enter", "F2")
        rows = s.wait_text("VIEW   Filename:")
        check(rows is not None, "F2 opens the viewer", s.screen())
        if rows:
            check(rows[0][28:].startswith("C:\\VELK.MAC"), "the viewer shows C:\\VELK.MAC",
                  rows[0])
            check(rows[1].rstrip() == first_line(), "the file's first line on row 1",
                  "%r\n%r" % (rows[1], first_line()))
        s.keys("Escape", "F10")
        code = s.exit_code()
        check(code == 0, "F10 ends with exit code 0", "code %r" % code)
    finally:
        s.close()


def numbered_line(velk, work, drive):
    os.makedirs(os.path.join(drive, "sub", "deeper"))
    with open(os.path.join(drive, "sub", "deeper", "note.txt"), "w") as f:
        f.write("x\n")
    s = tmux_pane.start_velk(velk, work, drive, ["1"])
    try:
        rows = s.wait_text("C:\\SUB\\DEEPER")
        check(rows is not None, "velk 1 (/i) reads C:\\SUB\\DEEPER at start-up", s.screen())
        check(rows is not None and any("Note" in r for r in rows),
              "its file Note.txt is listed", s.screen())
        check(not any("Term unknown" in r or "Unknown terms" in r for r in rows or []),
              "no unknown term", s.screen())
        s.keys("F10")
        s.exit_code()
    finally:
        s.close()


def main():
    velk, work, drive = tmux_pane.script_start(__doc__)
    try:
        shutil.copy(EXAMPLE, os.path.join(drive, "VELK.MAC"))
        found_and_shown(velk, work, drive)
        numbered_line(velk, work, drive)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return tmux_pane.verdict()


if __name__ == "__main__":
    sys.exit(main())
