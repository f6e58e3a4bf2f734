#!/usr/bin/env python3
"""End to end: the submit line, VELK.MAC macros and running commands, in
tmux at 80x25 over trees and macro files made here.

Usage: python3 test_submit.py path/to/velk

A small shell script stands in for the command interpreter (COMSPEC): it
appends its argument count and its one argument (the command tail) to a log
and acts on a few commands of its own: "mk NAME" makes NAME in its current
directory, "exit N" ends with N, "sleep S" waits S seconds. The expected
lines are worked out here from the line's layout ("%-15s   %s ", 77
places from the column after the prompt); nothing is taken from the
program's own output.
"""
import os
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import check  # noqa: E402
from velk_run import run_scenarios, write  # noqa: E402

EDIT_POPUP = "Edit the Submit line if needed,"
PAUSE = "....  press any key to return to VELK  ..."

INTERPRETER = r"""#!/bin/sh
printf '%s|%s\n' "$#" "$1" >> "$(dirname "$0")/tails.log"
case "$1" in
  /cmk\ *) : > "${1#/cmk }" ;;
  /cexit\ *) exit "${1#/cexit }" ;;
  /csleep\ *) sleep "${1#/csleep }" ;;
  /cwaitgo) while [ ! -e "$(dirname "$0")/go" ]; do sleep 0.05; done ;;
esac
exit 0
"""


def line_text(cmd, name):
    """The submit line built from its two parts, held to 77 places."""
    return ("%-15s   %s " % (cmd, name))[:77]


def stand_in(run):
    """The stand-in interpreter in C:\\BIN, the COMSPEC of every start
    unless the start's env names another or none."""
    rec = os.path.join(run.root, "bin", "rec.sh")
    write(rec, INTERPRETER)
    os.chmod(rec, stat.S_IRWXU)
    run.log = os.path.join(run.root, "bin", "tails.log")
    run.env = {"COMSPEC": "C:\\BIN\\REC.SH", "PATH": os.environ.get("PATH", "")}


def run_with_stand_in(doc, parts):
    """Runs each part(run) through the shared runner, the stand-in
    interpreter in place."""
    return run_scenarios(doc, parts, key_pause=0.15, setup=stand_in)


def f5_f6_and_layout(run):
    """F5 under DOS 3.30 and 2.11, F6 on a file and on a header, the line's
    layout and its cut at 77 places."""
    write(os.path.join(run.root, "util", "Sort.exe"))
    write(os.path.join(run.root, "util", "README"))
    write(os.path.join(run.root, "VELK.MAC"), "x y\n")
    # The file table keeps the names as the list shows them (Readme).
    for version, readme, sort in (("3.30", "C:\\UTIL\\Readme", "C:\\UTIL\\Sort.exe"),
                                  ("2.11", "Readme", "Sort.exe")):
        if not run.start_list(["C:\\UTIL"], env={"VELK_DOS_VERSION": version}):
            return
        s = run.s
        # The list: README, then Sort.exe; the cursor starts on the header.
        s.keys("Down", "F5")
        want = "C:\\>" + line_text(readme, "")
        run.wait(lambda r: r[1] == want.ljust(80)[:80], "F5 on README under DOS " + version)
        s.keys("Escape", "Right", "F5")
        want = "C:\\>" + line_text(sort, "")
        run.wait(lambda r: r[1] == want.ljust(80)[:80], "F5 on Sort.exe under DOS " + version)
        s.keys("F6")
        want = "C:\\>" + line_text(sort, "C:\\UTIL\\Sort.exe")
        run.wait(lambda r: r[1] == want.ljust(80)[:80], "F6 on a file after F5 " + version)
    # F6 on the header: its path.
    s.keys("Escape", "Up", "F6")
    want = "C:\\>" + line_text("Sort.exe", "C:\\UTIL")
    run.wait(lambda r: r[1] == want.ljust(80)[:80], "F6 on a header")

    # A long path in both parts: the line holds 77 places and stops at
    # column 79, row 2 untouched.
    deep = ["AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD", "EEEEEEEE"]
    write(os.path.join(run.root, *[d.lower() for d in deep], "longname.txt"))
    path = "C:\\" + "\\".join(deep)
    if not run.start_list([path]):
        return
    s = run.s
    # F6 straight after F5 takes the entry the cursor came from.
    s.keys("Down", "F5", "F6")
    full = path + "\\Longname.txt"
    text = line_text(full, full)
    check(len(text) == 77, "the line is cut to 77 places")
    rows = run.wait(lambda r: r[1][4:] == text[:76], "a long line stops at column 79")
    if rows:
        check(rows[2].startswith("  Filename"), "row 2 stays the heading", rows[2])


