#!/usr/bin/env python3
"""End to end: the file viewer in tmux at 80x25, over files written here
with exact bytes.

Usage: python3 test_viewer.py path/to/velk

Every expected page is worked out below from the viewer's display rules
(line ends, tabs, breaks at a word, hexadecimal rows, paging steps) by a
formatter of this script's own; nothing is taken from the program's
output.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import check, glyph  # noqa: E402
from velk_run import run_scenarios  # noqa: E402

ROWS = 24  # rows 1 to 24 show the file
HEADER = " VELK 1.4  VIEW   Filename:"
PROMPT_FILE = "Bkup Cpy Eras Form Group Jump Mov Renam Scroll Tag View F1,F2-Help F10-Quit"
PROMPT_DIR = "Add Form Group Include Jump New Scroll Tag Xclude  F1, F2 - Help F10- Quit"
PROMPT_SUBDIR = "Add-1  Form  Group  Jump  Include  Tag    Xclude  F1, F2 - Help  F10 - Quit"
NO_MACRO = ["Capabilities of Quillbrook reduced", "   as Macro file  - VELK.MAC",
            "   not found on current Path"]
HELP_FIRST = "          HELP screen for File View"
HELP_LAST = "      An embedded tilde (~) matches any character"
MORE = "   [ more  perhaps,   press S to continue ]"

def shown(row_bytes):
    return "".join(glyph(b) for b in row_bytes).ljust(80)[:80]


# --------------------------------------------------------------------------
# The display rules

LINE_ENDS = (13, 10, 0)


def format_line(data, pos):
    """(bytes of the row, position of the next display line)."""
    out, src, col, i = [], [], 0, pos
    while True:
        if i >= len(data):
            return bytes(out), i
        c = data[i]
        if c in LINE_ENDS:
            i += 1
            if i < len(data) and data[i] in LINE_ENDS:
                i += 1
            return bytes(out), i
        width = 4 - col % 4 if c == 9 else 1
        if col + width > 80:
            break
        for _ in range(width):
            out.append(32 if c == 9 else c)
            src.append(i)
            col += 1
        i += 1
    # i did not fit: the last blank among the last 15 characters, or 15 back.
    blank = None
    for k in range(i, max(i - 14, pos) - 1, -1):
        if data[k] == 32:
            blank = k
            break
    end = blank if blank is not None else i - 15
    nxt = blank + 1 if blank is not None else end
    return bytes(o for o, s in zip(out, src) if s < end), nxt


def display_lines(data):
    pos = 1 if data[:1] == b"\0" else 0
    lines = []
    while pos < len(data):
        row, pos = format_line(data, pos)
        lines.append(shown(row))
    return lines


def hex_row(chunk):
    cells = [" "] * 80
    for k, b in enumerate(chunk):
        col = 3 + 3 * k if k < 8 else 30 + 3 * (k - 8)
        cells[col:col + 2] = list("%02X" % b)
        cells[58 + k] = "." if b < 0x20 or b > 0x80 else glyph(b)
    return "".join(cells)


class Page:
    """Where the page stands after each paging key, by the viewer's steps."""

    def __init__(self, lines):
        self.lines, self.top = lines, 0

    def key(self, k):
        n = len(self.lines)
        if k in ("PageDown", "Down") and self.top + ROWS < n:
            self.top += 21 if k == "PageDown" else 1
        elif k == "PageUp":
            self.top = max(0, self.top - 22)
        elif k == "Up":
            self.top = max(0, self.top - 1)
        elif k == "Home":
            self.top = 0
        elif k == "End":
            self.top = max(0, n - 12)

    def rows(self):
        return [self.lines[self.top + i] if self.top + i < len(self.lines) else " " * 80
                for i in range(ROWS)]


# --------------------------------------------------------------------------
# The files

def sixty():
    return b"".join(b"line %d\r\n" % i for i in range(1, 61))


