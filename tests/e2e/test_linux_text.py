#!/usr/bin/env python3
"""End to end: the viewer's U key in tmux at 80x25 over a file written on
Linux (LF line ends, empty lines, UTF-8): before U the file shows as DOS
text, after U its empty lines and characters show; the header row and the
help lines stay as they were; the next viewing keeps Linux text, and U
again switches back.

Usage: python3 test_linux_text.py path/to/velk
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import velk_run  # noqa: E402
from tmux_pane import check, glyph  # noqa: E402

HEADER = " VELK 1.4  VIEW   Filename:"
HELP_FIRST = "          HELP screen for File View"
HELP_LAST = "      An embedded tilde (~) matches any character"
TEXT = ("one\n\ntwo\nR\u00e9sum\u00e9 \u250c\u2500\u2510 caf\u00e9 \u2192\n"
        "\n\nend \u65e5 \u00bd\n")


def glyphs(data):
    return "".join(glyph(b) for b in data)


# Rows as the screen shows them, worked out from the bytes written:
# DOS text takes every byte as its PC glyph, and two LFs as one line end.
DOS_ROWS = ["one", "two", glyphs("R\u00e9sum\u00e9 \u250c\u2500\u2510 caf\u00e9 \u2192".encode()),
            "", glyphs("end \u65e5 \u00bd".encode())]
# Linux text: each LF ends a line; characters of the PC set show as
# themselves, the one it lacks as the glyphs of its three bytes.
LINUX_ROWS = ["one", "", "two", "R\u00e9sum\u00e9 \u250c\u2500\u2510 caf\u00e9 \u2192", "", "",
              "end " + glyphs("\u65e5".encode()) + " \u00bd"]


def page_is(run, want, what):
    padded = [w.ljust(80) for w in want] + [" " * 80] * (24 - len(want))
    return run.wait(lambda r: r[1:25] == padded, what)


def u_key(run):
    root = run.c
    with open(os.path.join(root, "linux.txt"), "wb") as f:
        f.write(TEXT.encode())
    if not run.start(["C:\\"], root, root):
        return
    run.s.keys("Down", "v")
    rows = run.wait(lambda r: r[0].startswith(HEADER), "the viewer opens")
    if rows is None:
        return
    header = rows[0]
    page_is(run, DOS_ROWS, "DOS text: one line end for two LFs, bytes as glyphs")
    run.s.keys("u")
    rows = page_is(run, LINUX_ROWS, "U: empty lines and UTF-8 characters")
    if rows:
        check(rows[0] == header, "the header row stays", rows[0])
    run.s.keys("F1")
    rows = run.wait(lambda r: any(HELP_FIRST in x for x in r), "F1 help")
    if rows:
        check(any(HELP_LAST in x for x in rows), "the help lines end as before")
        check(not any("U " in x and "Linux" in x for x in rows), "no help line is added")
    run.s.keys("Space")
    page_is(run, LINUX_ROWS, "the page after the help")
    run.s.keys("Escape")
    run.wait(lambda r: r[24].startswith(" Bkup Cpy"), "back to the list")
    run.s.keys("v")
    page_is(run, LINUX_ROWS, "the next viewing keeps Linux text")
    run.s.keys("u")
    page_is(run, DOS_ROWS, "U again: DOS text")
    run.s.keys("Escape")


def main():
    return velk_run.run_scenarios(__doc__, [("u_key", u_key)])


if __name__ == "__main__":
    sys.exit(main())