def macros_from_the_submit_line(run):
    """A macro typed on the submit line: the edit popup, the ^ codes, letters
    out of order, the case rule, and what the command part shows after."""
    write(os.path.join(run.root, "doc", "A.txt"))
    write(os.path.join(run.root, "doc", "VELK.MAC"),
          "bk copy ^ A:^P^NE ; back up\n"
          "codes [^D][^P][^N][^E][^NE][^DPNE][^DP][^ND][^EN][^PD]\n")
    if not run.start_list(["C:\\DOC"], cwd=os.path.join(run.root, "doc")):
        return
    s = run.s
    s.keys("Down", "F6", "Home", "text:bk", "Enter")
    rows = run.wait(lambda r: any(EDIT_POPUP in x for x in r), "the edit popup")
    if rows:
        check(rows[1].startswith("C:\\DOC>copy C:\\DOC\\A.txt A:\\DOC\\A.txt   "),
              "the expansion stands in the submit line", rows[1])
    s.keys("Enter")
    tails = run.wait_tails(1)
    check(tails == ["1|/ccopy C:\\DOC\\A.txt A:\\DOC\\A.txt"], "the expanded line runs", tails)
    # After it ran, the command part is the macro's name: F6 shows it.
    run.wait(lambda r: r[2].startswith("  Filename") and r[1].strip() == "C:\\DOC>",
             "the list is back with an empty line")
    # The cursor is back on A.txt.
    s.keys("F6")
    want = "C:\\DOC>" + line_text("bk", "C:\\DOC\\A.txt")
    run.wait(lambda r: r[1] == want.ljust(80)[:80], "the command part holds the macro name")

    # The codes: Esc in the popup leaves the expansion for editing; then
    # Enter runs it as it stands.
    s.keys("Home", "text:codes", "Enter")
    run.wait(lambda r: any(EDIT_POPUP in x for x in r), "the edit popup for the codes")
    s.keys("Escape")
    s.keys("Enter")
    want = "1|/c[C:][\\DOC\\][A][txt][A.txt][C:\\DOC\\A.txt][C:\\DOC\\][AD][txtN][\\DOC\\D]"
    tails = run.wait_tails(2)
    check(tails[1:] == [want], "the codes expand", tails)

    # Typed in capitals, the name is no macro: the line runs as typed.
    s.keys("Escape", "Home", "text:BK", "Enter")
    tails = run.wait_tails(3)
    check(tails[2:] == ["1|/cBK"], "BK runs as a command", tails)


