#!/usr/bin/env python3
"""End to end: F10 and Ctrl-C while a line is edited, in tmux at 80x25.
The question "Terminate program?" comes up over the field; N puts it away
and the edit goes on where it was; Y or Esc ends velk with exit code 0 and
gives the terminal back as it was. Asked on the submit line and in the
Form popup's answer field.

Usage: python3 test_editor_end.py path/to/velk
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import velk_run  # noqa: E402
from velk_run import write  # noqa: E402
from tmux_pane import check  # noqa: E402

QUESTION = "Terminate program?"
FORM = "Change the display format:"


def asked(run, what):
    return run.wait(lambda r: any(QUESTION in x for x in r), what)


def ended_cleanly(run, what):
    code = run.s.exit_code()
    check(code == 0, what + ": velk ends with exit code 0", "code %r\n%s" % (code, run.dump()))
    if code is None:
        return
    with open(run.s.stty_before) as a, open(run.s.stty_after) as b:
        check(a.read() == b.read(), what + ": the terminal is given back as it was")


def submit_line(run):
    write(os.path.join(run.c, "a.txt"), 10)
    if not run.start(["C:\\"]):
        return
    run.s.keys("Escape", "text:rem abc")
    run.wait(lambda r: "rem abc" in r[1], "the typed text on the submit line")
    run.s.keys("F10")
    asked(run, "F10 on the submit line asks")
    run.s.keys("n")
    rows = run.wait(lambda r: not any(QUESTION in x for x in r), "N puts the question away")
    if rows is None:
        return
    check("rem abc" in rows[1], "the submit line keeps its text", rows[1])
    # The edit goes on at the place it had reached.
    run.s.keys("text:d")
    run.wait(lambda r: "rem abcd" in r[1], "typing goes on after the question")
    run.s.keys("C-c")
    asked(run, "Ctrl-C on the submit line asks")
    run.s.keys("y")
    ended_cleanly(run, "Y on the submit line")


def popup_field(run):
    write(os.path.join(run.c, "a.txt"), 10)
    if not run.start(["C:\\"]):
        return
    run.s.keys("f")
    if run.wait(lambda r: any(FORM in x for x in r[3:24]), "Form asks for its settings") is None:
        return
    run.s.keys("F10")
    asked(run, "F10 in a popup's answer field asks")
    run.s.keys("Escape")
    ended_cleanly(run, "Esc at the question")


def main():
    return velk_run.run_scenarios(__doc__, [submit_line, popup_field])


if __name__ == "__main__":
    sys.exit(main())
