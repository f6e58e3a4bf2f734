#!/usr/bin/env python3
"""End to end: directories whose paths are near the longest a table holds,
named on the command line and shown in the list, in tmux at 80x25.

Usage: python3 test_long_paths.py path/to/velk
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from tmux_pane import check  # noqa: E402


def deep_directory(drive, length):
    """Makes a directory under drive whose DOS path is length characters:
    names of up to eight letters, one letter per level. Gives the DOS path
    and the host path."""
    dos, host = "C:", drive
    letter = ord("A")
    while len(dos) < length:
        room = length - len(dos) - 1
        if room > 8:
            # Eight letters when they fit, seven when eight would leave
            # only a backslash for the next level.
            room = 7 if room == 9 else 8
        dos += "\\" + chr(letter) * room
        host = os.path.join(host, chr(letter).lower() * room)
        letter += 1
    os.makedirs(host)
    return dos, host


start = tmux_pane.start_velk


def header_row(rows, path):
    """The index of the row that shows the header of path, or None."""
    for i, r in enumerate(rows):
        if r.startswith(" " + path + " "):
            return i
    return None


def long_directory_term(velk, work, drive):
    path, host = deep_directory(drive, 70)
    for name in ("one.txt", "two.txt"):
        open(os.path.join(host, name), "w").close()
    s = start(velk, work, drive, [path.lower()])
    try:
        rows = s.wait_for(lambda rows: header_row(rows, path) is not None)
        check(rows is not None, "the 70-character directory is listed under its header",
              s.screen())
        screen = s.screen()
        check("Term unknown" not in screen and "Unknown terms" not in screen,
              "the 70-character term is taken", screen)
        check("ONE     .TXT" in screen.upper() and "TWO     .TXT" in screen.upper(),
              "its files are listed", screen)
        s.keys("F10")
        code = s.exit_code()
        check(code == 0, "F10 ends with exit code 0", "code %r" % code)
    finally:
        s.close()


def highlight_keeps_long_header(velk, work, drive):
    """A header path of 63 characters reads the same with the highlight on
    it, after the cursor leaves it and once it is back."""
    path, host = deep_directory(drive, 63)
    open(os.path.join(host, "file.txt"), "w").close()
    s = start(velk, work, drive, [path])
    try:
        rows = s.wait_for(lambda rows: header_row(rows, path) is not None)
        check(rows is not None, "the 63-character path is shown whole under the highlight",
              s.screen())
        if rows is None:
            return
        at = header_row(rows, path)
        lit = rows[at]
        cells = s.attrs()[at]
        check(all(cells[c] == cells[1] for c in range(1, 64 + 4)) and cells[1] != cells[0],
              "the highlight covers the whole path and four blanks", repr(cells[:70]))
        s.keys("Down")
        rows = s.wait_for(lambda rows: s.attrs()[at][1] != cells[1])
        check(rows is not None and rows[at] == lit, "the header reads the same drawn normal",
              "   got: %r\nwanted: %r" % (rows and rows[at], lit))
        s.keys("Up")
        rows = s.wait_for(lambda rows: s.attrs()[at][1] == cells[1])
        check(rows is not None and rows[at] == lit, "the header reads the same highlighted again",
              "   got: %r\nwanted: %r" % (rows and rows[at], lit))
        s.keys("F10")
        check(s.exit_code() == 0, "F10 ends with exit code 0")
    finally:
        s.close()


def main():
    velk, work, drive = tmux_pane.script_start(__doc__)
    try:
        with open(os.path.join(drive, "VELK.MAC"), "w") as f:
            f.write("; no macros\n")
        long_directory_term(velk, work, drive)
        highlight_keeps_long_header(velk, work, drive)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return tmux_pane.verdict()


if __name__ == "__main__":
    sys.exit(main())