def alt_keys_and_the_path(run):
    """Alt keys in any case, ^3 and ^4, VELK.MAC along the PATH, a long
    line's tail, a long text kept whole."""
    write(os.path.join(run.root, "doc", "A.txt"))
    long_text = "rem " + "y" * 120
    comment = "; " + "c" * 137 + "alt-z mk canary.txt"
    write(os.path.join(run.root, "tools", "VELK.MAC"),
          "ALT-B rem ^NE\n"
          "alt-q rem ^\n"
          + comment + "\n"
          "alt-l " + long_text + "\n"
          "alt-f rem ^NE^4\n"
          "alt-e exit 7^3\n")
    env = {"PATH": os.path.join(run.root, "nothing") + ":" + os.path.join(run.root, "tools")
           + ":" + os.environ.get("PATH", "")}
    if not run.start_list(["C:\\DOC"], cwd=os.path.join(run.root, "doc"), env=env):
        return
    s = run.s
    s.keys("Down", "M-b")
    check(run.wait_tails(1) == ["1|/crem A.txt"], "Alt-B finds ALT-B", run.tails())
    run.wait(lambda r: r[2].startswith("  Filename"), "back in the list")
    s.keys("Down", "M-q")
    check(run.wait_tails(2)[1:] == ["1|/crem C:\\DOC\\A.txt"], "Alt-Q finds alt-q", run.tails())
    run.wait(lambda r: r[2].startswith("  Filename"), "back in the list")
    # Alt on the header passes the directory's path.
    s.keys("Up", "M-q")
    check(run.wait_tails(3)[2:] == ["1|/crem C:\\DOC"], "Alt-Q on a header", run.tails())
    run.wait(lambda r: r[2].startswith("  Filename"), "back in the list")
    # Alt-Z, then Alt-L: the next tail is Alt-L's.
    s.keys("M-z", "M-l")
    check(run.wait_tails(4)[3:] == ["1|/c" + long_text],
          "the tail of a long comment defines nothing; a long macro text runs whole",
          run.tails())
    run.wait(lambda r: r[2].startswith("  Filename"), "back in the list")
    s.keys("Down", "M-f")
    run.s.wait_text(PAUSE)
    check(run.tails()[4:] == ["1|/crem A.txt"], "^4 runs the text without its code", run.tails())
    s.keys("Space")
    run.wait(lambda r: r[2].startswith("  Filename"), "the list after the pause")
    s.keys("M-e")
    code = s.exit_code()
    check(code == 7, "^3 ends velk with the command's exit code", "code %r" % code)
    check(run.tails()[5:] == ["1|/cexit 7"], "^3 ran the command", run.tails())
    with open(s.stty_before) as a, open(s.stty_after) as b:
        check(a.read() == b.read(), "the terminal is given back as it was")


def macro_file_reading(run):
    """41 macros, a name of 8 characters on standard output, numbered
    start-up lines with terms after the number."""
    write(os.path.join(run.root, "doc", "A.txt"))
    write(os.path.join(run.root, "util", "U.txt"))
    macros = "".join("m%d rem %d\n" % (i, i) for i in range(1, 40))
    write(os.path.join(run.root, "VELK.MAC"),
          "longname rem x\n" + macros + "alt-b rem fortieth\nalt-q rem beyond\n"
          "3 C:\\DOC ; the rest is a comment C:\\UTIL\n")
    out = os.path.join(run.tmp, "stdout.txt")
    if not run.start_list(["3", "C:\\UTIL"], redirect=out):
        return
    rows = run.s.rows()
    check(any(r.startswith(" C:\\DOC ") for r in rows) and any(r.startswith(" C:\\UTIL ")
                                                              for r in rows),
          "a numbered line and the term after the number", run.dump())
    with open(out, "rb") as f:
        said = f.read().decode("latin-1")
    check("longname rem x\r\n" in said, "a name of 8 characters is written out", said)
    check("Macro table full" in said, "the 41st macro is told", said)
    s = run.s
    s.keys("Down", "M-b")
    check(run.wait_tails(1) == ["1|/crem fortieth"], "the 40th macro runs", run.tails())
    run.wait(lambda r: r[2].startswith("  Filename"), "back in the list")
    # Alt-Q, then Alt-B again: the next tail is Alt-B's.
    s.keys("M-q", "M-b")
    check(run.wait_tails(2) == ["1|/crem fortieth"] * 2, "the 41st does not", run.tails())
    run.wait(lambda r: r[2].startswith("  Filename"), "back in the list")


