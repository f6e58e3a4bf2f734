#!/usr/bin/env python3
"""End to end: Copy, Backup, Move, Rename and Erase in tmux at 80x25 over
trees made here, checking the screen and, on disk, the bytes, the time and
the DOS attributes (user.DOSATTRIB) of source and target.

Usage: python3 test_copy.py path/to/velk

Every tree is written by this script; the expected files, times and
attributes follow from what it wrote, never from the program's output.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import check, wait_until  # noqa: E402
from velk_run import read, run_scenarios, write  # noqa: E402

EARLY = 1600000000  # even seconds: DOS times keep 2-second steps
LATE = 1700000000


def dos_attr(path):
    """The DOS attribute byte as the host keeps it: read-only from the
    permission, hidden, system and archive from user.DOSATTRIB (a regular
    file without it needs backing up)."""
    attr = 0 if os.access(path, os.W_OK) or os.stat(path).st_mode & 0o200 else 1
    try:
        text = os.getxattr(path, "user.DOSATTRIB").decode().rstrip("\0")
        attr |= int(text, 16) & 0x26
    except OSError:
        attr |= 0x20
    return attr


def strays(directory):
    """Files a copy may have left beside its target."""
    return [n for n in os.listdir(directory) if n.startswith("~velk")]


def same_file_data(a, b, what):
    check(read(a) == read(b), what + ": the bytes")
    check(int(os.stat(a).st_mtime) == int(os.stat(b).st_mtime), what + ": the time")
    check(dos_attr(a) == dos_attr(b), what + ": the attributes",
          "%x vs %x" % (dos_attr(a), dos_attr(b)))


def copy_targets(run):
    """Copy to a typed path, a directory number, a bare drive, "..", a text
    with a blank, /v; the missing directory made or not; Directory unknown."""
    c, d = run.c, run.d
    src = os.path.join(c, "work", "a.txt")
    write(src, b"alpha bytes\r\n" * 50, EARLY)
    os.setxattr(src, "user.DOSATTRIB", b"0x22")  # hidden and archive
    write(os.path.join(c, "afile"), b"in the way")
    for sub in ("typed", "znum"):
        os.makedirs(os.path.join(c, sub))
    os.makedirs(d, exist_ok=True)
    if not run.start_on_file(["C:\\WORK", "C:\\ZNUM"], os.path.join(c, "work")):
        return
    steps = [
        ("C:\\TYPED", os.path.join(c, "typed", "a.txt")),
        ("2", os.path.join(c, "znum", "a.txt")),
        ("D:", os.path.join(d, "a.txt")),
    ]
    for typed, target in steps:
        if run.command("c", typed) and run.shows("Copy done", "copy to " + typed):
            same_file_data(src, target, "copy to " + typed)
            check(not strays(os.path.dirname(target)), "copy to %s: nothing beside it" % typed)

    # ".." names the drive's recorded current directory, the file's own.
    if run.command("c", ".."):
        run.close_popup("it is the same file as")
        check(read(src) == b"alpha bytes\r\n" * 50, "onto itself: the source unchanged")

    # The blank ends the text: C:\NEW, made on Y.
    if run.command("c", "C:\\NEW DIR") and run.shows("doesn't exist,", "make directory?"):
        run.s.keys("Y")
        if run.shows("Copy done", "copy into the new directory"):
            same_file_data(src, os.path.join(c, "new", "a.txt"), "copy into C:\\NEW")
            check(not os.path.exists(os.path.join(c, "new dir")), "C:\\NEW DIR is not made")

    if run.command("c", "C:\\NOPE") and run.shows("doesn't exist,", "make C:\\NOPE?"):
        run.s.keys("N")
        run.gone("doesn't exist,", "question closed")
        check(not os.path.exists(os.path.join(c, "nope")), "N makes nothing")

    if run.command("c", "C:\\AFILE") and run.shows("doesn't exist,", "make C:\\AFILE?"):
        run.s.keys("Y")
        run.close_popup("Make directory failed")
        check(read(os.path.join(c, "afile")) == b"in the way", "the file in the way stays")

    for typed in ("0", "9"):
        if run.command("c", typed):
            run.wait(lambda r: "Directory unknown" in r[1], "Directory unknown for " + typed)

    # /v: verify on for this copy; the existing target is the same file in
    # time and size.
    if run.command("c", "C:\\TYPED/v") and run.shows("same time, same size", "same wording"):
        run.s.keys("Y")
        if run.shows("Copy done", "copy with /v"):
            same_file_data(src, os.path.join(c, "typed", "a.txt"), "copy with /v")


def target_not_ready(run):
    """A target drive whose folder went away after the start: the copy says
    the drive is not ready and writes nothing; a move onto it writes
    nothing either."""
    c, d = run.c, run.d
    write(os.path.join(c, "src", "one.txt"), b"one\r\n")
    if not run.start_on_file(["C:\\SRC", "D:\\"], os.path.join(c, "src")):
        return
    gone = d + ".away"
    os.rename(d, gone)
    try:
        if run.command("c", "D:\\"):
            rows = run.shows("Copy failed, drive not ready.", "copy to a drive not ready")
            if rows:
                check(any(" Please retry." in r for r in rows), "the popup asks to retry",
                      run.dump())
                run.close_popup("Copy failed, drive not ready.")
        check(not os.path.exists(d), "nothing made where the drive was")
        check(os.listdir(gone) == [], "nothing written to the drive's folder")
        check(read(os.path.join(c, "src", "one.txt")) == b"one\r\n", "the source kept")
    finally:
        if os.path.exists(gone) and not os.path.exists(d):
            os.rename(gone, d)


def failures_say_what_failed(run):
    """A directory that cannot be made on a write-protected drive is told
    as that, not as a name in use; a copy that fails on a full disk leaves
    no "Copying" behind in the message area."""
    c, d = run.c, run.d
    write(os.path.join(c, "src", "big.bin"), b"b" * (1 << 20))
    if not run.start_on_file(["C:\\SRC"], os.path.join(c, "src"),
                             faults="mkdir=EROFS;write@65536=ENOSPC"):
        return
    if run.command("c", "D:\\NEWDIR") and run.shows("doesn't exist,", "make D:\\NEWDIR?"):
        run.s.keys("Y")
        rows = run.shows("Make directory failed", "making the directory fails")
        if rows:
            check(any("Write Protected" in r for r in rows), "the popup says the drive is "
                  "write-protected", run.dump())
            check(not any("Name in use" in r for r in rows), "no name in use", run.dump())
            run.close_popup("Make directory failed")
        check(not os.path.exists(os.path.join(d, "newdir")), "no directory made")
    if run.command("c", "D:\\"):
        rows = run.shows("not copied,", "the copy fails on a full disk")
        if rows:
            check("Copying" not in rows[1], "no Copying while the failure is told", rows[1])
            run.close_popup("not copied,")
            check("Copying" not in run.s.rows()[1], "no Copying after the failure",
                  run.s.rows()[1])
        check(os.listdir(d) == [], "nothing left on D:", str(os.listdir(d)))


def overwrite_wordings(run):
    """The overwrite question's words with the answers Y, N, S and Esc."""
    c = run.c
    src = os.path.join(c, "work", "a.txt")
    new = b"x" * 1000
    write(src, new, LATE)
    cases = [
        ("o1", b"y" * 10, EARLY, "newer, larger  file", "N", False),
        ("o2", b"y" * 5000, LATE + 3600, "older, smaller file", "Y", True),
        ("o3", new, LATE, "same time, same size file", "S", True),
        ("o4", b"y" * 1000, LATE - 3600, "newer, same size file", "Escape", False),
        ("o5", b"y" * 2000, LATE, "same time, smaller file", "Y", True),
    ]
    for name, data, mtime, _, _, _ in cases:
        write(os.path.join(c, name, "a.txt"), data, mtime)
    if not run.start_on_file(["C:\\WORK"], os.path.join(c, "work")):
        return
    for name, data, _, words, key, replaced in cases:
        target = os.path.join(c, name, "a.txt")
        if not run.command("c", "C:\\" + name.upper()):
            continue
        rows = run.shows("Overwrite C:\\%s\\A.txt" % name.upper(), "question for " + name)
        if rows is None:
            continue
        check(any(("with  " + words) in r for r in rows), "wording for " + name, run.dump())
        run.s.keys(key)
        if replaced:
            run.shows("Copy done", "%s: copied after %s" % (name, key))
            same_file_data(src, target, name)
        else:
            run.gone("Overwrite", "%s: question closed" % name)
            check(read(target) == data, "%s: kept after %s" % (name, key))
        check(not strays(os.path.dirname(target)), name + ": nothing beside it")


