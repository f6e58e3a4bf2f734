#!/usr/bin/env python3
"""End to end: the Group command over tagged files in several directories
and over tagged subdirectories, in tmux at 80x25, with the results checked
on disk.

Usage: python3 test_group.py path/to/velk

Every tree is made here; what must be on disk afterwards follows from the
files written and the answers given.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_copy import dos_attr  # noqa: E402
from tmux_pane import check, wait_until  # noqa: E402
from velk_run import read, run_scenarios, tag_line, write  # noqa: E402

MENU = "Group menu:"
TARGET = "Enter target drive/directory"
REMOVE = "Remove all tags?"


def listing(d):
    return sorted(os.listdir(d)) if os.path.isdir(d) else []


def tag_header(run, pattern):
    """T on the header under the cursor with pattern."""
    run.s.keys("t")
    if run.shows("Tag files for this directory", "the pattern prompt") is None:
        return False
    run.s.keys("text:" + pattern, "Enter")
    return run.gone("Tag files for this directory", "the pattern taken") is not None


def group(run, letter, target=None):
    """G, the menu's letter and, for C, M and B, the target."""
    run.s.keys("g")
    if run.shows(MENU, "the Group menu") is None:
        return False
    run.s.keys(letter)
    if target is None:
        return True
    if run.shows(TARGET, "the target prompt") is None:
        return False
    run.s.keys("text:" + target, "Enter")
    return True


def two_dirs(root):
    """C:\\ONE: A.txt, B.txt, Keep.txt; C:\\TWO: C.txt, D.txt."""
    for name, data in (("one/a.txt", b"a" * 100), ("one/b.txt", b"b" * 200),
                       ("one/keep.txt", b"k"), ("two/c.txt", b"c" * 300),
                       ("two/d.txt", b"d" * 400)):
        write(os.path.join(root, name), data)


def tag_four(run):
    """?.TXT on ONE (A, B), then A on TWO (C, D): four tagged."""
    if not tag_header(run, "?.TXT") or run.tagged(2) is None:
        return False
    # Down to the first row of ONE, Down again to the header of TWO.
    run.s.keys("Down", "Down")
    if run.wait(lambda r: r[24].startswith(" Add Form Group"), "on the header of TWO") is None:
        return False
    return tag_header(run, "A") and run.tagged(4) is not None


def start_two(run, root):
    two_dirs(root)
    return run.start(["C:\\ONE", "C:\\TWO"], root, root) and tag_four(run)


def group_copy(run):
    """Copy with existing targets answered S, Remove all tags? answered Y."""
    root = run.c
    dst = os.path.join(root, "dst")
    write(os.path.join(dst, "b.txt"), b"old b")
    write(os.path.join(dst, "d.txt"), b"old d")
    if not start_two(run, root) or not group(run, "c", "C:\\DST"):
        return
    # B exists: S overwrites it and D without another question.
    if not run.answer("Overwrite", "s", "the overwrite question for B"):
        return
    rows = run.shows(REMOVE, "Remove all tags? after the copy")
    if rows is None:
        return
    check(sum("Overwrite" in r for r in rows) == 0, "no second overwrite question")
    run.s.keys("y")
    run.untagged("the tags removed")
    check(listing(dst) == ["a.txt", "b.txt", "c.txt", "d.txt"], "copied", str(listing(dst)))
    for name in ("a", "b", "c", "d"):
        src = os.path.join(root, "one" if name in "ab" else "two", name + ".txt")
        check(read(os.path.join(dst, name + ".txt")) == read(src), "copy of " + name)


def copy_with_a_failure(run):
    """A tagged file removed on the host before the copy: its failure is
    told and the other files are copied."""
    root = run.c
    os.makedirs(os.path.join(root, "dst"))
    if not start_two(run, root):
        return
    os.remove(os.path.join(root, "two", "c.txt"))
    if not group(run, "c", "C:\\DST"):
        return
    rows = run.shows("open failure from copy", "the missing file is told")
    if rows:
        check(any("C.txt" in r or "c.txt" in r for r in rows), "the failure names C.txt", run.dump())
        run.s.keys("Space")
    if run.answer(REMOVE, "y", "Remove all tags? after the copy"):
        run.untagged("the tags removed")
    check(listing(os.path.join(root, "dst")) == ["a.txt", "b.txt", "d.txt"], "the others copied",
          str(listing(os.path.join(root, "dst"))))