def running(run):
    """Enter makes a file (seen after the re-read), ERRORLEVEL 1, a program
    that cannot start, F4's pause, keys typed meanwhile, blanks, F3."""
    work = os.path.join(run.root, "work")
    write(os.path.join(work, "A.txt"))
    write(os.path.join(work, "VELK.MAC"), "x rem\n")
    if not run.start_list(["C:\\WORK"], cwd=work):
        return
    s = run.s
    s.keys("Escape", "text:mk new.txt", "Enter")
    rows = run.wait(lambda r: any("New     .txt" in x for x in r), "the made file is listed")
    check(os.path.exists(os.path.join(work, "new.txt")), "the command ran in C:\\WORK")
    if rows:
        check(rows[1].startswith("C:\\WORK>" + " " * 20), "the line is emptied", rows[1])
    s.keys("Escape", "text:exit 1", "Enter")
    rows = run.wait(lambda r: any("an ERRORLEVEL of 1" in x for x in r), "ERRORLEVEL popup")
    if rows:
        check(any("Called program returned" in x for x in rows), "its first line")
    s.keys("Space")
    run.wait(lambda r: r[2].startswith("  Filename"), "the list after the popup")
    # F4: the popup first, then the pause line.
    s.keys("Escape", "text:exit 1", "F4")
    run.wait(lambda r: any("an ERRORLEVEL of 1" in x for x in r), "F4: ERRORLEVEL first")
    s.keys("Space")
    run.s.wait_text(PAUSE)
    s.keys("Space")
    run.wait(lambda r: r[2].startswith("  Filename"), "the list after the pause")
    # Keys typed while the command runs: F10 would end velk, J show the tree.
    # The command (waitgo) runs until the test makes the file go; the keys
    # are in the terminal (its echo shows them) before it ends.
    n = len(run.tails())
    s.keys("Escape", "text:waitgo", "Enter")
    run.wait_tails(n + 1)
    s.keys("F10", "j")
    run.wait(lambda r: any("[21~j" in x for x in r), "the keys typed during the command")
    with open(os.path.join(run.root, "bin", "go"), "w"):
        pass
    run.wait(lambda r: r[2].startswith("  Filename"), "back after the command", 15)
    # A line of blanks runs "/c ": from the list, so neither key was taken.
    s.keys("Escape", "Enter")
    tails = run.wait_tails(n + 2)
    check(tails[n + 1:] == ["1|/c "], "a blank line gives the tail /c and a blank "
          "(J typed during the command was thrown away)", tails)
    run.wait(lambda r: r[2].startswith("  Filename"), "back after the blank line")
    check(s.exit_code(0) is None, "F10 typed during the command was thrown away")
    # F3 from the submit line.
    s.keys("Escape", "text:exit 3", "F3")
    code = s.exit_code()
    check(code == 3, "F3 ends velk with the command's exit code", "code %r" % code)
    with open(s.stty_before) as a, open(s.stty_after) as b:
        check(a.read() == b.read(), "F3 gives the terminal back as it was")

    # An interpreter that cannot start.
    if not run.start_list(["C:\\WORK"], cwd=work, env={"COMSPEC": "C:\\BIN\\NONE.COM"}):
        return
    run.s.keys("Escape", "text:rem", "Enter")
    run.wait(lambda r: any("Call of program failed" in x for x in r), "a program that cannot start")
    run.s.keys("Space")
    run.s.keys("Escape", "text:exit 4", "F3")
    code = run.s.exit_code()
    check(code == 255, "F3 without an interpreter ends with 255", "code %r" % code)


def injection(run):
    """Host names that hold shell characters reach the command only as DOS
    paths, as one argument: no canary file appears."""
    work = os.path.join(run.root, "work")
    names = ["a;touch canary;.txt", "$(touch canary)", "`touch canary`", "b&touch canary"]
    for n in names:
        write(os.path.join(work, n))
    write(os.path.join(work, "VELK.MAC"), "alt-b rem ^\nrm rem ^NE ^\n")
    if not run.start_list(["C:\\WORK"], cwd=work):
        return
    s = run.s
    count = 0
    for i in range(len(names)):
        s.keys("Down" if i == 0 else "Right", "F5", "F6", "Enter")
        count += 1
        run.wait_tails(count)
        run.wait(lambda r: r[2].startswith("  Filename"), "back after F5 and F6")
        s.keys("M-b")
        count += 1
        run.wait_tails(count)
        run.wait(lambda r: r[2].startswith("  Filename"), "back after Alt-B")
    tails = run.tails()
    check(len(tails) == 2 * len(names), "every run reached the interpreter", tails)
    for t in tails:
        check(t.startswith("1|"), "the tail is one argument", t)
        # Short names hold only characters a DOS name may have.
        check(not any(c in t[2:] for c in ";|<>\"") and "touch canary" not in t,
              "only DOS names in the tail", t)
    for root, _, files in os.walk(run.root):
        check("canary" not in files, "no canary file", root)


def main():
    return run_with_stand_in(__doc__, (f5_f6_and_layout, macros_from_the_submit_line,
                                        alt_keys_and_the_path, macro_file_reading, running,
                                        injection))


if __name__ == "__main__":
    sys.exit(main())