def backup_and_too_large(run):
    """Backup clears the source's archive bit on disk while the list keeps
    its letters; a file larger than the free space is refused."""
    c, d = run.c, run.d
    src = os.path.join(c, "work", "a.txt")
    write(src, b"backup me", EARLY)
    big = os.path.join(c, "work", "big.dat")
    write(big, b"")
    st = os.statvfs(d)
    free = st.f_bavail * st.f_frsize
    os.truncate(big, free + (1 << 32))  # sparse, more than the drive holds
    os.makedirs(d, exist_ok=True)
    if not run.start_on_file(["/2", "C:\\WORK"], os.path.join(c, "work")):
        return
    rows = run.shows("A       .txt", "the list")
    if rows is None:
        return
    entry_row = next(r for r in rows if "A       .txt" in r)
    check(dos_attr(src) & 0x20, "the source needs backing up")
    if run.command("b", "D:\\") and run.shows("Copy done", "backup done"):
        check(not dos_attr(src) & 0x20, "backup: the source's archive bit is clear on disk")
        check(dos_attr(os.path.join(d, "a.txt")) & 0x20, "backup: the copy needs backing up")
        check(read(os.path.join(d, "a.txt")) == b"backup me", "backup: the bytes")
        rows = run.s.rows()
        check(entry_row in rows, "backup: the list keeps the attribute letters", run.dump())
    run.cursor_to("Big     .dat")
    if run.command("c", "D:\\"):
        run.close_popup("Big.dat not copied,")
        check(not os.path.exists(os.path.join(d, "big.dat")), "too large: nothing written")


