#!/usr/bin/env python3
"""End to end: re-reading, including, dropping and adding directories, and
F8, in tmux at 80x25 over trees made here.

Usage: python3 test_add_drop.py path/to/velk

The expected header lines are worked out below from the header format (the
path field as wide as the longest path plus 4, then the listed and found
counts and the byte total) and from the files this test writes; nothing is
taken from the program's own output.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import check  # noqa: E402
from velk_run import row_with, run_scenarios, write  # noqa: E402

SEP = "\u2502"
TABLES_FILLED = "Tables filled,"
TABLE_FULL = ["File table is full", "  Exclude a subdirectory", "  and retry"]


def header(path, listed, found, size, width):
    """A directory header of the grouped list (not a root)."""
    return (" %-*s  %4d of %3d  Files    %7d Bytes" % (width, path, listed, found, size)).ljust(80)


def root_header_start(path, listed, found, size):
    """The beginning of a root's header (the free space that follows varies)."""
    return " %-6s %4d of %3d Files %8d Bytes,  Label: " % (path, listed, found, size)


def add_and_add_one(run):
    """Add on a header after host changes; Add-1 on a subdirectory entry."""
    root = run.c
    work = os.path.join(root, "work")
    write(os.path.join(work, "a.txt"), 100)
    write(os.path.join(work, "b.txt"), 200)
    write(os.path.join(work, "sub", "s.txt"), 1500)
    if not run.start(["C:\\WORK"], root, work):
        return
    s = run.s
    width = len("C:\\WORK\\SUB") + 4
    rows = run.wait(lambda r: r[4] == header("C:\\WORK", 2, 2, 300, width), "first list")
    if rows is None:
        return
    os.remove(os.path.join(work, "a.txt"))
    write(os.path.join(work, "c.txt"), 3000)
    s.keys("a")
    rows = run.wait(lambda r: r[4] == header("C:\\WORK", 2, 2, 3200, width)
                    and "Add completed" in r[1], "Add on a header follows the host")
    if rows:
        check(rows[5].startswith("   B       .txt   1" + SEP + "  C       .txt   3" + SEP
                                 + " \\SUB"), "Add: the new list", rows[5])
        check("A       .txt" not in "".join(rows), "Add: the removed file is gone")
    # The cursor goes right over B and C to the subdirectory entry.
    s.keys("Right", "Right", "Right", "a")
    rows = run.wait(lambda r: r[4] == header("C:\\WORK\\SUB", 1, 1, 1500, width)
                    and "Add completed" in r[1], "Add-1 reads the subdirectory")
    if rows:
        check(rows[5].startswith("   S       .txt   2"), "Add-1: its file", rows[5])
        check(rows[24].startswith(" Add Form Group Include"), "Add-1: the cursor on its header",
              rows[24])


def include_xclude_f8(run):
    """Include of a subtree, Xclude with N and with Y, F8 after host changes."""
    root = run.c
    work = os.path.join(root, "work")
    write(os.path.join(work, "w.txt"), 10)
    write(os.path.join(work, "sub", "s.txt"), 20)
    write(os.path.join(work, "sub", "deep", "d.txt"), 30)
    write(os.path.join(work, "sub", "deep", "e.txt"), 40)
    if not run.start(["C:\\WORK"], root, work):
        return
    s = run.s
    narrow = len("C:\\WORK\\SUB") + 4
    if run.wait(lambda r: r[4] == header("C:\\WORK", 1, 1, 10, narrow), "first list") is None:
        return
    s.keys("i")
    width = len("C:\\WORK\\SUB\\DEEP") + 4
    rows = run.wait(lambda r: "Include completed" in r[1]
                    and header("C:\\WORK\\SUB\\DEEP", 2, 2, 70, width) in r, "Include")
    if rows:
        check(header("C:\\WORK", 1, 1, 10, width) in rows, "Include: the top directory", run.dump())
        check(header("C:\\WORK\\SUB", 1, 1, 20, width) in rows, "Include: the subdirectory")

    # F8: files change on the host in two directories on the screen.
    os.remove(os.path.join(work, "w.txt"))
    write(os.path.join(work, "v.txt"), 11)
    write(os.path.join(work, "x.txt"), 12)
    write(os.path.join(work, "sub", "deep", "f.txt"), 1000)
    s.keys("F8")
    rows = run.wait(lambda r: header("C:\\WORK", 2, 2, 23, width) in r
                    and header("C:\\WORK\\SUB\\DEEP", 3, 3, 1070, width) in r, "F8 re-reads")
    if rows:
        check(header("C:\\WORK\\SUB", 1, 1, 20, width) in rows, "F8: unchanged directory")
        check(rows[4] == header("C:\\WORK", 2, 2, 23, width), "F8: the cursor's header first",
              rows[4])
        check(rows[24].startswith(" Add Form Group Include"), "F8: the cursor stays on the header",
              rows[24])

    # Xclude on the top directory's header: N keeps everything; the list
    # then opens at the neighbour (the directory after the first one).
    s.keys("x")
    if run.wait(lambda r: any("Drop this directory" in x for x in r), "the drop question"):
        s.keys("n")
        rows = run.wait(lambda r: "Xclude completed" in r[1], "Xclude N: the message")
        if rows:
            check(rows[4] == header("C:\\WORK\\SUB", 1, 1, 20, width), "Xclude N: the neighbour",
                  run.dump())
            check(header("C:\\WORK\\SUB\\DEEP", 3, 3, 1070, width) in rows, "Xclude N: kept",
                  run.dump())
    # Y on C:\WORK\SUB drops its files and everything beneath it; the list
    # opens at the directory before it.
    s.keys("x")
    if run.wait(lambda r: any("Drop this directory" in x for x in r), "the drop question again"):
        s.keys("y")
        rows = run.wait(lambda r: "Xclude completed" in r[1] and
                        not any("C:\\WORK\\SUB\\DEEP" in x for x in r), "Xclude Y drops")
        if rows:
            check(rows[4] == header("C:\\WORK", 2, 2, 23, narrow), "Xclude Y: the neighbour",
                  rows[4])
            check(not any("S       .txt" in x or "D       .txt" in x for x in rows),
                  "Xclude Y: the dropped files are gone", run.dump())