def keep_tags_on_esc(run):
    """Esc at the menu, at the target prompt, and N to Remove all tags?."""
    root = run.c
    if not start_two(run, root):
        return
    run.s.keys("g")
    run.shows(MENU, "the menu")
    run.s.keys("Escape")
    run.gone(MENU, "Esc closes the menu")
    run.tagged(4)
    group(run, "c")
    run.shows(TARGET, "the target prompt")
    run.s.keys("Escape")
    run.gone(TARGET, "Esc closes the target prompt")
    run.tagged(4)
    os.makedirs(os.path.join(root, "dst"))
    if group(run, "b", "C:\\DST") and run.answer(REMOVE, "n", "Remove all tags? after the backup"):
        run.tagged(4)
    check(listing(os.path.join(root, "dst")) == ["a.txt", "b.txt", "c.txt", "d.txt"], "backed up")
    for name in ("a", "b"):
        check(dos_attr(os.path.join(root, "one", name + ".txt")) & 0x20 == 0,
              "backup clears the archive bit of " + name)
    check(dos_attr(os.path.join(root, "one", "keep.txt")) & 0x20 == 0x20,
          "an untagged file keeps its archive bit")
    # Group U: every tag goes without a question.
    group(run, "u")
    run.untagged("Group untag")
    check(not any(REMOVE in r for r in run.s.rows()), "untag asks nothing")


def group_move(run):
    """Move of files from two directories; a subdirectory refused."""
    root = run.c
    os.makedirs(os.path.join(root, "dst"))
    write(os.path.join(root, "one", "sub", "s.txt"), b"s")
    if not start_two(run, root):
        return
    if not group(run, "m", "C:\\DST") or not run.answer(REMOVE, "y", "Remove all tags? after move"):
        return
    run.untagged("the tags removed")
    check(listing(os.path.join(root, "dst")) == ["a.txt", "b.txt", "c.txt", "d.txt"], "moved")
    check(listing(os.path.join(root, "one")) == ["keep.txt", "sub"], "gone from ONE")
    check(listing(os.path.join(root, "two")) == [], "gone from TWO")
    # The subdirectory entry (ONE's list is Keep.txt and \SUB now, after a
    # re-read) moved to another parent: DOS refuses.
    run.s.keys("Home", "Home", "a")
    run.shows("Add completed", "ONE read again")
    run.s.keys("Right", "Right", "t")
    run.tagged(1)
    if group(run, "m", "C:\\TWO"):
        rows = run.shows("Rename failed for:", "the directory move is refused")
        if rows:
            check(any("C:\\TWO\\SUB" in r for r in rows), "the refusal names the target", run.dump())
        run.s.keys("Space")
        run.answer(REMOVE, "y", "Remove all tags? after the refused move")
    check(listing(os.path.join(root, "one", "sub")) == ["s.txt"], "the subdirectory stays")


def group_erase(run):
    """Y, N again when the walk reaches it, S for the next directory; no
    question about the tags afterwards."""
    root = run.c
    if not start_two(run, root) or not group(run, "e"):
        return
    for key, name in (("y", "A.txt"), ("n", "B.txt"), ("n", "B.txt"), ("s", "C.txt")):
        if not run.answer("\\" + name, key, "erase question for " + name):
            return
    rows = run.untagged("the tags removed after the erase")
    if rows:
        check(not any(REMOVE in r for r in rows), "no question after an erase", run.dump())
    check(listing(os.path.join(root, "one")) == ["b.txt", "keep.txt"], "A erased, B kept",
          str(listing(os.path.join(root, "one"))))
    check(listing(os.path.join(root, "two")) == [], "S erased C and D")


def erase_count_line(run):
    """The tagged-count line follows every file a group erase takes: it is
    checked while the next question waits, and after Esc ends the walk with
    the tags kept."""
    root = run.c
    if not start_two(run, root) or not group(run, "e"):
        return
    # (file erased, the question that follows, tags left): A, B and C are
    # 1K each.
    steps = (("A.txt", "B.txt", 3), ("B.txt", "C.txt", 2))
    for name, following, left in steps:
        if not run.answer("\\" + name, "y", "erase question for " + name):
            return
        rows = run.wait(lambda r: any("\\" + following in x for x in r)
                        and r[2][55:].startswith(tag_line(left, left)),
                        "%d tagged while %s is asked" % (left, following))
        if rows is None:
            return
    if not run.answer("\\C.txt", "Escape", "Esc at the question for C"):
        return
    if run.answer(REMOVE, "n", "Remove all tags? after Esc"):
        rows = run.wait(lambda r: REMOVE not in "".join(r)
                        and r[2][55:].startswith(tag_line(2, 2)), "back in the list: 2 tagged")
        if rows:
            check(not any("A       .txt" in r or "B       .txt" in r for r in rows),
                  "the erased files are gone from the list", run.dump())
    check(listing(os.path.join(root, "one")) == ["keep.txt"], "A and B erased",
          str(listing(os.path.join(root, "one"))))
    check(listing(os.path.join(root, "two")) == ["c.txt", "d.txt"], "TWO kept")


