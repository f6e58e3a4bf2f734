#!/usr/bin/env python3
"""End to end: the large tables (VELK_TABLES=large) in tmux at 80x25 over a
tree of 990 directories made here: `velk 'C:\\' /i` reads every one of them
without filling, the tree numbers them up to 990 and opens a number of
three digits, the index shows three-digit numbers, and Copy takes a
three-digit directory number at its target prompt. The same tree with the
default tables fills at 137 directories.

Usage: python3 test_large_tables.py path/to/velk
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import check  # noqa: E402
from velk_run import run_scenarios  # noqa: E402

SUBDIRS = 989  # with the root: 990 directories, numbered 1 (C:\) to 990
FILLED = "Tables filled,"


def make_tree(root):
    """C:\\D000 to C:\\D988, one file each; D000's is the one copied."""
    for i in range(SUBDIRS):
        d = os.path.join(root, "d%03d" % i)
        os.makedirs(d)
        with open(os.path.join(d, "src.txt" if i == 0 else "f.txt"), "wb") as f:
            f.write(b"directory %d\r\n" % i)


def number_of(i):
    """The directory number of C:\\Dnnn: the root is 1."""
    return i + 2


def open_number(run, n, path):
    """J, the number typed, Enter: the list opens at path."""
    run.s.keys("j")
    if run.wait(lambda r: "Enter directory #:" in r[0], "the tree", 20) is None:
        return None
    run.s.keys("text:%d" % n, "Enter")
    return run.wait(lambda r: r[4].startswith(" %s " % path), "%d opens %s" % (n, path), 20)


def tree_page_with(run, text, presses):
    """The tree, paged down until a row begins with text."""
    run.s.keys("j")
    if run.wait(lambda r: "Enter directory #:" in r[0], "the tree", 20) is None:
        return None
    for _ in range(presses):
        rows = run.s.rows()
        if any(r.startswith(text) for r in rows):
            return rows
        before = rows
        run.s.keys("PageDown")
        run.s.wait_for(lambda r, b=before: r != b, 5)
    rows = run.s.rows()
    return rows if any(r.startswith(text) for r in rows) else None


def start(run, large):
    """velk /i over the tree, with the large tables or the default ones;
    the notice about the missing macro file closed."""
    run.launch(["C:\\", "/i"], env={"VELK_TABLES": "large"} if large else None)
    return run.comes_up(20)


def large(run):
    make_tree(run.root)
    if not start(run, True):
        return
    rows = run.wait(lambda r: r[4].startswith(" C:\\ "), "the list of C:\\", 60)
    if rows is None:
        return
    check(not any(FILLED in r for r in rows), "990 directories fit", run.dump())

    # The tree numbers every directory: the last page shows 990.
    rows = tree_page_with(run, "990> ", 60)
    check(rows is not None, "the tree's last number is 990", run.dump())
    if rows:
        check(not any(r.startswith("991> ") for r in rows), "nothing after 990")
        check(any(r.startswith("989> ") for r in rows), "989 stands above it")
    run.s.keys("Escape")
    run.wait(lambda r: "Enter directory #:" not in r[0], "Esc leaves the tree", 20)

    # Three-digit numbers open their directories.
    for i in (SUBDIRS - 1, 500, 98):
        open_number(run, number_of(i), "C:\\D%03d" % i)

    # The index shows numbers of three digits.
    run.s.keys("F7")
    piece = "<100> C:\\D%03d," % 98
    run.wait(lambda r: any(piece in x for x in r), "the index shows " + piece, 20)
    run.s.keys("F7")

    # Copy to a directory number of three digits.
    if open_number(run, number_of(0), "C:\\D000") is None:
        return
    run.s.keys("Down")
    if run.wait(lambda r: r[24].startswith(" Bkup Cpy"), "cursor on D000's file", 20) is None:
        return
    run.s.keys("c")
    if run.wait(lambda r: any("Enter target drive/directory" in x for x in r), "Copy asks", 20):
        run.s.keys("text:%d" % number_of(SUBDIRS - 1), "Enter")
        run.wait(lambda r: "Copy done" in r[1], "Copy to directory 990", 20)
        target = os.path.join(run.root, "d%03d" % (SUBDIRS - 1), "src.txt")
        check(os.path.exists(target), "the copy is in D988")
        if os.path.exists(target):
            with open(target, "rb") as f:
                check(f.read() == b"directory 0\r\n", "the copy's bytes")


def default(run):
    make_tree(run.root)
    if not start(run, False):
        return
    run.wait(lambda r: any(FILLED in x for x in r), "the default tables fill", 60)
    run.s.keys("Space")
    if run.wait(lambda r: r[4].startswith(" C:\\ "), "the list of C:\\", 20) is None:
        return
    rows = tree_page_with(run, "137> ", 15)
    check(rows is not None, "the tree reaches 137", run.dump())
    if rows:
        check(not any(r.startswith("138> ") for r in rows), "and no further", run.dump())
    run.s.keys("Escape")
    # The target prompt takes two digits only, as on DOS.
    open_number(run, number_of(0), "C:\\D000")
    run.s.keys("Down", "c")
    if run.wait(lambda r: any("Enter target drive/directory" in x for x in r), "Copy asks", 20):
        run.s.keys("text:100", "Enter")
        run.wait(lambda r: "Directory unknown" in r[1], "three digits are unknown", 20)


def main():
    return run_scenarios(__doc__, [("large", large), ("default", default)])


if __name__ == "__main__":
    sys.exit(main())