def filtered(run):
    """The "Add files for" question with A and C on a filtered directory."""
    root = run.c
    work = os.path.join(root, "work")
    write(os.path.join(work, "a.txt"), 100)
    write(os.path.join(work, "b.doc"), 200)
    write(os.path.join(work, "c.txt"), 300)
    if not run.start(["C:\\WORK", "*.TXT"], root, work):
        return
    s = run.s
    width = len("C:\\WORK") + 4
    if run.wait(lambda r: r[4] == header("C:\\WORK", 2, 3, 400, width), "filtered list") is None:
        return
    s.keys("a")
    rows = run.wait(lambda r: any("Add files for C:\\WORK" in x for x in r), "Add files for")
    if rows:
        check(any(x.rstrip().endswith("A - all files  \u2502") or "   A - all files" in x
                  for x in rows), "the A line", run.dump())
        check(any("   C - as per command line afn's" in x for x in rows), "the C line", run.dump())
    s.keys("c")
    rows = run.wait(lambda r: "Add completed" in r[1], "C reads through the filter")
    if rows:
        check(rows[4] == header("C:\\WORK", 2, 3, 400, width), "C: only the .txt files", rows[4])
    s.keys("a")
    run.wait(lambda r: any("Add files for C:\\WORK" in x for x in r), "the question again")
    s.keys("Escape")
    rows = run.wait(lambda r: not any("Add files for" in x for x in r), "Esc closes it")
    if rows:
        check("Add completed" not in rows[1], "Esc: no completion message", rows[1])
        check(rows[4] == header("C:\\WORK", 2, 3, 400, width), "Esc: nothing changed", rows[4])
    s.keys("a")
    run.wait(lambda r: any("Add files for C:\\WORK" in x for x in r), "the question once more")
    s.keys("a")
    rows = run.wait(lambda r: r[4] == header("C:\\WORK", 3, 3, 600, width)
                    and "Add completed" in r[1], "A takes all files")
    # Now unfiltered: Add asks nothing.
    s.keys("a")
    rows = run.wait(lambda r: "Add completed" in r[1] and r[4] == header("C:\\WORK", 3, 3, 600,
                                                                         width),
                    "Add without the question")