def ascii_mix():
    return (b"abcd\te\n"
            b"\t\ty\r\n"
            b"LF only\n\n"
            b"after two LFs\r\n\r\n"
            b"after an empty CR LF line\n"
            + b"L" * 100 + b"\n"
            + b"word " * 30 + b"\n"
            + b"e" * 80 + b"\n"
            + b"\x01\x02\x1b[31mnot red\x1b[0m\x07\x7f\n"
            + bytes(range(0x80, 0xA0)) + b"\n"
            + b"lone\rCR\n"
            + b"last line without end")


def windows_file():
    # Long enough for many windows of the small buffer a full file table
    # leaves: every line names its number.
    return b"".join(b"window line %05d of the long file\n" % i for i in range(1, 4001))


def hex_bytes():
    return b"\0" + bytes(range(1, 0x24))


# --------------------------------------------------------------------------
# The runs

def start(run, args, drive=None):
    """velk over drive C: (default the run's own), the notice about the
    missing macro file closed when it comes; True once the directory
    prompt shows."""
    drive = drive or run.c
    return run.start_to_prompt(args, PROMPT_DIR, "C=" + drive, drive, clock=None)


def right(run, n):
    """From the first directory header to its n-th entry."""
    run.s.keys(*(["Right"] * n))


def view(run, what):
    run.s.keys("v")
    rows = run.s.wait_for(lambda r: r[0].startswith(HEADER))
    check(rows is not None, what + ": the viewer's header row")
    return rows


def page_is(run, want, what, timeout=3.0):
    rows = run.s.wait_for(lambda r: r[1:25] == want, timeout)
    if rows is None:
        got = run.s.rows()
        detail = "\n".join("%2d want %r\n   got  %r" % (i + 1, w, g)
                           for i, (w, g) in enumerate(zip(want, got[1:25])) if w != g)
        check(False, what, detail)
    return rows


def header_checks(run, rows, path):
    check(rows[0].startswith(HEADER), "header text from column 0")
    check(rows[0][28:28 + len(path)] == path, "path at column 28", repr(rows[0]))
    check(rows[0][69:80] == " F1 - Help ", "F1 - Help at column 69", repr(rows[0]))


def paging(run, name, data, keys):
    page = Page(display_lines(data))
    page_is(run, page.rows(), name + ": first page")
    for k in keys:
        run.s.keys(k)
        page.key(k)
        page_is(run, page.rows(), "%s: after %s (line %d on row 1)" % (name, k, page.top + 1))