def header_counts(rows, path):
    for r in rows:
        if r.startswith(" " + path + " "):
            return " ".join(r.split()[1:4])
    return None


def move_cases(run):
    """Move within the drive, onto a name that exists, to another drive, to
    a directory that is not listed."""
    c = run.c
    for n in ("a", "b", "c"):
        write(os.path.join(c, "work", n + ".txt"), n.encode() * 100, EARLY)
    write(os.path.join(c, "taken", "b.txt"), b"taken")
    os.makedirs(os.path.join(c, "znum"))
    os.makedirs(os.path.join(c, "unlisted"))
    if not run.start_on_file(["C:\\WORK", "C:\\ZNUM"], os.path.join(c, "work")):
        return
    if run.command("m", "2") and run.shows("Move done", "move to a number"):
        check(os.path.exists(os.path.join(c, "znum", "a.txt")), "moved on disk")
        check(not os.path.exists(os.path.join(c, "work", "a.txt")), "gone from its directory")
    run.s.keys("F7", "F7")  # paint again
    rows = run.wait(lambda r: header_counts(r, "C:\\ZNUM") == "1 of 1", "ZNUM counts the file")
    if rows:
        check(header_counts(rows, "C:\\WORK") == "2 of 2", "WORK lost it", run.dump())
    if not run.cursor_to("B       .txt"):
        return
    if run.command("m", "C:\\TAKEN"):
        run.close_popup("C:\\TAKEN\\B.txt exists")
        check(read(os.path.join(c, "taken", "b.txt")) == b"taken", "exists: the target kept")
        check(os.path.exists(os.path.join(c, "work", "b.txt")), "exists: the source kept")
    if run.command("m", "D:\\"):
        run.close_popup("Move Illegal, different drive, ignored")
        check(os.path.exists(os.path.join(c, "work", "b.txt")), "other drive: not moved")
    if run.command("m", "C:\\UNLISTED") and run.shows("Move done", "move to an unlisted dir"):
        check(os.path.exists(os.path.join(c, "unlisted", "b.txt")), "moved to the unlisted dir")
    run.s.keys("F7", "F7")
    rows = run.wait(lambda r: header_counts(r, "C:\\WORK") == "1 of 1", "WORK lists one file")
    if rows:
        check(not any("B       .txt" in r for r in rows), "the moved file is no longer listed")
        check(header_counts(rows, "C:\\ZNUM") == "1 of 1", "ZNUM unchanged", run.dump())


