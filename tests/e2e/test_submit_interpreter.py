#!/usr/bin/env python3
"""End to end: commands from the submit line and from Alt-key macros run by
velk's own command interpreter (COMSPEC unset, so command.com beside velk),
in tmux at 80x25 over trees made here.

Usage: python3 test_submit_interpreter.py path/to/velk

What is checked comes from the files the commands leave on disk, from what
they write on the terminal and from the exit code; the expected contents
are the ones written here.
"""
import os
import shutil
import stat
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from test_submit import EDIT_POPUP, PAUSE, Run, write  # noqa: E402
from tmux_pane import check  # noqa: E402
from velk_run import MARK  # noqa: E402

OWN = {"COMSPEC": None}
HEADING = "  Filename"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def host_names(directory):
    return sorted(os.listdir(directory))


def listed(rows, cell):
    return any(cell in r for r in rows[5:23])


def line_empty(run, prompt):
    """The list is back and the submit line emptied: the command is over."""
    return run.wait(lambda r: r[2].startswith(HEADING) and r[1].strip() == prompt
                    and not any("ERRORLEVEL" in x or "failed" in x for x in r),
                    "back in the list after the command", 15)


def submit(run, text, key="Enter"):
    """Types text on a fresh submit line and runs it with key."""
    run.s.keys("Escape", "text:" + text, key)


def running(velk, tmp):
    """Enter making a file, REM, ERRORLEVEL 1, a name that is no program,
    F4's pause, tags kept, keys typed meanwhile, F3; Alt macros with ^4 and
    ^3."""
    run = Run(velk, tmp)
    work = os.path.join(run.root, "work")
    write(os.path.join(work, "a.txt"), "alpha\r\n")
    write(os.path.join(work, "three.com"), "#!/bin/sh\nexit 3\n")
    os.chmod(os.path.join(work, "three.com"), stat.S_IRWXU)
    write(os.path.join(work, "VELK.MAC"), "alt-f type ^NE^4\nalt-e false^3\n")
    if not run.start(["C:\\WORK"], cwd=work, env=OWN):
        return
    s = run.s
    # A tag on A.txt, then a command: the file is made, the list is not
    # read again and the tag stays.
    s.keys("Down", "t")
    run.wait(lambda r: r[5][1] == MARK, "A.txt tagged")
    submit(run, "COPY A.TXT TAGGED.TXT")
    rows = line_empty(run, "C:\\WORK>")
    check([n for n in host_names(work) if n.lower() == "tagged.txt"] != [],
          "the command ran while a file was tagged", host_names(work))
    if rows:
        check(rows[5][1] == MARK, "the tag is still shown", rows[5])
        check(not listed(rows, "Tagged  .txt"), "no re-read while files are tagged", run.dump())
    s.keys("u")
    run.wait(lambda r: r[5][1] != MARK, "A.txt untagged")

    # Nothing tagged: the new file is listed after the re-read.
    submit(run, "COPY A.TXT MADE.TXT")
    rows = line_empty(run, "C:\\WORK>")
    made = [n for n in host_names(work) if n.lower() == "made.txt"]
    check(len(made) == 1 and read(os.path.join(work, made[0])) == b"alpha\r\n",
          "COPY made the file", host_names(work))
    check(rows is not None and listed(rows, "Made    .txt"), "the made file is listed",
          run.dump())

    # REM runs nothing, not even the redirection in its text.
    submit(run, "REM > CANARY.TXT")
    line_empty(run, "C:\\WORK>")
    check(not any(n.lower() == "canary.txt" for n in host_names(work)),
          "REM made no file", host_names(work))

    # A program ending with 1, and a name that is no program.
    for text in ("false", "NOSUCHPROG"):
        submit(run, text)
        rows = run.wait(lambda r: any("an ERRORLEVEL of 1" in x for x in r),
                        "%s: the ERRORLEVEL popup" % text)
        if rows:
            check(any("Called program returned" in x for x in rows), "its first line", run.dump())
        s.keys("Space")
        line_empty(run, "C:\\WORK>")

    # F4: the command's output stays until a key.
    submit(run, "ECHO said by the command", "F4")
    rows = run.wait(lambda r: any(PAUSE in x for x in r), "F4's pause line")
    if rows:
        check(any(x.startswith("said by the command") for x in rows), "the output stays",
              run.dump())
    s.keys("Space")
    line_empty(run, "C:\\WORK>")

    # Keys typed while the command runs: F10 would end velk, J show the tree.
    submit(run, "sleep 2")
    time.sleep(0.8)
    s.keys("F10", "j")
    rows = line_empty(run, "C:\\WORK>")
    time.sleep(0.6)
    check(s.exit_code(0.2) is None, "F10 typed during the command was thrown away")
    check(s.rows()[2].startswith(HEADING), "J typed during the command was thrown away",
          run.dump())

    # F3: velk ends with the command's exit code, the terminal as it was.
    submit(run, "three", "F3")
    code = s.exit_code()
    check(code == 3, "F3 ends velk with the command's exit code", "code %r" % code)
    with open(s.stty_before) as a, open(s.stty_after) as b:
        check(a.read() == b.read(), "F3 gives the terminal back as it was")

    # Alt macros: ^4 pauses after TYPE, ^3 ends velk with false's 1.
    if not run.start(["C:\\WORK"], cwd=work, env=OWN):
        return
    s.keys("Down", "M-f")
    rows = run.wait(lambda r: any(PAUSE in x for x in r), "^4: the pause line")
    if rows:
        check(any(x.startswith("alpha ") for x in rows), "^4: TYPE showed A.txt", run.dump())
    s.keys("Space")
    line_empty(run, "C:\\WORK>")
    s.keys("M-e")
    code = s.exit_code()
    check(code == 1, "^3 ends velk with the command's exit code", "code %r" % code)
    with open(s.stty_before) as a, open(s.stty_after) as b:
        check(a.read() == b.read(), "^3 gives the terminal back as it was")


def main():
    velk = tmux_pane.program_argument(__doc__)
    if velk is None:
        return 1
    tmp = tempfile.mkdtemp(prefix="velk-interp-")
    only = os.environ.get("VELK_E2E_ONLY")
    try:
        for part in (running,):
            if not only or only == part.__name__:
                part(velk, tmp)
    finally:
        tmux_pane.Pane(tmp).close()
        shutil.rmtree(tmp, ignore_errors=True)
    return tmux_pane.verdict()


if __name__ == "__main__":
    sys.exit(main())