def main_run(run):
    drive = run.c
    make_tree(drive)
    if not start(run, ["C:\\", "C:\\MANY"]):
        check(False, "the list did not come up", run.s.screen())
        return
    tm = run.s
    list_before = tm.rows()

    # V on the directory header does nothing.
    tm.keys("v")
    check(tm.wait_for(lambda r: r == list_before, 2) is not None, "V on a header does nothing")

    # 1: the ASCII file, its first page.
    right(run, 1)
    rows = view(run, "ASCII file")
    if rows:
        header_checks(run, rows, "C:\\A.txt")
        paging(run, "ASCII file", ascii_mix(), [])
        joined = "".join(tm.capture(attrs=True))
        check("\x1b[31mnot" not in joined and "[31mnot red" in tm.screen(),
              "an escape sequence in the file is shown as glyphs, never sent raw")
    # F1 help.
    tm.keys("F1")
    got = tm.wait_text(HELP_FIRST)
    check(got is not None and any(HELP_LAST in r for r in got), "F1: the viewer's help box")
    tm.keys("Space")
    tm.keys("Escape")
    check(tm.wait_for(lambda r: r[1:24] == list_before[1:24], 5) is not None,
          "Esc: back to an unchanged list")
    check(PROMPT_FILE in tm.rows()[24], "the prompt line of a file after viewing")

    # 2: the 60-line file.
    tm.keys("Right")
    if view(run, "60 lines"):
        paging(run, "60 lines", sixty(),
               ["PageDown", "PageDown", "PageDown", "Down", "PageUp", "Up", "Home", "Down",
                "Down", "Up", "End", "PageUp", "End", "Up", "Home"])
    tm.keys("Escape")

    # 3: several windows long (the file table is nearly full, so the
    # window is small): forward and back across window halves.
    tm.keys("Right")
    if view(run, "several windows"):
        paging(run, "several windows", windows_file(),
               ["PageDown"] * 14 + ["PageUp"] * 9 + ["Down"] * 3 + ["PageDown"] * 6
               + ["Up"] * 4 + ["End"] + ["PageUp"] * 7 + ["PageDown"] * 3 + ["Home"])
        find_and_scan(run)
    tm.keys("Escape")

    # 4: hexadecimal rows, the NUL at the start shown.
    tm.keys("Right")
    if view(run, "hex"):
        tm.keys("h")
        data = hex_bytes()
        want = [hex_row(data[i:i + 16]) for i in range(0, len(data), 16)]
        want += [" " * 80] * (ROWS - len(want))
        page_is(run, want, "hexadecimal rows, the last one only the file's bytes")
        tm.keys("s")
        check(tm.wait_text("Scan inoperative in Hex display") is not None,
              "Scan in hexadecimal display is refused")
        tm.keys("Space")
    tm.keys("Escape")

    # 5: an empty file.
    tm.keys("Right")
    if view(run, "empty file"):
        page_is(run, [" " * 80] * ROWS, "an empty file shows an empty page")
        tm.keys("h")
        page_is(run, [" " * 80] * ROWS, "an empty file shows no hexadecimal row")
    tm.keys("Escape")

    # 6: a FIFO; 7: a file removed after the list was read.
    for what, path in (("a FIFO", "C:\\E.pip"), ("a removed file", "C:\\H.txt")):
        if what == "a removed file":
            os.remove(os.path.join(drive, "h.txt"))
        tm.keys("Right", "v")
        got = tm.wait_text("Cannot open:", 5)
        check(got is not None and any("\u2502   " + path + " " in r for r in got)
              and any(" for View" in r for r in got), "Cannot open: for " + what,
              tm.screen())
        tm.keys("Space")
        check(tm.wait_for(lambda r: PROMPT_FILE in r[24], 3) is not None,
              what + ": the list is back")

    # 8: a 10 GB sparse file, paged at its end.
    tm.keys("Right")
    if view(run, "10 GB sparse"):
        tm.keys("End")
        tail = sparse_tail()
        lines = [shown(format_line(tail, p)[0]) for p in tail_starts(tail)]
        want = lines[-12:] + [" " * 80] * 12
        page_is(run, want, "End on a 10 GB sparse file")
        tm.keys("PageUp")
        page = lines[-34:-10]
        page_is(run, page, "PgUp at the end of a 10 GB file")
    tm.keys("Escape")

    # The subdirectory entry FSUB takes no V.
    tm.keys("Right")
    check(tm.wait_for(lambda r: PROMPT_SUBDIR in r[24], 3) is not None,
          "the cursor is on the subdirectory entry")
    before = tm.rows()
    tm.keys("v")
    check(tm.wait_for(lambda r: r == before, 2) is not None,
          "V on a subdirectory entry does nothing")

    # F2 without a macro file.
    tm.keys("F2")
    got = tm.wait_text(NO_MACRO[0], 3)
    check(got is not None and all(any(l in r for r in got) for l in NO_MACRO),
          "F2 without VELK.MAC: the reduced capabilities popup")
    tm.keys("Space")
    tm.close()