def root_header(rows):
    for r in rows:
        if r.startswith(" C:\\ "):
            return r
    return None


def move_keeps_free_space(run):
    """A move within one drive to a directory the tables do not hold frees
    nothing: the root header's free space stays as it was."""
    c = run.c
    write(os.path.join(c, "mv", "big.dat"), b"\0" * (1 << 20))
    os.makedirs(os.path.join(c, "else", "deep"))
    run.launch(["C:\\", "C:\\MV"], "C=%s,D=%s" % (c, run.d), c, clock=None)
    if not run.comes_up():
        return
    before = run.wait(lambda r: root_header(r) is not None and "free" in root_header(r),
                      "the root header with the free space")
    if not before or not run.cursor_to("Big     .dat"):
        return
    if run.command("m", "C:\\ELSE\\DEEP") and run.shows("Move done", "move to a deeper dir"):
        check(os.path.exists(os.path.join(c, "else", "deep", "big.dat")), "moved on disk")
    run.s.keys("F7", "F7")
    # The file leaves the list with the move itself: the screen is read once
    # the program has taken both F7 (the list drawn again) and waits.
    check(run.s.wait_reading(), "F7 F7 read", run.dump())
    # MV, left without files, counts as not read and is no longer shown.
    rows = run.wait(lambda r: not any("Big     .dat" in x for x in r), "the moved file leaves")
    if rows:
        check(root_header(rows) == root_header(before), "the drive's free space unchanged",
              "before %r\nafter  %r" % (root_header(before), root_header(rows)))


def rename_cases(run):
    """Rename, its case-only change, two periods, a name too long, refused
    names."""
    c = run.c
    write(os.path.join(c, "work", "a.txt"), b"rename me", EARLY)
    write(os.path.join(c, "work", "b.txt"), b"b")
    if not run.start_on_file(["C:\\WORK"], os.path.join(c, "work")):
        return
    if run.command("r", "NEW.TXT"):
        run.shows("New     .txt", "renamed in place")
        check(read(os.path.join(c, "work", "new.txt")) == b"rename me", "renamed on disk")
        check(not os.path.exists(os.path.join(c, "work", "a.txt")), "the old name is gone")
    if run.command("r", "new.txt"):
        run.close_popup("rename not performed")
    refused = ["A.B.C", "ABCDEFGHI.TXT", "A.TEXT", "..\\X.TXT", "D:X.TXT", "C:\\X", "X/Y", "*.TXT",
               "A?", "CON", "NUL.TXT", "PRN", "AUX", "...", "   ", "A+B"]
    for typed in refused:
        if run.command("r", typed):
            run.close_popup("Rename failed for:")
    names = sorted(os.listdir(os.path.join(c, "work")))
    check(names == ["b.txt", "new.txt"], "refused names change nothing on disk", str(names))
    check(not os.listdir(run.d), "nothing reached drive D")


