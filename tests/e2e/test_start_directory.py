"""A start directory that cannot be used, driven in a real terminal (tmux,
80x25): velk says on standard output what it shows instead and why, before
the first paint, and shows a directory that exists.

Usage: python3 test_start_directory.py path/to/velk
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from tmux_pane import check  # noqa: E402

# Root reads every directory: the unreadable case runs velk as nobody,
# from a copy in the test's own folder (the checkout may sit where nobody
# cannot enter).
AS_NOBODY = "setpriv --reuid=65534 --regid=65534 --clear-groups "


def runnable_copy(velk, work):
    """velk and the interpreter beside it copied into work/bin, where every
    user can run them; the copy's path."""
    bin_dir = os.path.join(work, "bin")
    os.mkdir(bin_dir)
    os.chmod(bin_dir, 0o755)
    for name in (os.path.basename(velk), "command.com"):
        src = os.path.join(os.path.dirname(velk), name)
        if os.path.exists(src):
            shutil.copy2(src, os.path.join(bin_dir, name))
            os.chmod(os.path.join(bin_dir, name), 0o755)
    return os.path.join(bin_dir, os.path.basename(velk))


def reachable_by_nobody(path):
    """Whether every folder above path lets others through."""
    parent = os.path.dirname(os.path.abspath(path))
    while True:
        if not os.stat(parent).st_mode & 0o001:
            return False
        if parent == "/":
            return True
        parent = os.path.dirname(parent)


def nobody_can_run(velk):
    """Whether user nobody can run velk (every folder above it lets others
    through); says why not when it cannot."""
    r = subprocess.run(AS_NOBODY.split() + ["/bin/sh", "-c", 'test -x "$0"', velk],
                       capture_output=True, text=True, check=False)
    check(r.returncode == 0, "user nobody can run %s (the folders above it must let others "
          "through; TMPDIR may name one that does not)" % velk, r.stderr)
    return r.returncode == 0


def note_then_listing(velk, work, what, drives, cwd, note, header, before="", prefix=""):
    """Starts velk (no terms) in cwd after the shell text before; the note
    must be on the screen while the first popup holds start-up, on one
    line of its own, and the directory header must be painted after it."""
    s = tmux_pane.Pane(work)
    s.start(before + prefix + tmux_pane.velk_command(velk, [], drives), cwd)
    try:
        rows = s.wait_for(lambda rows: "Macro file not found" in "".join(rows), 30)
        if rows is None:
            code = s.exit_code(0)
            check(False, "%s: velk comes up (%s); the screen:" % (
                what, "still running" if code is None else "ended with %d" % code), s.screen())
            return
        text = "".join(rows)
        check(note in text, "%s: the note is on the screen" % what, s.screen())
        check(text.count("The start directory") == 1, "%s: one note" % what, s.screen())
        # Console text starts on row 5; the note follows its line break.
        check(rows[6].startswith(" " * 8 + "The start directory"),
              "%s: the note starts its own line" % what, s.screen())
        check("Filename Ext" not in text, "%s: the note comes before the first paint" % what,
              s.screen())
        s.keys("Enter")
        rows = s.wait_text(header)
        check(rows is not None, "%s: %r is listed" % (what, header), s.screen())
        check(rows is not None and rows[4].startswith(header),
              "%s: the directory shown is current" % what, s.screen())
    finally:
        s.close()


def unreadable(velk, work, drive):
    secret = os.path.join(drive, "proj", "secret")
    os.makedirs(secret)
    os.chmod(secret, 0)
    prefix = ""
    if os.geteuid() == 0:
        if not nobody_can_run(velk):
            return
        prefix = AS_NOBODY
    note_then_listing(velk, work, "unreadable", "C=" + drive, secret,
                      "The start directory %s cannot be read; showing C:\\PROJ instead" % secret,
                      " C:\\PROJ ", prefix=prefix)
    os.chmod(secret, 0o755)


def deleted(velk, work, drive):
    gone = os.path.join(drive, "sub", "gone")
    os.makedirs(gone)
    note_then_listing(velk, work, "deleted", "C=" + drive, gone,
                      "The start directory %s no longer exists; showing C:\\SUB instead" % gone,
                      " C:\\SUB ", before="rmdir %s; " % gone)


def in_no_drive_with_every_letter_mapped(velk, work, drive):
    letters = os.path.join(work, "letters")
    drives = []
    for i in range(26):
        letter = chr(ord("A") + i)
        root = drive if letter == "C" else os.path.join(letters, letter.lower())
        os.makedirs(root, exist_ok=True)
        drives.append("%s=%s" % (letter, root))
    elsewhere = os.path.join(work, "elsewhere")
    os.makedirs(elsewhere)
    note_then_listing(velk, work, "every letter mapped", ",".join(drives), elsewhere,
                      "The start directory %s is in no drive and no drive letter is free; "
                      "showing C:\\ instead" % elsewhere, " C:\\ ")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    velk = os.path.abspath(sys.argv[1])
    if not shutil.which("tmux"):
        print("tmux is needed")
        return 1
    work = tempfile.mkdtemp(prefix="velk-e2e-")
    if os.geteuid() == 0 and not reachable_by_nobody(work):
        # A TMPDIR that others cannot enter: the system's own folder then.
        os.rmdir(work)
        work = tempfile.mkdtemp(prefix="velk-e2e-", dir="/tmp")
    try:
        # velk may run as nobody, who must reach the drive and the program.
        os.chmod(work, 0o755)
        velk = runnable_copy(velk, work)
        drive = os.path.join(work, "c")
        os.mkdir(drive)
        open(os.path.join(drive, "readme.txt"), "w").close()
        unreadable(velk, work, drive)
        deleted(velk, work, drive)
        in_no_drive_with_every_letter_mapped(velk, work, drive)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return tmux_pane.verdict()


if __name__ == "__main__":
    sys.exit(main())
