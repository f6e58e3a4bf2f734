#!/usr/bin/env python3
"""End to end: the directory tree of Jump and Jump by letters, in tmux at
80x25 over trees made here.

Usage: python3 test_tree.py path/to/velk

The expected tree rows are worked out below from the tree's rules (the
number, the connector with its corner under the parent's name, the counts
column three places right of the longest name, the totals row) and from the
directories this test makes; nothing is taken from the program's own
output.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import check  # noqa: E402
from velk_run import run_scenarios, write  # noqa: E402

LINE = "\u2500"    # 0xC4
CORNER = "\u2514"  # 0xC0


def put(row, col, text):
    row = row.ljust(80)
    return (row[:col] + text + row[col + len(text):])[:80]


def counts(listed, found, kb):
    return "%4d of %4d,       %8d" % (listed, found, kb)


def tree_row(number, connector, col, text_counts=None, labels=False):
    """A tree row: the number, the connector text from column 5, the counts
    from column col (with the units on the page's first row)."""
    row = put("%3d> " % number, 5, connector)
    if text_counts is not None:
        row = put(row, col, text_counts)
        if labels:
            row = put(put(row, col + 13, " files"), col + 28, " K  bytes")
    return row.ljust(80)


def header(path, listed, found, size, width):
    return (" %-*s  %4d of %3d  Files    %7d Bytes" % (width, path, listed, found, size)).ljust(80)


def one_drive(run):
    """The first page with one drive, "?" for directories never read,
    opening one, Esc back to the unchanged list, a number beyond the table,
    PgDn and PgUp."""
    root = run.c
    work = os.path.join(root, "work")
    write(os.path.join(work, "w.txt"), 100)
    write(os.path.join(work, "a", "a1.txt"), 3000)
    os.makedirs(os.path.join(work, "a", "x"))
    os.makedirs(os.path.join(work, "b"))
    for i in range(28):
        os.makedirs(os.path.join(work, "d%02d" % i))
    if not run.start(["C:\\WORK"], root, work):
        return
    s = run.s
    before = run.wait(lambda r: r[4].startswith(" C:\\WORK "), "first list")
    if before is None:
        return
    s.keys("j")
    rows = run.wait(lambda r: "Enter directory #:" in r[0], "the tree")
    if rows is None:
        return
    # 31 directories: C:\WORK, A, B, D00..D27. The names start in column
    # 17 below C:\WORK (whose own name starts in column 10); the longest
    # (D00...) ends in column 19: the counts column is 22.
    c = 22
    check(rows[0][30:48] == "Enter directory #:", "the prompt", rows[0])
    check(rows[2].startswith(" CWD: %-20s    Free:" % "C:\\WORK"), "the drive line", rows[2])
    check(re.search(r"Free: *\d+ [KMGT] bytes", rows[2]) is not None, "free space", rows[2])
    check(rows[3].strip() == "", "blank row after the drive line", rows[3])
    sub = "     " + CORNER + LINE * 5 + " "
    expected = {
        4: tree_row(1, "C:" + LINE * 2 + " WORK", c, counts(1, 1, 1), labels=True),
        5: tree_row(2, sub + "A", c, "   ?"),
        6: tree_row(3, sub + "B", c, "   ?"),
        7: tree_row(4, sub + "D00", c, "   ?"),
        22: tree_row(19, sub + "D15", c, "   ?"),
        23: "     [  12 more  ]  Use Pg Dn".ljust(80),
    }
    for r, text in expected.items():
        check(rows[r] == text, "first page: row %d" % r, "   got: %r\nwanted: %r" % (rows[r], text))

    # PgDn: the page begins with the first page's last directory.
    s.keys("PageDown")
    rows = run.wait(lambda r: r[1].startswith("     [  18 more  ]  Use Pg Up"), "PgDn")
    if rows:
        check(rows[2].startswith(" 19> "), "PgDn: the first directory", rows[2])
        check(rows[14].startswith(" 31> "), "PgDn: the last directory", rows[14])
        check(" files" in rows[15] and " K bytes" in rows[15], "PgDn: totals", rows[15])
    s.keys("PageDown")
    rows = run.wait(lambda r: r[1].startswith("     [  18 more  ]  Use Pg Up"), "PgDn stays")
    s.keys("PageUp")
    rows = run.wait(lambda r: r[4] == expected[4], "PgUp back to the first page")

    # Esc: the list as it was.
    s.keys("Escape")
    rows = run.wait(lambda r: r[4].startswith(" C:\\WORK "), "Esc")
    if rows:
        for r in range(1, 25):
            check(rows[r] == before[r], "Esc: row %d unchanged" % r,
                  "   got: %r\nwanted: %r" % (rows[r], before[r]))

    # A number opens a directory never read: it is read first.
    s.keys("j")
    run.wait(lambda r: "Enter directory #:" in r[0], "the tree again")
    s.keys("2", "Enter")
    width = len("C:\\WORK\\D00") + 4
    rows = run.wait(lambda r: r[4] == header("C:\\WORK\\A", 1, 1, 3000, width), "opens A")
    if rows:
        check(rows[5].startswith("   A1      .txt   3"), "A's file", rows[5])
        check(rows[24].startswith(" Add Form Group Include"), "the cursor on A's header", rows[24])
    # Now read, A shows its counts; its subdirectory X is new and not read.
    # X's corner stands under the A (column 17), its name in column 21,
    # which moves the counts column to 24.
    s.keys("j")
    rows = run.wait(lambda r: "Enter directory #:" in r[0], "the tree once more")
    if rows:
        c = 24
        check(rows[5] == tree_row(2, sub + "A", c, counts(1, 1, 3), labels=False), "A read",
              "   got: %r\nwanted: %r" % (rows[5], tree_row(2, sub + "A", c, counts(1, 1, 3))))
        xrow = tree_row(3, " " * 12 + CORNER + LINE * 2 + " X", c, "   ?")
        check(rows[6] == xrow, "X below A", "   got: %r\nwanted: %r" % (rows[6], xrow))
    # A number beyond the table opens the last directory.
    s.keys("9", "9", "Enter")
    rows = run.wait(lambda r: r[4].startswith(" C:\\WORK\\D27 "), "99 opens the last directory")


def two_drives(run):
    """With two drives the first page has two drive lines, a blank row and
    the tree from row 5; the second drive's root shares nothing with the
    row above and shows its whole connector."""
    root, other = run.c, run.d
    work = os.path.join(root, "work")
    write(os.path.join(work, "w.txt"), 10)
    write(os.path.join(other, "o.txt"), 2048)
    if not run.start(["C:\\WORK", "D:\\"], cwd=work, drives="C=%s,D=%s" % (root, other)):
        return
    s = run.s
    if run.wait(lambda r: r[4].startswith(" C:\\WORK "), "first list") is None:
        return
    s.keys("j")
    rows = run.wait(lambda r: "Enter directory #:" in r[0], "the tree")
    if rows is None:
        return
    check(rows[2].startswith(" CWD: %-20s    Free:" % "C:\\WORK"), "drive C's line", rows[2])
    check(rows[3].startswith(" CWD: %-20s    Free:" % "D:\\"), "drive D's line", rows[3])
    check(rows[4].strip() == "", "the blank row", rows[4])
    c = 5 + len("C:" + LINE * 2 + " WORK") - 1 + 3
    want = {
        5: tree_row(1, "C:" + LINE * 2 + " WORK", c, counts(1, 1, 1), labels=True),
        6: tree_row(2, "D:" + LINE * 2 + " ", c, counts(1, 1, 2)),
        7: put("", c, counts(2, 2, 2)),
    }
    want[7] = put(put(want[7], c + 13, " files"), c + 28, " K bytes")
    for r, text in want.items():
        check(rows[r] == text, "two drives: row %d" % r,
              "   got: %r\nwanted: %r" % (rows[r], text))


def halted(run):
    """A directory whose reading stopped at a full table shows " ?? " in
    place of its found count and nothing after it."""
    root = run.c
    big = os.path.join(root, "big")
    os.makedirs(big)
    for i in range(20005):
        open(os.path.join(big, "f%05d.t" % i), "wb").close()
    s = run.s
    run.launch(["C:\\BIG"], "C=" + root, big)
    run.wait(lambda r: any("Macro file not found" in x for x in r), "macro notice")
    s.keys("Space")
    run.wait(lambda r: any("Tables filled," in x for x in r), "start-up fills", 60)
    s.keys("Space")
    if run.wait(lambda r: r[4].startswith(" C:\\BIG"), "the big list") is None:
        return
    s.keys("j")
    rows = run.wait(lambda r: "Enter directory #:" in r[0], "the tree")
    if rows:
        c = 5 + len("C:" + LINE * 2 + " BIG") - 1 + 3
        # The listed count, " of", then the mark over the found count; the
        # line ends there.
        check(re.fullmatch(r" *\d+ of +\?\?", rows[4][c:].rstrip()) is not None,
              "halted: the mark and nothing after it", rows[4])


def merged(run):
    """Jump by letters in the merged list sorted by name, and J doing nothing
    when it is sorted otherwise."""
    root = run.c
    work = os.path.join(root, "work")
    for name in ("alpha.txt", "beta.txt", "readme", "rebus.c", "zeta.txt"):
        write(os.path.join(work, name), 10)
    if not run.start(["C:\\WORK"], root, work):
        return
    s = run.s
    if run.wait(lambda r: r[4].startswith(" C:\\WORK "), "first list") is None:
        return
    s.keys("f", "n", "Enter")
    rows = run.wait(lambda r: "Dir  Filename Ext" in r[2], "the merged list")
    if rows is None:
        return
    check(rows[3].startswith("    1> Alpha"), "merged: Alpha first", rows[3])
    s.keys("j")
    run.wait(lambda r: any("Jump: Enter file name" in x for x in r), "the Jump question")
    s.keys("r", "e", "a", "Enter")
    rows = run.wait(lambda r: r[3].startswith("    1> Readme"), "rea finds Readme")
    if rows:
        check(rows[2][70:78] == " <cont> ", "the list continues from above", rows[2])
    s.keys("j")
    run.wait(lambda r: any("Jump: Enter file name" in x for x in r), "Jump again")
    s.keys("z", "z", "z", "Enter")
    rows = run.wait(lambda r: not any("Jump: Enter file name" in x for x in r)
                    and r[3].startswith("    1> Readme"), "zzz changes nothing")
    # Sorted by extension: J does nothing.
    s.keys("f", "e", "Enter")
    run.wait(lambda r: "SORT: Ext" in r[0], "sorted by extension")
    s.keys("j")
    rows = s.wait_for(lambda r: any("Jump: Enter file name" in x for x in r), 1.5)
    check(rows is None, "J does nothing when not sorted by name", run.dump())


def main():
    scenarios = [("one", one_drive), ("two", two_drives), ("halted", halted), ("merged", merged)]
    return run_scenarios(__doc__, scenarios, key_pause=0.15)


if __name__ == "__main__":
    sys.exit(main())