def erase_cases(run):
    """Erase with N, Esc, Y and S; on a read-only file; the first entry
    painted."""
    c = run.c
    for n in ("a", "b", "c"):
        write(os.path.join(c, "work", n + ".txt"), n.encode())
    ro = os.path.join(c, "work", "c.txt")
    os.chmod(ro, 0o444)
    if not run.start_on_file(["C:\\WORK"], os.path.join(c, "work")):
        return
    for key in ("N", "Escape"):
        run.s.keys("e")
        if run.shows("Erase:", "question (%s)" % key):
            run.s.keys(key)
            run.gone("Erase:", "question closed")
            check(os.path.exists(os.path.join(c, "work", "a.txt")), "kept after " + key)
    run.s.keys("e")
    if run.shows("Erase:", "question (Y)"):
        run.s.keys("Y")
        if run.shows("Erase done", "erased"):
            run.shows("~erased~", "the entry shows ~erased~")
            check(not os.path.exists(os.path.join(c, "work", "a.txt")), "a.txt erased")
    run.s.keys("F7", "F7")
    run.wait(lambda r: any(r2.startswith("   B       .txt") for r2 in r),
             "the list starts with the next entry")
    run.cursor_to("B       .txt")
    run.s.keys("e")
    if run.shows("Erase:", "question (S)"):
        run.s.keys("S")
        run.shows("Erase done", "erased with S")
        check(not os.path.exists(os.path.join(c, "work", "b.txt")), "b.txt erased")
    run.s.keys("F7", "F7")
    run.wait(lambda r: not any("~erased~" in x for x in r), "painted again")
    run.cursor_to("C       .txt")
    run.s.keys("e")
    if run.shows("Erase:", "question for the read-only file"):
        run.s.keys("Y")
        run.close_popup("Erase failed for:")
        check(os.path.exists(ro), "the read-only file stays")
        rows = run.s.rows()
        check(any("C       .txt" in r for r in rows), "its entry stays", run.dump())


def read_only_in_the_value(run):
    """Read-only set in user.DOSATTRIB (as a client of a file server sets
    it) while the permission still allows writing: Erase is refused, and
    Backup clears the archive bit alone, read-only staying in the value and
    reaching the permission."""
    c, d = run.c, run.d
    work = os.path.join(c, "work")
    keep = os.path.join(work, "keep.txt")
    saved = os.path.join(work, "saved.txt")
    for path in (keep, saved):
        write(path, b"server file", EARLY)
        os.chmod(path, 0o644)
        os.setxattr(path, "user.DOSATTRIB", b"0x21")
    os.makedirs(d, exist_ok=True)
    if not run.start_on_file(["C:\\WORK"], work):
        return
    run.cursor_to("Keep    .txt")
    run.s.keys("e")
    if run.shows("Erase:", "the erase question"):
        run.s.keys("Y")
        run.close_popup("Erase failed for:")
    check(read(keep) == b"server file", "the read-only file is not erased")
    run.cursor_to("Saved   .txt")
    if run.command("b", "D:\\") and run.shows("Copy done", "backup done"):
        value = os.getxattr(saved, "user.DOSATTRIB").decode().rstrip("\0")
        check(int(value, 16) & 0x37 == 0x01, "backup clears archive and keeps read-only", value)
        check(not os.stat(saved).st_mode & 0o200, "read-only reaches the permission",
              oct(os.stat(saved).st_mode))
        check(read(os.path.join(d, "saved.txt")) == b"server file", "backup: the bytes")


