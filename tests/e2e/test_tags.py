#!/usr/bin/env python3
"""End to end: tagging with T, U and Space on files and subdirectory
entries, tagging a directory's files by pattern from its header, the marks
and the tagged-count line, in tmux at 80x25 over trees made here.

Usage: python3 test_tags.py path/to/velk

The expected marks and figures are worked out from the files this test
writes (sizes in KB rounded up), not taken from the program's output.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import check  # noqa: E402
from velk_run import LINE, MARK, run_scenarios, tag_line, write  # noqa: E402

# C:\WORK as the list shows it, 4 per row, sorted by name:
#   row 5:  A.txt (1K)   C.dat (2K)   \SUB1
#   row 6:  B.txt (3K)   Readme (1K)  \SUB2
# Marks stand in the first cell of each entry: columns 1, 20 and 39.
CELLS = {"A": (5, 1), "C": (5, 20), "SUB1": (5, 39), "B": (6, 1), "README": (6, 20), "SUB2": (6, 39)}
# Right from the header reaches the entries in this order.
ORDER = ["A", "C", "SUB1", "B", "README", "SUB2"]


def small_tree(root):
    work = os.path.join(root, "work")
    write(os.path.join(work, "a.txt"), 100)
    write(os.path.join(work, "b.txt"), 3000)
    write(os.path.join(work, "c.dat"), 1025)
    write(os.path.join(work, "readme"), 10)
    write(os.path.join(work, "sub1", "s.txt"), 1)
    write(os.path.join(work, "sub2", "t.txt"), 2)
    return work


def marks(rows):
    """The names whose first cell shows the tag mark."""
    return sorted(n for n, (r, c) in CELLS.items() if rows[r][c] == MARK)


def to_entry(run, name, at):
    """Moves the cursor from entry at (an index of ORDER, -1 for the
    header) to name; the new index."""
    target = ORDER.index(name)
    if target > at:
        run.s.keys(*(["Right"] * (target - at)))
    elif target < at:
        run.s.keys(*(["Left"] * (at - target)))
    return target


def letters_on_entries(run):
    """T, U and Space on files and subdirectory entries; Space on a header."""
    root = run.c
    work = small_tree(root)
    if not run.start(["/i", "C:\\WORK"], root, work):
        return
    s = run.s
    # (key, entry, count, KB, the tagged entries afterwards, "Untag done"
    # shown: a file untagged; a subdirectory is untagged without a message)
    steps = [
        ("t", "A", 1, 1, ["A"], False),
        ("u", "B", 2, 4, ["A", "B"], False),
        ("Space", "C", 3, 6, ["A", "B", "C"], False),
        ("T", "A", 2, 5, ["B", "C"], True),
        ("U", "B", 1, 2, ["C"], True),
        ("t", "SUB1", 2, 2, ["C", "SUB1"], False),
        ("Space", "SUB2", 3, 2, ["C", "SUB1", "SUB2"], False),
        ("u", "SUB1", 2, 2, ["C", "SUB2"], False),
        ("Space", "C", 1, 0, ["SUB2"], True),
        ("T", "SUB2", 0, 0, [], False),
    ]
    at = -1
    for key, name, count, kb, tagged, untag_message in steps:
        at = to_entry(run, name, at)
        s.keys(key)
        rows = run.wait(lambda r: run.count_line(r) == tag_line(count, kb) and marks(r) == tagged,
                        "%s on %s: %d tagged, %dK, marks on %s" % (key, name, count, kb, tagged))
        if rows is None:
            return
        if key == "Space":
            # The cursor moved on down the column: C.dat to Readme, and
            # from the column's foot to the next item.
            expect = {"C": "Bkup Cpy", "SUB2": "Bkup Cpy"}[name]
            check(rows[24].startswith(" " + expect), "Space moves on from " + name, rows[24])
            at = {"C": ORDER.index("README"), "SUB2": None}[name]
            if at is None:
                # Back to a known place: the header is above A.
                s.keys("Home", "Home")
                run.wait(lambda r: r[24].startswith(" Add Form Group"), "Home Home: the header")
                at = -1
        check(("Untag done" in rows[1]) == untag_message,
              "%s on %s: \"Untag done\" %s" % (key, name, "shown" if untag_message else "not shown"),
              rows[1])
    # Untagged cells are blank again in the 4-per-row layout.
    rows = s.rows()
    for name, (r, c) in CELLS.items():
        check(rows[r][c] == " ", "untagged %s: a blank mark cell" % name, rows[r])
    # Space on the header does nothing.
    s.keys("Home", "Home")
    run.wait(lambda r: r[24].startswith(" Add Form Group"), "on the header")
    before = s.rows()
    s.keys("Space")
    rows = s.rows()
    check(rows[2] == before[2] and rows[5:8] == before[5:8], "Space on a header changes nothing",
          run.dump())
    check(rows[24].startswith(" Add Form Group"), "Space on a header: the cursor stays")


def by_pattern(run):
    """T on a header with A and with *.TXT, files off the screen too; the
    next paint draws their marks; bad patterns tag nothing."""
    root = run.c
    many = os.path.join(root, "many")
    for i in range(110):
        write(os.path.join(many, "f%03d.txt" % i), 2048)
    for i in range(10):
        write(os.path.join(many, "g%d.dat" % i), 10)
    write(os.path.join(many, "sub", "x.txt"), 1)
    if not run.start(["/i", "C:\\MANY"], root, many):
        return
    s = run.s
    prompt = "Tag files for this directory"
    for text in ["", "...", "?" * 15]:
        s.keys("t")
        if run.wait(lambda r: any(prompt in x for x in r), "the pattern prompt") is None:
            return
        s.keys("text:" + text)
        if len(text) < 14:
            s.keys("Enter")
        rows = run.wait(lambda r: not any(prompt in x for x in r), "pattern %r ends" % text)
        if rows is None:
            return
        # The field's 14 places end the edit; a 15th character is a key of
        # the list, which ignores it.
        tagged = 0
        check(MARK not in "".join(rows[3:24]), "pattern %r tags no file shown" % text, run.dump())
        check("tagged" not in rows[2] or run.count_line(rows) == tag_line(tagged, 0),
              "pattern %r: nothing counted" % text, rows[2])
    s.keys("t")
    run.wait(lambda r: any(prompt in x for x in r), "the pattern prompt")
    s.keys("text:*.TXT", "Enter")
    rows = run.wait(lambda r: run.count_line(r) == tag_line(110, 220), "*.TXT tags 110 files")
    if rows is None:
        return
    # Every .txt file on the screen shows the mark, no .dat and no <D>.
    for r in rows[5:23]:
        for c in range(1, 80, 19):
            cell = r[c:c + 18]
            if cell.strip():
                want = MARK if ".txt" in cell and "<D>" not in cell else " "
                check(r[c] == want, "mark of %r" % cell.strip(), r)
    s.keys("t")
    run.wait(lambda r: any(prompt in x for x in r), "the pattern prompt")
    s.keys("text:A", "Enter")
    rows = run.wait(lambda r: run.count_line(r) == tag_line(120, 230), "A tags all 120 files")
    # The .dat files are on the second screen; the subdirectory's entry is
    # left out.
    s.keys("PgDn")
    rows = run.wait(lambda r: any("G9      .dat" in x for x in r), "the next screen")
    if rows:
        for r in rows:
            for c in range(1, 80, 19):
                cell = r[c:c + 18]
                if ".dat" in cell:
                    check(r[c] == MARK, "the next paint marks %r" % cell.strip(), r)
                if "<D>" in cell:
                    check(r[c] == " ", "the subdirectory entry stays untagged", r)


def six_per_row(run):
    """Untagged marks beyond column 10 of the 6-per-row layout are the thin
    line between the columns."""
    root = run.c
    work = small_tree(root)
    if not run.start(["/6", "C:\\WORK"], root, work):
        return
    s = run.s
    rows = run.wait(lambda r: "C:\\WORK" in r[4], "the 6-per-row list")
    if rows is None:
        return
    # Tag the first two entries of the row, then untag them.
    s.keys("Right", "t", "Right", "t")
    rows = run.wait(lambda r: run.count_line(r) == tag_line(2, 4), "two tagged")
    if rows is None:
        return
    second = rows[5].find(MARK, 2)
    check(rows[5][1] == MARK and second > 10, "marks at column 1 and beyond 10", rows[5])
    s.keys("t", "Left", "t")
    rows = run.wait(lambda r: run.count_line(r) == tag_line(0, 0), "both untagged")
    if rows:
        check(rows[5][1] == " ", "column 1: a blank again", rows[5])
        check(rows[5][second] == LINE, "beyond column 10: the column line again", rows[5])


def hundred_megabytes(run):
    """100 files of 1 MB: the count line shows the true total."""
    root = run.c
    big = os.path.join(root, "big")
    for i in range(100):
        write(os.path.join(big, "m%03d.bin" % i), 1 << 20, sparse=True)
    if not run.start(["C:\\BIG"], root, big):
        return
    run.s.keys("t")
    run.wait(lambda r: any("Tag files for this directory" in x for x in r), "the pattern prompt")
    run.s.keys("text:A", "Enter")
    rows = run.wait(lambda r: run.count_line(r) == tag_line(100, 100, "M"), "100 files of 1 MB")
    if rows:
        check(len(rows[2]) == 80 and rows[2].endswith("bytes "), "the line ends at column 79",
              rows[2])


def main():
    scenarios = [("letters", letters_on_entries), ("pattern", by_pattern),
                 ("six", six_per_row), ("hundred", hundred_megabytes)]
    return run_scenarios(__doc__, scenarios)


if __name__ == "__main__":
    sys.exit(main())