def find_and_scan(run):
    tm = run.s
    data = windows_file()
    lines = display_lines(data)
    tm.keys("f")
    if tm.wait_text("Enter string for scan or find:", 3) is None:
        check(False, "F asks for the string")
        return
    tm.keys("text:line 02500", "Enter")
    at = 2499
    want = lines[at - 1:at - 1 + ROWS]
    page_is(run, want, "Find: the match on row 2")
    row2 = tm.attrs()[2]
    check(row2[7] != row2[6] and row2[7] == row2[16] and row2[17] != row2[16],
          "Find: the matched characters are highlighted")
    # A new string typed over the old one: the text left of the cursor. The
    # find goes on after the last match.
    tm.keys("f")
    tm.wait_text("Enter string for scan or find:", 3)
    tm.keys("text:of the", "Enter")
    page_is(run, lines[at:at + ROWS], "F again: the match after the last one")
    tm.keys("a")
    page_is(run, lines[at + 1:at + 1 + ROWS], "Find next: the next line with a match")
    # A string that is nowhere.
    tm.keys("f")
    tm.wait_text("Enter string for scan or find:", 3)
    tm.keys("text:nowhere~", "Enter")
    got = tm.wait_text("No matches for:NOWHERE~,", 5)
    check(got is not None, "No matches for: with the string and a comma")
    tm.keys("Space")
    tm.keys("Down")
    # Back at the last match (line 2502) on row 3, then one line down.
    page_is(run, lines[at + 1:at + 1 + ROWS],
            "the next key brings the page back to the last match")
    # Scan: 23 lines and the continuation row.
    tm.keys("Home", "s")
    tm.wait_text("Enter string for scan or find:", 3)
    tm.keys("Home", "text:line 039", "Enter")
    want = lines[3899:3922] + [MORE.ljust(80)]
    page_is(run, want, "Scan: 23 matching lines and the more row")
    tm.keys("s")
    page_is(run, lines[3922:3945] + [MORE.ljust(80)], "Scan: S shows the next 23")
    # Any other key is a viewer command again.
    tm.keys("Home")
    page_is(run, lines[:ROWS], "Home after a scan screen: the first page")


def scan_last_line_run(run):
    """A scan whose 23rd match is on the file's last line: S goes on without
    asking for the string and says there are no more matches over the rows
    it showed."""
    drive = run.c
    folder = os.path.join(drive, "scan23")
    os.makedirs(folder)
    with open(os.path.join(folder, "x.txt"), "wb") as f:
        f.write(b"x\n" * 23)
    try:
        if not start(run, ["C:\\SCAN23"]):
            check(False, "the list for the scan did not come up", run.s.screen())
            return
        tm = run.s
        right(run, 1)
        if not view(run, "23 lines"):
            return
        tm.keys("s")
        if tm.wait_text("Enter string for scan or find:", 3) is None:
            check(False, "S asks for the string")
            return
        tm.keys("text:x", "Enter")
        want = ["x".ljust(80)] * 23 + [MORE.ljust(80)]
        if page_is(run, want, "Scan to the last line: 23 rows and the more row") is None:
            return
        tm.keys("s")
        got = tm.wait_text("No matches for:X,", 5)
        check(got is not None and not any("Enter string" in r for r in got),
              "S after a screen that ended on the last line: no matches, not a new scan",
              tm.screen())
        check(got is not None and got[1].startswith("x "),
              "the popup stands over the previous rows", tm.screen())
    finally:
        run.s.close()


def sparse_tail():
    return b"".join(b"tail line %d\n" % i for i in range(1, 41))


TEN_GB = 10 * 1024 ** 3


def tail_starts(tail):
    starts, pos = [], 0
    while pos < len(tail):
        starts.append(pos)
        pos = format_line(tail, pos)[1]
    return starts


def macro_run(run):
    drive = run.c
    make_tree(drive)
    macro = b"; the macro file\r\nls dir /w\r\n"
    with open(os.path.join(drive, "VELK.MAC"), "wb") as f:
        f.write(macro)
    try:
        if not start(run, ["C:\\FSUB"]):
            check(False, "the list with a macro file did not come up", run.s.screen())
            return
        before = run.s.rows()
        run.s.keys("F2")
        rows = run.s.wait_for(lambda r: r[0].startswith(HEADER), 5)
        check(rows is not None and "VELK.MAC" in rows[0], "F2: the macro file in the viewer")
        page_is(run, Page(display_lines(macro)).rows(), "F2: the macro file's lines")
        run.s.keys("Escape")
        check(run.s.wait_for(lambda r: r[1:24] == before[1:24], 5) is not None,
              "F2 then Esc: the list again")
    finally:
        os.remove(os.path.join(drive, "VELK.MAC"))
        run.s.close()