def permissions(run):
    """With umask 022: a copy of a 0600 file over a 0600 file of another
    owner keeps that owner and 0600; a new copy of a 0750 file is 0750, not
    the 0644 a plain new file would get."""
    c, d = run.c, run.d
    work = os.path.join(c, "work")
    secret = os.path.join(work, "secret.txt")
    tool = os.path.join(work, "tool.sh")
    write(secret, b"new secret", EARLY)
    os.chmod(secret, 0o600)
    write(tool, b"#!/bin/sh\n", EARLY)
    os.chmod(tool, 0o750)
    target = os.path.join(d, "secret.txt")
    write(target, b"old secret", LATE)
    os.chmod(target, 0o600)
    root = os.geteuid() == 0
    if root:
        os.chown(target, 1000, 1000)
    if not run.start_on_file(["C:\\WORK"], work):
        return
    run.cursor_to("Secret  .txt")
    if run.command("c", "D:\\") and run.shows("Overwrite", "overwrite question"):
        run.s.keys("y")
        if run.shows("Copy done", "copy over the other owner's file"):
            st = os.stat(target)
            check(read(target) == b"new secret", "the new bytes are in place")
            check(st.st_mode & 0o7777 == 0o600, "the copy keeps 0600", oct(st.st_mode))
            if root:
                check((st.st_uid, st.st_gid) == (1000, 1000), "the copy keeps its owner",
                      (st.st_uid, st.st_gid))
            check(not strays(d), "nothing beside the target", os.listdir(d))
    run.cursor_to("Tool    .sh")
    if run.command("c", "D:\\") and run.shows("Copy done", "a new copy"):
        mode = os.stat(os.path.join(d, "tool.sh")).st_mode & 0o7777
        check(mode == 0o750, "a new copy has the source's bits less the umask", oct(mode))


# A copy held by its fault plan once this many bytes of it are written:
# the next write waits until the test's file "go" exists.
HELD_AFTER = 1 << 20


def held_copy(run, src, target, what):
    """velk started afresh with writes held after HELD_AFTER bytes, C of
    src to the target's directory with /v, Y to the overwrite question;
    the path of the file that lets the copy go once it is held, or None."""
    go = os.path.join(run.c, "..", "go-" + what)
    faults = "write@%d=hold:%s" % (HELD_AFTER, go)
    if not run.start_on_file(["C:\\WORK"], os.path.join(run.c, "work"), faults=faults,
                             escdelay=0):
        return None
    if not run.command("c", "C:\\T/v") or not run.shows("Overwrite", "%s: overwrite question" % what):
        return None
    run.s.keys("Y")
    d = os.path.dirname(target)

    def held():
        news = strays(d)
        return len(news) == 1 and os.path.getsize(os.path.join(d, news[0])) == HELD_AFTER
    if not wait_until(held, 30):
        check(False, "%s: the copy is held part way" % what, str(os.listdir(d)))
        return None
    return go


def abort_and_term(run):
    """Esc during a copy answered Y, then TERM sent during a copy: the old
    target stays, nothing is left beside it. Each copy is held part way by
    the fault plan while the Esc or the TERM comes."""
    c = run.c
    src = os.path.join(c, "work", "a.dat")
    write(src, b"")
    os.truncate(src, 16 << 20)  # sparse: quick to make
    target = os.path.join(c, "t", "a.dat")
    write(target, b"the old file")
    go = held_copy(run, src, target, "Esc")
    if go is not None:
        check(run.s.keys_held("Escape"), "the Esc waits in the terminal's input")
        with open(go, "w"):
            pass
        if run.shows("Abort copy?", "abort question"):
            run.s.keys("Y")
            run.close_popup("A.dat not copied, user cancelled")
    check(read(target) == b"the old file", "cancelled: the old file stays")
    check(not strays(os.path.dirname(target)), "cancelled: nothing beside it")
    if held_copy(run, src, target, "TERM") is not None:
        code = run.s.end_command()
        check(code is not None, "TERM ends the program")
    check(read(target) == b"the old file", "TERM: the old file stays")
    check(not strays(os.path.dirname(target)), "TERM: nothing beside it",
          str(os.listdir(os.path.dirname(target))))
    check(os.path.getsize(src) == 16 << 20, "TERM: the source unchanged")


