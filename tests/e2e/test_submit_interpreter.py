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
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_submit import EDIT_POPUP, PAUSE, run_with_stand_in  # noqa: E402
from tmux_pane import check, wait_until  # noqa: E402
from velk_run import MARK, read, write  # noqa: E402

OWN = {"COMSPEC": None}
HEADING = "  Filename"


def host_names(directory):
    return sorted(os.listdir(directory))


def listed(rows, cell):
    return any(cell in r for r in rows[5:23])


def running(run):
    """Enter making a file, REM, ERRORLEVEL 1, a name that is no program,
    F4's pause, tags kept, keys typed meanwhile, F3; Alt macros with ^4 and
    ^3."""
    work = os.path.join(run.root, "work")
    write(os.path.join(work, "a.txt"), "alpha\r\n")
    write(os.path.join(work, "three.com"), "#!/bin/sh\nexit 3\n")
    os.chmod(os.path.join(work, "three.com"), stat.S_IRWXU)
    write(os.path.join(work, "VELK.MAC"), "alt-f type ^NE^4\nalt-e false^3\n")
    if not run.start_list(["C:\\WORK"], cwd=work, env=OWN):
        return
    s = run.s
    # A tag on A.txt, then a command: the file is made, the list is not
    # read again and the tag stays.
    s.keys("Down", "t")
    run.wait(lambda r: r[5][1] == MARK, "A.txt tagged")
    run.submit("COPY A.TXT TAGGED.TXT")
    rows = run.back_in_list("C:\\WORK>", clean=True)
    check([n for n in host_names(work) if n.lower() == "tagged.txt"] != [],
          "the command ran while a file was tagged", host_names(work))
    if rows:
        check(rows[5][1] == MARK, "the tag is still shown", rows[5])
        check(not listed(rows, "Tagged  .txt"), "no re-read while files are tagged", run.dump())
    s.keys("u")
    run.wait(lambda r: r[5][1] != MARK, "A.txt untagged")

    # Nothing tagged: the new file is listed after the re-read.
    run.submit("COPY A.TXT MADE.TXT")
    rows = run.back_in_list("C:\\WORK>", clean=True)
    made = [n for n in host_names(work) if n.lower() == "made.txt"]
    check(len(made) == 1 and read(os.path.join(work, made[0])) == b"alpha\r\n",
          "COPY made the file", host_names(work))
    check(rows is not None and listed(rows, "Made    .txt"), "the made file is listed",
          run.dump())

    # REM runs nothing, but its redirection is acted on: an empty file.
    run.submit("REM > CANARY.TXT")
    run.back_in_list("C:\\WORK>", clean=True)
    made = [n for n in host_names(work) if n.lower() == "canary.txt"]
    check(len(made) == 1 and read(os.path.join(work, made[0])) == b"",
          "REM's redirection made an empty file", host_names(work))

    # A program ending with 1, and a name that is no program.
    for text in ("false", "NOSUCHPROG"):
        run.submit(text)
        rows = run.wait(lambda r: any("an ERRORLEVEL of 1" in x for x in r),
                        "%s: the ERRORLEVEL popup" % text)
        if rows:
            check(any("Called program returned" in x for x in rows), "its first line", run.dump())
        s.keys("Space")
        run.back_in_list("C:\\WORK>", clean=True)

    # F4: the command's output stays until a key.
    run.submit("ECHO said by the command", "F4")
    rows = run.wait(lambda r: any(PAUSE in x for x in r), "F4's pause line")
    if rows:
        check(any(x.startswith("said by the command") for x in rows), "the output stays",
              run.dump())
    s.keys("Space")
    run.back_in_list("C:\\WORK>", clean=True)

    # Keys typed while the command runs: F10 would end velk, J show the tree.
    # The command runs until the test makes the file go; the keys are in
    # the terminal (its echo shows them) before it ends.
    go = os.path.join(run.tmp, "go")
    write(os.path.join(work, "waitgo.com"),
          "#!/bin/sh\n: > %s.started\nwhile [ ! -e %s ]; do sleep 0.05; done\n" % (go, go))
    os.chmod(os.path.join(work, "waitgo.com"), stat.S_IRWXU)
    run.submit("waitgo")
    check(wait_until(lambda: os.path.exists(go + ".started"), 30), "the command runs", run.dump())
    s.keys("F10", "j")
    run.wait(lambda r: any("[21~j" in x for x in r), "the keys typed during the command")
    write(go, "")
    rows = run.back_in_list("C:\\WORK>", clean=True)
    check(rows is not None and rows[2].startswith(HEADING),
          "J typed during the command was thrown away", run.dump())
    check(s.exit_code(0) is None, "F10 typed during the command was thrown away")

    # F3: velk ends with the command's exit code, the terminal as it was
    # (and a J or F10 taken after the command above would have come first).
    run.submit("three", "F3")
    code = s.exit_code()
    check(code == 3, "F3 ends velk with the command's exit code", "code %r" % code)
    with open(s.stty_before) as a, open(s.stty_after) as b:
        check(a.read() == b.read(), "F3 gives the terminal back as it was")

    # Alt macros: ^4 pauses after TYPE, ^3 ends velk with false's 1.
    if not run.start_list(["C:\\WORK"], cwd=work, env=OWN):
        return
    s.keys("Down", "M-f")
    rows = run.wait(lambda r: any(PAUSE in x for x in r), "^4: the pause line")
    if rows:
        check(any(x.startswith("alpha ") for x in rows), "^4: TYPE showed A.txt", run.dump())
    s.keys("Space")
    run.back_in_list("C:\\WORK>", clean=True)
    s.keys("M-e")
    code = s.exit_code()
    check(code == 1, "^3 ends velk with the command's exit code", "code %r" % code)
    with open(s.stty_before) as a, open(s.stty_after) as b:
        check(a.read() == b.read(), "^3 gives the terminal back as it was")


