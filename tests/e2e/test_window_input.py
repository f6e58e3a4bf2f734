#!/usr/bin/env python3
"""End to end: input that must not act, in tmux at 80x25.

Usage: python3 test_window_input.py path/to/velk

Keys pressed while the window is too small and the notice stands in place
of the screen are thrown away (F10 and Ctrl-C still end the program);
reports that a terminal sends of its own accord (mouse, focus, paste
markers, answers) never become keys.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
import velk_run  # noqa: E402
from tmux_pane import check  # noqa: E402

NOTICE = "needs a window of at least 80 x 25"
FILE_PROMPT = " Bkup Cpy Eras"


def highlighted_row(run):
    """The row of the list that holds the highlight: the one whose cells
    are drawn unlike the rest of the list."""
    grid = run.s.attrs()
    plain = grid[5][70]
    for r in range(3, 24):
        if any(grid[r][c] != plain for c in range(1, 60)):
            return r
    return None


def input_read(run, timeout=10.0):
    """Waits until the program has read every byte typed into its
    terminal (the terminal's input queue is empty); False when it has not
    in time."""
    end = time.time() + timeout
    while time.time() < end:
        if run.s.input_queued() == 0:
            return True
        time.sleep(0.05)
    return False


def start_on_file(run, root):
    """velk over C:\\NAMES, the cursor on its first file."""
    names = os.path.join(root, "names")
    for n in ("Mixed.txt", "other.txt", "third.txt"):
        velk_run.write(os.path.join(names, n), 10)
    if not run.start(["C:\\NAMES"], root, names):
        return None
    run.s.keys("Right")
    return run.wait(lambda r: r[24].startswith(FILE_PROMPT), "cursor on a file")


def keys_while_small(run):
    """E and Down pressed while the window is 60x20 do nothing: after it is
    large again no question is open and the cursor stands where it stood."""
    root = run.c
    rows = start_on_file(run, root)
    if not rows:
        return
    before = run.s.rows()
    row_before = highlighted_row(run)
    cells_before = run.s.attrs()[3:24]
    run.s.tmux("resize-window", "-t", "velk", "-x", "60", "-y", "20")
    if run.wait(lambda r: any(NOTICE in x for x in r), "the notice of a small window") is None:
        return
    run.s.keys("e", "Down", "Down", "Right", "text:t")
    # The window grows only once the program has read the keys.
    check(input_read(run), "the keys typed while small are read")
    run.s.tmux("resize-window", "-t", "velk", "-x", "80", "-y", "25")
    rows = run.wait(lambda r: r[24].startswith(FILE_PROMPT), "the whole screen again")
    if rows is None:
        return
    check(not any("Erase:" in r for r in rows), "no Erase question from a key pressed unseen",
          run.dump())
    check(rows[3:24] == before[3:24], "the list as it was", run.dump())
    check(highlighted_row(run) == row_before, "the cursor on the row it stood on", run.dump())
    check(run.s.attrs()[3:24] == cells_before, "the highlight on the entry it stood on",
          run.dump())
    # Keys act again once the screen is back.
    run.s.keys("e")
    got = run.wait(lambda r: any("Erase:" in x for x in r), "E asks again at full size")
    if got:
        run.s.keys("n")


def ending_keys_while_small(run):
    """F10 and Ctrl-C still end the program while the notice is shown, each
    with exit code 0 as from the list."""
    root = run.c
    for key in ("F10", "C-c"):
        if not start_on_file(run, root):
            return
        run.s.tmux("resize-window", "-t", "velk", "-x", "60", "-y", "20")
        if run.wait(lambda r: any(NOTICE in x for x in r), "the notice of a small window") is None:
            return
        run.s.keys(key)
        check(run.s.exit_code() == 0, "%s while too small ends the program with 0" % key,
              run.dump())


# Reports a terminal may send unasked, each followed by nothing a key would
# be made of if the report were read as typed text.
REPORTS = [
    ("SGR mouse press", "\x1b[<0;30;10M"),
    ("SGR mouse release", "\x1b[<0;30;10m"),
    ("urxvt mouse", "\x1b[32;30;10M"),
    ("focus in and out", "\x1b[I\x1b[O"),
    ("paste markers around nothing", "\x1b[200~\x1b[201~"),
    ("cursor position", "\x1b[12;40R"),
    ("device attributes", "\x1b[?62;22c"),
]


def drawn(run):
    """The screen with the colours of its cells: a move of the highlight
    changes no text, only the cells it covers."""
    return run.s.capture(attrs=True)


def reports_are_no_keys(run):
    """Each report leaves the screen as it was: no Move target prompt from
    an M, no other letter command, no Esc."""
    root = run.c
    if not start_on_file(run, root):
        return
    before = drawn(run)
    for what, report in REPORTS:
        run.s.keys("text:" + report)
        # A key behind the report is read after it: Right moves the
        # highlight and Left back, so that the screen shows the report was
        # read and did nothing of its own.
        run.s.keys("Right")
        moved = tmux_pane.wait_until(
            lambda: run.s.rows()[24].startswith(FILE_PROMPT) and drawn(run) != before, 5)
        check(moved, "%s: the key behind it still acts" % what, run.dump())
        if not moved:
            return
        run.s.keys("Left")
        back = tmux_pane.wait_until(lambda: drawn(run) == before, 5)
        check(back, "%s: no key of its own" % what, run.dump())
        if not back:
            return


def main():
    return velk_run.run_scenarios(__doc__, [
        ("small_keys", keys_while_small),
        ("small_end", ending_keys_while_small),
        ("reports", reports_are_no_keys),
    ])


if __name__ == "__main__":
    sys.exit(main())
