#!/usr/bin/env python3
"""End to end: batch files and the DOS filters through velk's own command
interpreter (COMSPEC unset), from the submit line in tmux at 80x25 over
trees made here: the ERRORLEVEL ladder, IF EXIST of a directory's NUL,
DIR piped into FIND, a long file piped into MORE a screen at a time, DEL's
question answered by a line; and the interpreter at its own prompt, where
ECHO OFF hides the prompt and Ctrl-C at MORE's prompt gives the terminal
back as it was.

Usage: python3 test_batch_filters.py path/to/velk

The expected screens come from the files written here.
"""
import os
import shlex
import signal
import stat
import sys
import termios

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from test_submit import PAUSE, run_with_stand_in  # noqa: E402
from tmux_pane import check  # noqa: E402
from velk_run import write  # noqa: E402

OWN = {"COMSPEC": None}
PROMPT = "C:\\WORK>"
MORE = "-- More --"


def new_work(run):
    """C:\\WORK made with a macro file there (no notice at start)."""
    work = os.path.join(run.root, "work")
    write(os.path.join(work, "VELK.MAC"), "nil ^N\n")
    return work


def dos_lines(*lines):
    return "".join(l + "\r\n" for l in lines)


def output_rows(run, text):
    """Runs text with F4; the screen while the pause line shows."""
    run.submit(text, "F4")
    return run.wait(lambda r: any(PAUSE in x for x in r), "%s: the pause line" % text)


def starts(rows, text):
    return any(r.startswith(text) for r in rows)


def ladder_and_nul(run):
    """A program's exit code read by IF ERRORLEVEL after internal commands;
    IF EXIST SUB\\NUL for a directory and for a name that is none."""
    work = new_work(run)
    write(os.path.join(work, "err2.com"), "#!/bin/sh\nexit 2\n")
    os.chmod(os.path.join(work, "err2.com"), stat.S_IRWXU)
    write(os.path.join(work, "ladder.bat"),
          dos_lines("@echo off", "err2", "if errorlevel 3 echo three", "if errorlevel 2 echo two",
                    "echo x", "set v=1", "if errorlevel 2 echo still-2"))
    os.makedirs(os.path.join(work, "sub"))
    if not run.start_list(["C:\\WORK"], cwd=work, env=OWN):
        return
    rows = output_rows(run, "LADDER")
    if rows:
        check(starts(rows, "two") and starts(rows, "x") and starts(rows, "still-2"),
              "the ladder reads ERRORLEVEL 2 past ECHO and SET", run.dump())
        check(not starts(rows, "three"), "ERRORLEVEL 3 does not hold", run.dump())
    run.s.keys("Space")
    run.back_in_list(PROMPT, clean=True)

    for text, shown in (("IF EXIST SUB\\NUL ECHO sub-is-a-dir", True),
                        ("IF EXIST NOSUCH\\NUL ECHO nosuch-is-a-dir", False)):
        rows = output_rows(run, text)
        word = text.split()[-1]
        if rows:
            check(starts(rows, word) == shown, "%s: %s" % (text, "shown" if shown else "not shown"),
                  run.dump())
        run.s.keys("Space")
        run.back_in_list(PROMPT, clean=True)
    check(run.s.exit_code(0.2) is None, "velk is still running")


def filters(run):
    """DIR | FIND "TXT" shows the .TXT lines only; TYPE BIG.TXT | MORE stops
    after each screenful until a key; DEL's question takes Y and Enter."""
    work = new_work(run)
    for name in ("a.txt", "b.txt", "notes.doc"):
        write(os.path.join(work, name), "n\r\n")
    write(os.path.join(work, "big.txt"), dos_lines(*["line %02d" % i for i in range(1, 61)]))
    for name in ("j1.tmp", "j2.tmp"):
        write(os.path.join(work, "junk", name), "j")
    if not run.start_list(["C:\\WORK"], cwd=work, env=OWN):
        return
    s = run.s

    rows = output_rows(run, 'DIR | FIND "TXT"')
    if rows:
        for cell in ("A        TXT", "B        TXT", "BIG      TXT"):
            check(starts(rows, cell), "FIND shows " + cell, run.dump())
        check(not any("Volume in drive" in r or "NOTES    DOC" in r or "File(s)" in r
                      for r in rows), "FIND leaves out the other lines", run.dump())
    s.keys("Space")
    run.back_in_list(PROMPT, clean=True)

    # MORE: 24 lines and its prompt on the last row, the next 24 after a key.
    run.submit("TYPE BIG.TXT | MORE")
    for last in (24, 48):
        rows = run.wait(lambda r: r[24].startswith(MORE) and r[23].startswith("line %02d" % last),
                        "MORE stops after line %d" % last)
        if rows:
            check(rows[0].startswith("line %02d" % (last - 23)), "a whole screen of lines", run.dump())
            check(not any(r.startswith("line %02d" % (last + 1)) for r in rows),
                  "nothing shown past line %d before the key" % last, run.dump())
        s.keys("Space")
    run.back_in_list(PROMPT, clean=True)

    # DEL's question is read as a line: Y, then Enter.
    run.submit("DEL JUNK\\*.*")
    rows = run.wait(lambda r: any("Are you sure (Y/N)?" in x for x in r), "DEL asks")
    s.keys("text:y", "Enter")
    run.back_in_list(PROMPT, clean=True)
    left = os.listdir(os.path.join(work, "junk"))
    check(left == [], "Y and Enter erased the files", left)