# Host names a shell would take apart; each file holds a text of its own.
SHELL_NAMES = ["a;touch canary;.txt", "$(touch canary)", "`touch canary`", "b&touch canary",
               "c|touch canary", "d>canary", "e<a.txt", "f*", "g?", 'h"touch canary"',
               "i'touch canary'", "j k l.txt"]


def injection(run):
    """Files whose host names hold shell characters, put on the submit line
    with F6 (wc), F5 (TYPE), an Alt macro (cat), a macro typed on the line
    (COPY) and then erased with DEL: each command acts on that file alone,
    and no canary file appears."""
    work = os.path.join(run.root, "work")
    out = os.path.join(run.root, "out")
    os.makedirs(out)
    texts = {}
    for i, name in enumerate(SHELL_NAMES):
        texts[name] = ("<%02d>" % i).encode() * (i + 1)
        write(os.path.join(work, name), texts[name])
    write(os.path.join(run.root, "VELK.MAC"),
          "alt-c cat ^ >C:\\OUT\\CAT.TXT\nalt-d del ^\ncp copy ^ C:\\OUT\n")
    if not run.start_list(["C:\\WORK"], env=OWN):
        return
    s = run.s
    prompt = "C:\\>"

    def made(name):
        """The one file the command left in C:\\OUT, read and removed."""
        path = os.path.join(out, name)
        end = time.time() + 10
        while time.time() < end and not os.path.exists(path):
            time.sleep(0.05)
        run.back_in_list(prompt, clean=True)
        there = host_names(out)
        check(there == [name], "the command left %s alone in C:\\OUT" % name, there)
        data = b""
        for n in there:
            data = read(os.path.join(out, n))
            os.remove(os.path.join(out, n))
        return data

    dos_names = {}
    for i in range(len(SHELL_NAMES)):
        # F6 with the command part wc: its line shows the entry's DOS path.
        s.keys("Escape", "text:wc", "Escape", "Down" if i == 0 else "Right", "F6")
        rows = run.wait(lambda r: r[1].startswith(prompt + "wc ") and "C:\\WORK\\" in r[1],
                        "F6 puts a DOS path on the line")
        dos = rows[1][rows[1].index("C:\\WORK\\"):].split(" ")[0] if rows else "?"
        s.keys("End", "text: >C:\\OUT\\W.TXT", "Enter")
        said = made("w.txt").decode("latin-1").rstrip("\n")
        words = said.split(None, 3)
        host = words[3] if len(words) == 4 else ""
        name = os.path.basename(host)
        check(os.path.dirname(host) == work and name in texts,
              "wc on %s got one host file" % dos, said)
        if name not in texts:
            continue
        check(words[2] == str(len(texts[name])), "wc counted %r" % name, said)
        check(name not in dos_names.values(), "a new entry each time", name)
        dos_names[dos] = name
        # F5 under DOS 3.30: the full path as the command part, TYPE before it.
        s.keys("Escape", "F5", "Home", "IC", "text:TYPE >C:\\OUT\\T.TXT ", "Enter")
        check(made("t.txt") == texts[name], "TYPE through F5 on %r" % name)
        # The Alt macro: cat on the entry under the cursor.
        s.keys("M-c")
        check(made("cat.txt") == texts[name], "cat through Alt-C on %r" % name)
        # A macro typed on the submit line after F6: COPY into C:\OUT.
        s.keys("Escape", "text:cp", "Escape", "F6", "Enter")
        rows = run.wait(lambda r: any(EDIT_POPUP in x for x in r), "the macro's edit popup")
        if rows:
            check(rows[1].startswith(prompt + "copy %s C:\\OUT " % dos), "COPY's line", rows[1])
        s.keys("Enter")
        end = time.time() + 10
        while time.time() < end and not host_names(out):
            time.sleep(0.05)
        run.back_in_list(prompt, clean=True)
        copies = host_names(out)
        check(len(copies) == 1 and read(os.path.join(out, copies[0])) == texts[name],
              "COPY through a macro on %r" % name, copies)
        for n in copies:
            os.remove(os.path.join(out, n))
    check(sorted(dos_names.values()) == sorted(SHELL_NAMES), "every file was reached",
          dos_names)

    # DEL through the Alt macro, then through F6: only that file goes.
    left = set(SHELL_NAMES)
    for how in ("alt", "f6"):
        s.keys("Escape", "text:DEL", "Escape", "F6")
        rows = run.wait(lambda r: r[1].startswith(prompt + "DEL ") and "C:\\WORK\\" in r[1],
                        "F6 with DEL")
        dos = rows[1][rows[1].index("C:\\WORK\\"):].split(" ")[0] if rows else "?"
        gone = dos_names.get(dos)
        check(gone in left, "DEL on a known entry (%s)" % how, dos)
        s.keys("Escape", "M-d") if how == "alt" else s.keys("Enter")
        end = time.time() + 10
        while time.time() < end and gone in host_names(work):
            time.sleep(0.05)
        run.back_in_list(prompt, clean=True)
        left.discard(gone)
        check(sorted(host_names(work)) == sorted(left), "DEL (%s) erased %r alone" % (how, gone),
              host_names(work))
        s.keys("Right")
    for root, dirs, files in os.walk(run.root):
        check(not any("canary" == n.lower() for n in files + dirs), "no canary file", root)
    check(host_names(out) == [], "nothing else in C:\\OUT", host_names(out))