def operator_cancel_run(run):
    """Ctrl-C in the viewer ends the program: a cleared screen, "Operator
    cancel" and exit code 1."""
    make_tree(run.c)
    try:
        if not start(run, ["C:\\"]):
            check(False, "the list for Ctrl-C did not come up", run.s.screen())
            return
        right(run, 1)
        if view(run, "Ctrl-C"):
            run.s.keys("C-c")
            check(run.s.exit_code() == 1, "Ctrl-C in the viewer: exit code 1")
            rows = run.s.rows()
            check(any("Operator cancel" in r for r in rows), "Ctrl-C: Operator cancel shown",
                  run.s.screen())
            check(not any(r.startswith(HEADER) or PROMPT_FILE in r for r in rows),
                  "Ctrl-C: the screen cleared first", run.s.screen())
    finally:
        run.s.close()


FOX = b"The quick brown fox jumps over the lazy dog; filler text for viewing %010d\n"


def fox_file():
    """Lines of one format numbered from 100000, digits their commonest
    bytes, several windows long; line 30001 alone holds 0000099999."""
    lines = [FOX % (100000 + i) for i in range(40000)]
    lines[30000] = FOX % 99999
    return b"".join(lines)


def find_run(run):
    """Find over several windows: a string whose rarest byte in the text
    is a digit, one found nowhere, and A after the last match."""
    drive = os.path.join(run.tmp, "fox")
    os.makedirs(drive)
    with open(os.path.join(drive, "fox.txt"), "wb") as f:
        f.write(fox_file())
    try:
        if not start(run, ["C:\\"], drive):
            check(False, "the list for Find did not come up", run.s.screen())
            return
        tm = run.s
        right(run, 1)
        if not view(run, "Find over several windows"):
            return
        lines = display_lines(fox_file())
        for typed, at in (("for viewing 0000099999", 30000), ("fOR VIEWING 0000099", 30000)):
            tm.keys("Home", "f")
            if tm.wait_text("Enter string for scan or find:", 3) is None:
                check(False, "F asks for the string")
                return
            tm.keys("Home", "text:" + typed, "Enter")
            page_is(run, lines[at - 1:at - 1 + ROWS],
                    "Find '%s': line %d on row 2" % (typed, at + 1), timeout=10)
        tm.keys("a")
        check(tm.wait_text("No matches for:FOR VIEWING 0000099,", 10) is not None,
              "A after the only match: No matches for:")
        tm.keys("Space")
        tm.keys("f")
        tm.wait_text("Enter string for scan or find:", 3)
        tm.keys("Home", "text:quick brown fox jumpz", "Enter")
        check(tm.wait_text("No matches for:QUICK BROWN FOX JUMPZ,", 10) is not None,
              "a string found nowhere in the file: No matches for:")
        tm.keys("Space", "Home")
        page_is(run, lines[:ROWS], "Home after the failed search: the first page")
    finally:
        run.s.close()


def make_tree(drive):
    # Right goes along the rows of the list, whose columns are filled top
    # down: the names put the entries in the order the scenarios visit them.
    files = {"a.txt": ascii_mix(), "d.txt": sixty(), "g.txt": windows_file(),
             "z.bin": hex_bytes(), "b.txt": b"", "h.txt": b"removed later\n"}
    for name, data in files.items():
        with open(os.path.join(drive, name), "wb") as f:
            f.write(data)
    os.mkfifo(os.path.join(drive, "e.pip"))
    tail = sparse_tail()
    with open(os.path.join(drive, "c.dat"), "wb") as f:
        f.truncate(TEN_GB)
        f.seek(TEN_GB - len(tail))
        f.write(tail)
    os.makedirs(os.path.join(drive, "fsub"))
    many = os.path.join(drive, "many")
    os.makedirs(many)
    # The file table holds 20,000 entries: nearly all of them taken leaves
    # the viewer a small window.
    for i in range(19900):
        open(os.path.join(many, "f%05d" % i), "wb").close()


def main():
    return run_scenarios(__doc__, (main_run, macro_run, operator_cancel_run, scan_last_line_run,
                                   find_run), tools=("tmux",))


if __name__ == "__main__":
    sys.exit(main())