def echo_off_at_the_prompt(run):
    """command.com at its own prompt: ECHO OFF hides the prompt, ECHO ON
    brings it back."""
    interp = os.path.join(os.path.dirname(run.velk), "command.com")
    root = os.path.join(run.tmp, "prompt")
    os.makedirs(root)
    pane = tmux_pane.Pane(run.tmp)
    try:
        pane.start("env VELK_DRIVES=%s %s" % (shlex.quote("C=" + root), shlex.quote(interp)), root)
        check(pane.wait_text("C>") is not None, "the prompt shows", "\n".join(pane.rows()))
        pane.keys("text:echo off", "Enter", "text:echo first", "Enter")
        rows = pane.wait_for(lambda r: any(x.startswith("first") for x in r))
        check(rows is not None, "ECHO runs", "\n".join(pane.rows()))
        # The line after "first" is read only once the interpreter has
        # written what comes before it, a prompt too if it shows one: the
        # screen once "second" shows tells whether a prompt stood between.
        pane.keys("text:echo second", "Enter")
        rows = pane.wait_for(lambda r: any(x.startswith("second") for x in r))
        check(rows is not None, "the next line runs", "\n".join(pane.rows()))
        if rows:
            first = [i for i, x in enumerate(rows) if x.startswith("first")][0]
            second = [i for i, x in enumerate(rows) if x.startswith("second")][0]
            between = [x.rstrip() for x in rows[first + 1:second]]
            check(between == ["echo second"], "no prompt after ECHO OFF, only the line typed",
                  "\n".join(rows))
        pane.keys("text:echo on", "Enter")
        rows = pane.wait_for(lambda r: r[[i for i, x in enumerate(r) if x.strip()][-1]].strip() == "C>")
        check(rows is not None, "ECHO ON shows the prompt again", "\n".join(pane.rows()))
        pane.keys("text:exit", "Enter")
        check(pane.exit_code() == 0, "EXIT ends it")
    finally:
        pane.close()


def pane_modes(pane):
    """The local modes of the pane's terminal; None when they cannot be read."""
    fd = pane.open_tty()
    if fd is None:
        return None
    try:
        return termios.tcgetattr(fd)[3]
    except termios.error:
        return None
    finally:
        os.close(fd)


def comm_of(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return ""


def more_ended_by_ctrl_c(run):
    """Ctrl-C while MORE waits for its key ends it and gives the terminal
    back in the modes it had: after EXIT the shell finds them as they were."""
    interp = os.path.join(os.path.dirname(run.velk), "command.com")
    root = os.path.join(run.tmp, "more")
    write(os.path.join(root, "big.txt"), dos_lines(*["line %02d" % i for i in range(1, 61)]))
    pane = tmux_pane.Pane(run.tmp)
    try:
        pane.start("env VELK_DRIVES=%s %s" % (shlex.quote("C=" + root), shlex.quote(interp)), root)
        check(pane.wait_text("C>") is not None, "the prompt shows", "\n".join(pane.rows()))
        pane.keys("text:type big.txt | more", "Enter")
        shown = pane.wait_text(MORE)
        check(shown is not None, "MORE stops after a screenful", "\n".join(pane.rows()))
        # The key is read with the terminal's line mode off: Ctrl-C comes then.
        raw = tmux_pane.wait_until(
            lambda: (pane_modes(pane) or termios.ICANON) & termios.ICANON == 0)
        check(raw, "MORE reads its key a character at a time", "\n".join(pane.rows()))
        if shown is None or not raw:
            return
        # The signal Ctrl-C sends, to MORE alone: typed, it would reach the
        # pane's shell too, which would end with it.
        more = [pid for pid in pane.program_pids() if comm_of(pid) == "more.com"]
        check(len(more) == 1, "MORE runs in the pane", str(pane.program_pids()))
        if len(more) != 1:
            return
        os.kill(more[0], signal.SIGINT)
        check(tmux_pane.wait_until(lambda: not pane.runs("more.com")), "SIGINT ends MORE",
              "\n".join(pane.rows()))
        pane.keys("text:exit", "Enter")
        check(pane.exit_code() == 0, "EXIT ends the interpreter", "\n".join(pane.rows()))
        with open(pane.stty_before) as b, open(pane.stty_after) as a:
            before, after = b.read(), a.read()
        check(before == after, "the terminal's modes as they were before",
              "before %s\nafter  %s" % (before.strip(), after.strip()))
    finally:
        pane.close()


def main():
    return run_with_stand_in(__doc__, (ladder_and_nul, filters, echo_off_at_the_prompt,
                               more_ended_by_ctrl_c))


if __name__ == "__main__":
    sys.exit(main())