def bad_input(run):
    """COMSPEC naming a missing program or a directory (with and without the
    interpreter in it), an empty line, one of blanks, empty expansions."""
    work = os.path.join(run.root, "work")
    tools = os.path.join(run.root, "tools")
    write(os.path.join(work, "a.txt"), "alpha\r\n")
    write(os.path.join(work, "VELK.MAC"), "nil ^N\nalt-n ^E\n")
    own = os.path.join(os.path.dirname(run.velk), "command.com")
    os.makedirs(tools)
    shutil.copy2(own, os.path.join(tools, "command.com"))
    s = run.s
    prompt = "C:\\WORK>"

    # No program to start: the popup, and F3 ends with 255.
    for comspec in ("C:\\NONE.COM", "C:\\WORK", "C:\\NOWHERE\\", "C:\\BIN\\"):
        if not run.start_list(["C:\\WORK"], cwd=work, env={"COMSPEC": comspec}):
            return
        run.submit("COPY A.TXT NEVER.TXT")
        rows = run.wait(lambda r: any("Call of program failed" in x for x in r),
                        "COMSPEC=%s: the call fails" % comspec)
        if rows:
            check(any("see VELK.DOC" in x for x in rows), "its second line", run.dump())
        s.keys("Space")
        run.back_in_list(prompt, clean=True)
        check(not any(n.lower() == "never.txt" for n in host_names(work)),
              "COMSPEC=%s: nothing ran" % comspec, host_names(work))
        run.submit("COPY A.TXT NEVER.TXT", "F3")
        code = s.exit_code()
        check(code == 255, "COMSPEC=%s: F3 ends with 255" % comspec, "code %r" % code)
        with open(s.stty_before) as a, open(s.stty_after) as b:
            check(a.read() == b.read(), "COMSPEC=%s: the terminal as it was" % comspec)

    # A directory holding the interpreter, with and without its backslash.
    for i, comspec in enumerate(("C:\\TOOLS", "C:\\TOOLS\\")):
        if not run.start_list(["C:\\WORK"], cwd=work, env={"COMSPEC": comspec}):
            return
        run.submit("COPY A.TXT VIA%d.TXT" % i)
        run.back_in_list(prompt, clean=True)
        check(any(n.lower() == "via%d.txt" % i for n in host_names(work)),
              "COMSPEC=%s runs command.com there" % comspec, run.dump())

    # COMSPEC unset from here on. An empty line and one of blanks run the
    # interpreter with nothing to do; the re-read shows a file made
    # meanwhile.
    if not run.start_list(["C:\\WORK"], cwd=work, env=OWN):
        return
    for i, typed in enumerate(("", "      ")):
        write(os.path.join(work, "new%d.txt" % i), "n")
        s.keys("Escape", *(["text:" + typed] if typed else []), "Enter")
        rows = run.back_in_list(prompt, clean=True)
        check(rows is not None and listed(rows, "New%d    .txt" % i),
              "a line of %d blanks runs and the list is read again" % len(typed), run.dump())

    # Expansions that give nothing: a popup, and nothing runs (no re-read
    # shows the file made meanwhile).
    write(os.path.join(work, "late.txt"), "n")
    for keys, what in ((["Escape", "text:nil", "Enter"], "nil on an empty file-name part"),
                       (["Escape", "M-n"], "Alt-N (^E) on the header")):
        s.keys(*keys)
        rows = run.wait(lambda r: any("no command to run" in x for x in r), what + ": the popup")
        s.keys("Space")
        rows = run.wait(lambda r: not any("no command to run" in x for x in r),
                        what + ": the popup goes")
        time.sleep(0.5)
        rows = s.rows()
        check(not listed(rows, "Late    .txt") and not any("ERRORLEVEL" in x for x in rows),
              what + ": nothing ran", run.dump())
    check(s.exit_code(0.2) is None, "velk is still running")


def main():
    return run_with_stand_in(__doc__, (running, injection, bad_input))


if __name__ == "__main__":
    sys.exit(main())