def host_copy_cases(run):
    """A file of several steps of the host's own copy (copy_file_range):
    copied whole, with its time and attributes; then held by the fault plan
    in its second step while Esc waits, answered Y: the old target stays and
    nothing is left beside it; the same copy with the host's copy refused
    (EXDEV, as between two file systems) goes through memory and gives the
    same file."""
    c = run.c
    src = os.path.join(c, "work", "big.dat")
    data = bytes(range(256)) * (45 << 12) + b"odd tail"  # 45 MB and a bit: three steps
    write(src, data, EARLY)
    target = os.path.join(c, "t", "big.dat")
    os.makedirs(os.path.dirname(target))
    if run.start_on_file(["C:\\WORK"], os.path.join(c, "work")) and run.command("c", "C:\\T"):
        if run.shows("Copy done", "the host's copy is done", 60):
            same_file_data(src, target, "the host's copy")
            check(not strays(os.path.dirname(target)), "the host's copy: nothing beside it")
    os.remove(target)
    write(target, b"the old file")
    go = os.path.join(run.tmp, "go")
    if run.start_on_file(["C:\\WORK"], os.path.join(c, "work"), faults="copy_range@1=hold:" + go,
                         escdelay=0):
        if run.command("c", "C:\\T") and run.shows("Overwrite", "overwrite question"):
            run.s.keys("Y")
            if run.shows("Copying Big.dat", "copying"):
                check(run.s.keys_held("Escape"), "the Esc waits in the terminal's input")
                with open(go, "w"):
                    pass
                if run.shows("Abort copy?", "Esc between steps of the host's copy"):
                    run.s.keys("Y")
                    run.close_popup("Big.dat not copied, user cancelled")
    check(read(target) == b"the old file", "cancelled: the old file stays")
    check(not strays(os.path.dirname(target)), "cancelled: nothing beside it")
    if run.start_on_file(["C:\\WORK"], os.path.join(c, "work"), faults="copy_range=EXDEV"):
        if run.command("c", "C:\\T") and run.shows("Overwrite", "overwrite question again"):
            run.s.keys("Y")
            if run.shows("Copy done", "the copy through memory is done", 60):
                same_file_data(src, target, "the copy through memory")
                check(not strays(os.path.dirname(target)), "through memory: nothing beside it")


def host_twin_after_erase(run):
    """A file another program makes in a directory velk has read, before
    velk erases a file there, counts for the next copy into it: a copy
    under a name that differs from it only in case asks before replacing
    it, N keeps it, and nothing is made beside it."""
    c = run.c
    t = os.path.join(c, "t")
    write(os.path.join(c, "work", "b.txt"), b"mine")
    write(os.path.join(t, "x.txt"), b"x")
    os.utime(t, (EARLY, EARLY))  # quiet for long: velk trusts its reading
    if not run.start_on_file(["C:\\WORK", "C:\\T"], os.path.join(c, "work")):
        return
    twin = os.path.join(t, "B.TXT")
    write(twin, b"host's own")
    run.cursor_to("X       .txt")
    run.s.keys("e")
    if run.shows("Erase:", "erase question"):
        run.s.keys("Y")
        run.shows("Erase done", "x.txt erased")
    check(not os.path.exists(os.path.join(t, "x.txt")), "x.txt is gone")
    run.cursor_to("B       .txt")
    if run.command("c", "C:\\T") and run.shows("Overwrite", "the host's B.TXT counts"):
        run.s.keys("N")
        run.gone("Overwrite", "question closed")
    check(read(twin) == b"host's own", "the host's file stays")
    check(sorted(os.listdir(t)) == ["B.TXT"], "nothing beside it", str(os.listdir(t)))


def main():
    scenarios = [
        ("targets", copy_targets),
        ("overwrite", overwrite_wordings),
        ("not_ready", target_not_ready),
        ("what_failed", failures_say_what_failed),
        ("backup", backup_and_too_large),
        ("move", move_cases),
        ("move_free", move_keeps_free_space),
        ("rename", rename_cases),
        ("erase", erase_cases),
        ("read_only_value", read_only_in_the_value),
        ("permissions", permissions),
        ("abort", abort_and_term),
        ("host_copy", host_copy_cases),
        ("host_twin", host_twin_after_erase),
    ]
    # The umask the permission checks count on; tmux servers started here
    # and velk in them inherit it.
    os.umask(0o022)
    return run_scenarios(__doc__, scenarios, tools=("tmux",))


if __name__ == "__main__":
    sys.exit(main())
