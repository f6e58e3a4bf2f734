#!/usr/bin/env python3
"""End to end: the file list's texts in tmux at 80x25 - dates of this century,
a file larger than 4 GB, the 3- and 2-per-row layouts and the directory index.

Usage: python3 test_list_layout.py path/to/velk

The expected rows are written out below from the display rules and the
files this test makes; nothing is taken from the program's own output.
"""
import calendar
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from tmux_pane import check  # noqa: E402

CLOCK = "2026-03-04 05:06:07"
SEP = "\u2502"  # the column separator, 0xB3 of code page 437

def stamp(path, y, mo, d, h, mi):
    t = calendar.timegm((y, mo, d, h, mi, 0, 0, 0, 0))
    os.utime(path, (t, t))


def make_tree(root):
    work = os.path.join(root, "work")
    os.makedirs(os.path.join(work, "sub"))
    with open(os.path.join(work, "big.iso"), "wb") as f:
        f.truncate(5 << 30)  # sparse, 5 GB
    with open(os.path.join(work, "new.c"), "wb") as f:
        f.write(b"x" * 10)
    with open(os.path.join(work, "old.txt"), "wb") as f:
        f.write(b"x" * 100)
    stamp(os.path.join(work, "big.iso"), 2026, 2, 10, 12, 0)
    stamp(os.path.join(work, "new.c"), 2026, 3, 4, 1, 2)
    stamp(os.path.join(work, "old.txt"), 2005, 3, 7, 23, 45)
    stamp(os.path.join(work, "sub"), 2026, 2, 1, 10, 0)
    return work


def line(text):
    return text.ljust(80)[:80]


def at(row, col, text):
    return row[:col] + text + row[col + len(text):]


def expect_rows(rows, expected, what):
    for r, text in expected.items():
        check(rows[r] == line(text), "%s: row %d" % (what, r),
              "   got: %r\nwanted: %r" % (rows[r], line(text)))


# The header of C:\WORK: the path field is the longest path (C:\WORK\SUB,
# 11) plus 4 wide; counts and the byte total of a 5 GB file shown whole.
HEADER = " C:\\WORK" + " " * 8 + "  " + "   3 of   3  Files    5368709230 Bytes"


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if shutil.which("tmux") is None or shutil.which("faketime") is None:
        print("FAIL tmux and faketime are needed")
        return 1
    velk = os.path.abspath(sys.argv[1])
    tmp = tempfile.mkdtemp(prefix="velk-layout-e2e-")
    root = os.path.join(tmp, "c")
    work = make_tree(root)
    s = tmux_pane.Pane(tmp, key_pause=0.15)
    try:
        s.start(tmux_pane.velk_command(velk, ["/3", "C:\\WORK"], "C=" + root, CLOCK), work)
        if s.wait_for(lambda rows: any("Macro file not found" in r for r in rows)) is None:
            check(False, "the program comes up", "\n".join(s.rows()))
            return 1
        s.keys("Space")
        rows = s.wait_for(lambda rows: rows[4].startswith(" C:\\WORK"))
        check(rows is not None, "the list is painted", "\n".join(s.rows()))
        if rows is None:
            return 1
        # 3 per row, grouped; entries down the columns: Big, New | Old, SUB.
        # Short stamps: this year as month/day, today as the time of day,
        # 2005 as Mar05. KB column: 5 GB as 5G.
        # The title's clock runs on from the start; its date does not.
        title = at(at(line("Quillbrook 1.4"), 45, "SORT: File"), 60, " 3-04-26")
        check(rows[0][:70] == title[:70], "title row", "   got: %r" % rows[0])
        check(rows[0][70:75] == " 5:06", "title time", "   got: %r" % rows[0])
        expect_rows(rows, {
            2: " " + "   Filename  Ext Time Sz-K" * 3,
            4: HEADER,
            5: " " + " a Big     .iso  2/10  5G" + SEP + " a Old     .txt Mar05   1" + SEP,
            6: " " + " a New     .c    1:02   1" + SEP + "  \\SUB          <D>      " + SEP,
        }, "3 per row")

        # 2 per row: full dates with the year's last two digits, byte sizes.
        s.keys("f", "2", "Enter")
        rows = s.wait_for(lambda rows: "Date   Time" in rows[2])
        check(rows is not None, "the 2-per-row layout is painted", "\n".join(s.rows()))
        if rows is not None:
            expect_rows(rows, {
                2: "  " + "  Filename Ext   Date   Time    Size  " * 2,
                4: HEADER,
                5: " " + " a Big     .iso  2-10-26 12:00  5120M" + SEP
                   + " a Old     .txt  3-07-05 23:45    100",
                6: " " + " a New     .c    3-04-26  1:02     10" + SEP
                   + "  \\SUB          <D>" + " " * 18,
            }, "2 per row")

        # F7: the directory index above the list, in grid form.
        s.keys("F7")
        rows = s.wait_for(lambda rows: rows[3].startswith(" <1>"))
        check(rows is not None, "F7 shows the directory index", "\n".join(s.rows()))
        if rows is not None:
            expect_rows(rows, {
                3: " <1> C:\\WORK      <2> C:\\WORK\\SUB  ",
                4: "",
                5: HEADER,
            }, "index")
    finally:
        s.close()
        shutil.rmtree(tmp, ignore_errors=True)
    return tmux_pane.verdict()


if __name__ == "__main__":
    sys.exit(main())