def erase_refused_and_esc(run):
    """A read-only file is refused and the others go; Esc at a question
    stops the erase and asks about the tags."""
    root = run.c
    two_dirs(root)
    os.chmod(os.path.join(root, "one", "b.txt"), 0o444)
    if not run.start(["C:\\ONE", "C:\\TWO"], root, root) or not tag_four(run):
        return
    group(run, "e")
    run.answer("\\A.txt", "s", "the first question")
    run.answer("Erase failed for:", "Space", "the read-only file is refused")
    # The walk reaches B again with TWO's files after it: Esc stops it.
    if run.answer("\\B.txt", "Escape", "B offered again"):
        if run.answer(REMOVE, "n", "Remove all tags? after Esc"):
            run.tagged(3)
    check(listing(os.path.join(root, "one")) == ["b.txt", "keep.txt"], "B stays, A erased")
    check(listing(os.path.join(root, "two")) == ["c.txt", "d.txt"], "TWO not reached")


def many(root, name, count):
    d = os.path.join(root, name)
    for i in range(count):
        write(os.path.join(d, "f%04d.txt" % i), b"m" * 10)
    return d


# Esc between files is caught with the program held by its fault plan:
# the put-in-place (rename) of a copy, or the unlink of an erase, after
# HELD_AT of them waits until the test's file "go" exists. The Esc is
# typed while it waits, so the walk finds it at its next look; with
# ESCDELAY=0 a lone Esc is a key as soon as it is read.
COPIES, ERASES, HELD_AT = 60, 200, 20


def temps(d):
    return [n for n in listing(d) if n.startswith("~velk")]


def start_held(run, root, name, count, call):
    """velk over C:\\NAME with count files, all tagged, call held after
    HELD_AT; the path of the file that lets it go, or None."""
    many(root, name, count)
    go = os.path.join(run.tmp, "go")
    if os.path.exists(go):
        os.remove(go)
    run.close()
    faults = "%s@%d=hold:%s" % (call, HELD_AT, go)
    if not run.start(["C:\\" + name.upper()], root, root, escdelay=0, faults=faults):
        return None
    if not tag_header(run, "A") or run.tagged(count) is None:
        return None
    return go


def esc_while_held(run, go, held, what):
    """Waits for held() (the program stopped where the test holds it),
    types Esc and lets the program go."""
    check(wait_until(held, 30), what, run.dump())
    check(run.s.keys_held("Escape"), "the Esc waits in the terminal's input")
    with open(go, "w"):
        pass


def abort_copy(run, root, answer):
    """Esc between copies: "Abort group copy?"; N goes on to the end, Y
    stops after the file being copied, with "User cancelled"."""
    dst = os.path.join(root, "dst")
    shutil.rmtree(dst, ignore_errors=True)
    os.makedirs(dst)
    go = start_held(run, root, "many", COPIES, "rename")
    if go is None or not group(run, "c", "C:\\DST"):
        return
    # Held with HELD_AT copies in place and the next one written beside
    # its target: the walk has looked for a key before that file.
    esc_while_held(run, go, lambda: len(listing(dst)) == HELD_AT + 1 and len(temps(dst)) == 1,
                   "the copy held at file %d" % (HELD_AT + 1))
    if not run.answer("Abort group copy?", answer, "Esc between copies asks (%s)" % answer):
        return
    rows = run.shows(REMOVE, "Remove all tags? after the copy (%s)" % answer, 60)
    if rows is None:
        return
    copied = len(listing(dst))
    if answer == "n":
        check(copied == COPIES, "N: every file copied (%d)" % copied)
    else:
        check("User cancelled" in rows[1], "Y: the cancel is shown", rows[1])
        check(copied == HELD_AT + 1, "Y: the copy stopped after the held file (%d)" % copied)
    check(temps(dst) == [], "no new file left beside its target", str(listing(dst)))
    run.s.keys("n")
    run.tagged(COPIES)