def new_drive(run):
    """New with a second drive, with a letter naming no drive, with a digit."""
    root, other = run.c, run.d
    work = os.path.join(root, "work")
    write(os.path.join(work, "a.txt"), 10)
    write(os.path.join(other, "d1.txt"), 2048)
    write(os.path.join(other, "d2.txt"), 1)
    if not run.start(["C:\\WORK"], cwd=work, drives="C=%s,D=%s" % (root, other)):
        return
    s = run.s
    if run.wait(lambda r: r[4].startswith(" C:\\WORK"), "first list") is None:
        return
    for typed, popup in (("q", " Drive Q: cannot be read"), ("1", " 1 is not a drive letter")):
        s.keys("n")
        if run.wait(lambda r: any("Enter drive letter" in x for x in r), "Add a drive"):
            s.keys(typed, "Enter")
            rows = run.wait(lambda r: any(popup in x for x in r), "refused: " + typed)
            s.keys("Space")
            rows = run.wait(lambda r: not any(popup in x for x in r), "closed: " + typed)
            if rows:
                check(rows[4].startswith(" C:\\WORK"), "refused %s: list unchanged" % typed,
                      rows[4])
                check("Done" not in rows[1], "refused %s: no message" % typed, rows[1])
    s.keys("n")
    if run.wait(lambda r: any("Enter drive letter" in x for x in r), "Add a drive"):
        s.keys("d", "Enter")
        rows = run.wait(lambda r: any(x.startswith(root_header_start("D:\\", 2, 2, 2049))
                                      for x in r) and "Done" in r[1], "New reads drive D")
        if rows:
            i = row_with(rows, " D:\\ ")
            check(rows[i + 1].startswith("   D1      .txt   2" + SEP + "  D2      .txt   1"),
                  "New: the drive's files", rows[i + 1])


def table_full(run):
    """The table-full popups during a re-read: the file table fills while the
    directory is read again, then Add is refused."""
    root = run.c
    big = os.path.join(root, "big")
    os.makedirs(big)
    for i in range(20005):
        open(os.path.join(big, "f%05d.t" % i), "wb").close()
    s = run.s
    run.launch(["C:\\BIG"], "C=" + root, big)
    run.wait(lambda r: any("Macro file not found" in x for x in r), "macro notice")
    s.keys("Space")
    # Start-up reading fills the table first.
    if run.wait(lambda r: any(TABLES_FILLED in x for x in r), "start-up fills", 60) is None:
        return
    s.keys("Space")
    if run.wait(lambda r: r[4].startswith(" C:\\BIG"), "the big list") is None:
        return
    s.keys("a")
    if run.wait(lambda r: any(TABLES_FILLED in x for x in r), "re-read fills", 60) is None:
        return
    s.keys("Space")
    rows = run.wait(lambda r: "Add completed" in r[1], "the re-read ends")
    if rows:
        check("???" in rows[4], "halted reading shows ???", rows[4])
    s.keys("a")
    rows = run.wait(lambda r: all(any(t in x for x in r) for t in TABLE_FULL), "refusal", 30)
    s.keys("Space")
    rows = run.wait(lambda r: not any(TABLE_FULL[0] in x for x in r), "refusal closed")
    if rows:
        check("Add completed" not in rows[1], "refused: no completion message", rows[1])


def start_directory_gone(run):
    """The directory velk was started in is removed from outside: F8 names
    that directory alone (its drive's root is fine), and a command from the
    submit line says the directory is gone instead of that the call failed."""
    root = run.c
    sub = os.path.join(root, "sub")
    write(os.path.join(sub, "a.txt"), 3)
    write(os.path.join(root, "root.txt"), 2)
    s = run.s
    if not run.start(["C:\\", "C:\\SUB"], root, sub):
        return
    if run.wait(lambda r: row_with(r, " C:\\SUB ") >= 0, "the list") is None:
        return
    os.remove(os.path.join(sub, "a.txt"))
    os.rmdir(sub)
    s.keys("F8")
    rows = run.wait(lambda r: any("is no longer a directory" in x for x in r), "F8: a popup")
    if rows is None:
        return
    named = [rows[i - 1].strip(" \u2502") for i, x in enumerate(rows)
             if "is no longer a directory" in x]
    check(named == ["C:\\SUB"], "F8: the popup names the directory that went", run.dump())
    s.keys("Space")
    rows = run.wait(lambda r: not any("is no longer a directory" in x for x in r),
                    "F8: no second popup")
    if rows is None:
        return
    s.keys("Escape", "text:ver", "Enter")
    rows = run.wait(lambda r: any("nothing was run" in x for x in r), "the command: a popup")
    if rows:
        text = " ".join(x.strip(" \u2502") for x in rows)
        check("C:\\SUB is no longer a directory" in text and "Call of program" not in text,
              "the command's popup names the directory", run.dump())
        s.keys("Space")


def main():
    scenarios = [("add", add_and_add_one), ("include", include_xclude_f8), ("filtered", filtered),
                 ("new", new_drive), ("full", table_full), ("gone", start_directory_gone)]
    return run_scenarios(__doc__, scenarios, key_pause=0.15)


if __name__ == "__main__":
    sys.exit(main())
