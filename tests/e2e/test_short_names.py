#!/usr/bin/env python3
"""End to end: short names reach the host file they were shown for, from
the list, the submit line and macros run by velk's own interpreter; case
twins count as existing; copies and moves keep host names; F9 shows the
host file of an entry; /i does not follow a link out of the drive. In tmux
at 80x25 over trees made here.

Usage: python3 test_short_names.py path/to/velk

Short names are worked out here from the naming rule (a name alone with
its stem: STEM~1.EXT; names that share a stem: two characters of it, four
hexadecimal digits of the host name's hash, ~1); what is checked is what
the files on disk and the screen show.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import check  # noqa: E402
from velk_run import read, run_scenarios, write  # noqa: E402

EDIT_POPUP = "Edit the Submit line if needed,"


def name_hash(host):
    """The four hexadecimal digits of a host name: 32-bit FNV-1a over its
    bytes, the two halves joined by exclusive or."""
    h = 2166136261
    for b in host.encode():
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return "%04X" % ((h >> 16) ^ (h & 0xFFFF))


def shared(host, front, ext):
    """The short name of a host name whose stem others share."""
    return "%s%s~1.%s" % (front, name_hash(host), ext)


def cell(short):
    """How the list shows a short name: "Name    .ext"."""
    base, _, ext = short.partition(".")
    base = base[0].upper() + base[1:].lower()
    return "%-8s.%s" % (base, ext.lower()) if ext else base


def erase_then_del_through_f6(run):
    """E on one of four names of a stem, then del built with F6 on another:
    exactly the file under the cursor goes."""
    work = os.path.join(run.c, "work")
    hosts = ["longname_%s.txt" % x for x in "abcd"]
    for h in hosts:
        write(os.path.join(work, h), h.encode())
    if not run.start_on_file(["C:\\WORK"], work):
        return
    names = {h: shared(h, "LO", "TXT") for h in hosts}
    run.cursor_to(cell(names["longname_a.txt"]))
    run.s.keys("e")
    if run.shows("Erase:", "the erase question"):
        run.s.keys("Y")
        run.shows("Erase done", "erased")
    check(not os.path.exists(os.path.join(work, "longname_a.txt")), "longname_a.txt erased")
    target = names["longname_c.txt"]
    run.cursor_to(cell(target))
    run.s.keys("Escape", "text:del ", "Escape", "F6")
    rows = run.wait(lambda r: cell(target).replace(" ", "").lower() in r[1].lower(),
                    "F6 put the name under the cursor on the line")
    if rows is None:
        return
    run.s.keys("Enter")
    run.wait_host(lambda: not os.path.exists(os.path.join(work, "longname_c.txt")),
                  "the file under the cursor is deleted")
    run.back_in_list("C:\\WORK>")
    for h in ("longname_b.txt", "longname_d.txt"):
        check(os.path.exists(os.path.join(work, h)), h + " stays")
    rows = run.s.rows()
    check(not any(cell(target) in r for r in rows), "its entry is gone after the re-read",
          run.dump())
    # One more erased: longname_d.txt is the last of its stem, and a reading
    # afresh would give it another name; del still reaches it alone.
    run.cursor_to(cell(names["longname_b.txt"]))
    run.s.keys("e")
    if run.shows("Erase:", "the second erase question"):
        run.s.keys("Y")
        run.shows("Erase done", "erased again")
    target = names["longname_d.txt"]
    run.cursor_to(cell(target))
    run.s.keys("Escape", "text:del ", "Escape", "F6")
    if run.wait(lambda r: cell(target).replace(" ", "").lower() in r[1].lower(),
                "F6 put the last name on the line") is None:
        return
    run.s.keys("Enter")
    run.wait_host(lambda: os.listdir(work) == [], "the last file under the cursor is deleted")


def macro_after_a_file_made_outside(run):
    """A file of the same stem made from outside, F8, then the example macro
    gone on the entry read first: that file goes, the newcomer stays."""
    pics = os.path.join(run.c, "pics")
    write(os.path.join(pics, "Photo 2.jpg"), b"two")
    write(os.path.join(pics, "VELK.MAC"), b"gone    del ^                   ; delete a file\n")
    drives = "C=%s,D=%s" % (run.c, run.d)
    if not run.start_list(["C:\\PICS"], drives, pics, clock=None) or not run.to_file():
        return
    run.cursor_to(cell("PHOTO2~1.JPG"))
    write(os.path.join(pics, "photo 20.jpg"), b"twenty")
    run.s.keys("F8")
    run.wait(lambda r: "3 of   3  Files" in r[4], "the newcomer is counted after F8")
    run.cursor_to(cell("PHOTO2~1.JPG"))
    run.s.keys("F6", "Home", "text:gone", "Enter")
    if run.shows(EDIT_POPUP, "the edit popup") is None:
        return
    run.s.keys("Enter")
    run.wait_host(lambda: not os.path.exists(os.path.join(pics, "Photo 2.jpg")),
                  "the macro deletes the file under the cursor")
    run.back_in_list("C:\\PICS>")
    check(os.path.exists(os.path.join(pics, "photo 20.jpg")), "the newcomer stays")


def case_twin_copy_asks(run):
    """Copy onto a drive whose folder holds readme.txt and README.TXT: the
    Overwrite question comes; N keeps both, Y replaces readme.txt alone."""
    work = os.path.join(run.c, "work")
    write(os.path.join(work, "readme.txt"), b"the source")
    os.makedirs(run.d, exist_ok=True)
    write(os.path.join(run.d, "readme.txt"), b"lower")
    write(os.path.join(run.d, "README.TXT"), b"upper")
    if not run.start_on_file(["C:\\WORK"], work):
        return
    run.cursor_to(cell("README.TXT"))
    for answer in ("N", "Y"):
        if not run.command("c", "D:") or run.shows("Overwrite", "Overwrite asked") is None:
            return
        run.s.keys(answer)
        if answer == "N":
            run.gone("Overwrite", "question closed")
            check(read(os.path.join(run.d, "readme.txt")) == b"lower", "N keeps readme.txt")
        else:
            run.shows("Copy done", "copied after Y")
            check(read(os.path.join(run.d, "readme.txt")) == b"the source", "Y replaces readme.txt")
        check(read(os.path.join(run.d, "README.TXT")) == b"upper", "README.TXT is never touched")
        check(sorted(os.listdir(run.d)) == ["README.TXT", "readme.txt"], "no third file",
              sorted(os.listdir(run.d)))


def copies_and_moves_keep_host_names(run):
    """Group copy to D: and M to another directory keep every host name."""
    doc = os.path.join(run.c, "doc")
    hosts = ["CHANGES.gz", "My Documents.html", "README.Debian.gz", "UPPER.TXT"]
    for h in hosts:
        write(os.path.join(doc, h), h.encode())
    os.makedirs(os.path.join(run.c, "other"))
    os.makedirs(run.d, exist_ok=True)
    if not run.start_on_file(["C:\\DOC"], doc):
        return
    run.s.keys("Home")
    if run.wait(lambda r: r[24].startswith(" Add Form Group"), "on the header") is None:
        return
    run.s.keys("t")
    if run.shows("Tag files for this directory", "the pattern prompt") is None:
        return
    run.s.keys("text:*.*", "Enter")
    run.wait(lambda r: "   4 tagged," in r[2], "four tagged")
    run.s.keys("g")
    if run.shows("Group menu:", "the Group menu") is None:
        return
    run.s.keys("c")
    if run.shows("Enter target drive/directory", "the target prompt") is None:
        return
    run.s.keys("text:D:", "Enter")
    run.wait_host(lambda: sorted(os.listdir(run.d)) == sorted(hosts),
                  "the group copy keeps every host name")
    check(sorted(os.listdir(run.d)) == sorted(hosts), "names on D:", sorted(os.listdir(run.d)))
    for h in hosts:
        check(read(os.path.join(run.d, h)) == h.encode(), h + ": its bytes")
    if run.shows("Remove all tags?", "the group is done", 15):
        run.s.keys("Y")
        run.gone("Remove all tags?", "the tags question closed")
    for h in ("My Documents.html", "UPPER.TXT"):
        short = {"My Documents.html": "MYDOCU~1.HTM", "UPPER.TXT": "UPPER.TXT"}[h]
        run.cursor_to(cell(short))
        if run.command("m", "C:\\OTHER"):
            run.shows("Move done", "moved " + h)
        check(os.path.exists(os.path.join(run.c, "other", h)), "the move keeps " + h,
              sorted(os.listdir(os.path.join(run.c, "other"))))
        check(not os.path.exists(os.path.join(doc, h)), h + " left its directory")


def f9_shows_the_host_file(run):
    """F9 on an entry: a popup with its host path, size and attributes; any
    key closes it."""
    doc = os.path.join(run.c, "doc")
    write(os.path.join(doc, "README.Debian.gz"), b"z" * 1234)
    if not run.start_on_file(["C:\\DOC"], doc):
        return
    run.cursor_to(cell("README~1.GZ"))
    run.s.keys("F9")
    host = os.path.join(doc, "README.Debian.gz")
    rows = run.shows(host, "F9 shows the host path")
    if rows is None:
        return
    check(any("Size:        1234 bytes" in r for r in rows), "the size in bytes", run.dump())
    check(any("Attributes:  ....A" in r for r in rows), "the DOS attributes", run.dump())
    check(any("host file of c:\\doc\\readme~1.gz" in r.lower() for r in rows), "the DOS name",
          run.dump())
    run.s.keys("x")
    run.gone(host, "any key closes the popup")
    check(os.path.exists(host), "F9 changes nothing")


def links_out_of_the_drive(run):
    """/i over a link to / and a link out of the drive's folder: listed as
    files, not read; a link inside the drive is read."""
    a = os.path.join(run.c, "a")
    write(os.path.join(a, "sub", "inner.txt"), b"inner")
    os.makedirs(os.path.join(run.tmp, "outside"), exist_ok=True)
    write(os.path.join(run.tmp, "outside", "secret.txt"), b"secret")
    os.symlink("/", os.path.join(a, "root"))
    os.symlink(os.path.join(run.tmp, "outside"), os.path.join(a, "away"))
    os.symlink("sub", os.path.join(a, "near"))
    if not run.start_on_file(["/i", "C:\\A"], a):
        return
    rows = run.wait(lambda r: any(x.startswith(" C:\\A\\NEAR ") for x in r),
                    "the link inside the drive is read")
    if rows is None:
        return
    for name in ("ROOT", "AWAY"):
        check(not any(("C:\\A\\" + name) in x for x in rows), name + " is not read", run.dump())
    check(any("Root    " in x and "<D>" not in x.split("Root    ")[1][:6] for x in rows),
          "the link to / is listed as a file", run.dump())
    run.cursor_to("Away    ")
    run.s.keys("v")
    run.shows("Cannot open:", "V refuses to read through the link")
    check(not any("secret" in x for x in run.s.rows()), "V does not read through it",
          run.dump())


def main():
    return run_scenarios(__doc__, (erase_then_del_through_f6, macro_after_a_file_made_outside,
                                   case_twin_copy_asks, copies_and_moves_keep_host_names,
                                   f9_shows_the_host_file, links_out_of_the_drive))


if __name__ == "__main__":
    sys.exit(main())