def abort_erase(run, root):
    """Erase answered S, then Esc: "Abort group erase?" answered Y stops the
    walk; the count line follows the tags the erase left."""
    go = start_held(run, root, "big", ERASES, "unlink")
    d = os.path.join(root, "big")
    if go is None or not group(run, "e"):
        return
    if not run.answer("\\F0000.txt", "s", "the first erase question"):
        return
    esc_while_held(run, go, lambda: len(listing(d)) == ERASES - HELD_AT,
                   "the erase held after %d files" % HELD_AT)
    if run.answer("Abort group erase?", "y", "Esc between erases asks"):
        run.shows(REMOVE, "Remove all tags? after the stopped erase", 60)
        run.s.keys("n")
    left = len(listing(d))
    # The Esc is seen before the held file or right after it.
    check(ERASES - HELD_AT - 1 <= left <= ERASES - HELD_AT,
          "the erase stopped where the Esc came (%d left)" % left)
    run.tagged(left)


def abort_between_files(run):
    """Esc between files: "Abort group erase?" and "Abort group copy?"."""
    root = run.c
    abort_copy(run, root, "n")
    abort_copy(run, root, "y")
    abort_erase(run, root)


def host_twin_during_copy(run):
    """A host program makes a case twin of a later file's name in the
    target while a copy is held between its bytes and its putting in
    place: the copy of that file asks before replacing it, and N keeps the
    host's file as it was."""
    root = run.c
    dst = os.path.join(root, "dst")
    shutil.rmtree(dst, ignore_errors=True)
    os.makedirs(dst)
    go = start_held(run, root, "many", COPIES, "utime")
    if go is None or not group(run, "c", "C:\\DST"):
        return
    check(wait_until(lambda: len(listing(dst)) == HELD_AT + 1 and len(temps(dst)) == 1, 30),
          "the copy held before file %d is put in place" % (HELD_AT + 1), run.dump())
    twin = os.path.join(dst, "F0030.TXT")
    write(twin, b"the host's own")
    # A time of its own, whatever the clock's step: the change shows.
    os.utime(dst, (1600000000, 1600000000))
    with open(go, "w"):
        pass
    if not run.answer("Overwrite C:\\DST\\F0030.txt", "n", "the question for the twin"):
        return
    rows = run.shows(REMOVE, "Remove all tags? after the copy", 60)
    if rows is None:
        return
    check(read(twin) == b"the host's own", "the host's file kept")
    names = listing(dst)
    check(len(names) == COPIES and "f0030.txt" not in names and temps(dst) == [],
          "every other file copied, nothing beside the twin", str(names))
    run.s.keys("n")
    run.tagged(COPIES)


def group_directories(run):
    """Add-1, Include and Xclude on tagged subdirectories; the plain file
    keeps its tag."""
    root = run.c
    write(os.path.join(root, "w", "a.txt"), b"a")
    write(os.path.join(root, "w", "s1", "x.txt"), b"x")
    write(os.path.join(root, "w", "s2", "y.txt"), b"y")
    if not run.start(["/i", "C:\\W"], root, root):
        return
    # C:\W: A.txt, \S1, \S2 in row 5.
    run.s.keys("Right", "t", "Right", "t", "Right", "t")
    if run.tagged(3) is None:
        return
    write(os.path.join(root, "w", "s1", "new.txt"), b"n")
    write(os.path.join(root, "w", "s2", "deep", "z.txt"), b"z")
    group(run, "a")
    rows = run.shows("Action completed", "Group add")
    if rows:
        check(any("New     .txt" in r for r in rows), "S1 read again", run.dump())
        run.tagged(1)
    run.s.keys("Right", "Right", "t", "Right", "t")
    run.tagged(3)
    group(run, "i")
    rows = run.shows("Action completed", "Group include")
    if rows:
        check(any("C:\\W\\S2\\DEEP" in r for r in rows), "the new subtree is in", run.dump())
        run.tagged(1)
    run.s.keys("Right", "Right", "t")
    run.tagged(2)
    group(run, "x")
    rows = run.shows("Action completed", "Group xclude")
    if rows:
        check(not any("C:\\W\\S1 " in r for r in rows), "S1 dropped", run.dump())
        run.tagged(1)


def main():
    scenarios = [("copy", group_copy), ("fails", copy_with_a_failure), ("esc", keep_tags_on_esc), ("move", group_move),
                 ("erase", group_erase), ("count", erase_count_line), ("refused", erase_refused_and_esc),
                 ("abort", abort_between_files), ("twin", host_twin_during_copy),
                 ("dirs", group_directories)]
    return run_scenarios(__doc__, scenarios)


if __name__ == "__main__":
    sys.exit(main())
