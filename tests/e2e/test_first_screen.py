#!/usr/bin/env python3
"""End to end: velk in tmux at 80x25 over directory trees made here.

Usage: python3 test_first_screen.py path/to/velk

Every expected screen is worked out below from the display rules (title
row, heading, directory headers, entry formats, column order, directory
index, popups), from the names, sizes and dates of the files this test
writes; nothing is taken from the program's own output.
"""
import calendar
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from tmux_pane import COLS, ROWS  # noqa: E402

CLOCK = "2026-03-04 05:06:07"
TODAY = (2026, 3, 4)
TITLE = "Quillbrook 1.4"
SEP = "\u2502"  # the column separator, 0xB3 of code page 437

PROMPT_FILE = "Bkup Cpy Eras Form Group Jump Mov Renam Scroll Tag View F1,F2-Help F10-Quit"
PROMPT_DIR = "Add Form Group Include Jump New Scroll Tag Xclude  F1, F2 - Help F10- Quit"
PROMPT_SUBMIT = "F1-Help;   <CR>-Submit;   F3-Submit, quit VELK;   F4-Submit and pause"

HELP_FILE = [
    "Functions for files:   (enter the first letter)",
    "   Copy    - Copy a file, popup appears for destination",
    "   Erase   - Erase file",
    "   Form    - Change display format or sort sequence",
    "   Move    - Move file to another directory, same drive",
    "   View    - Browse the file, ASCII style",
    "   Scroll  - Scroll down, placing this file at the top",
    "   Tag     - Toggles marking this file for group action",
    "   Jump    - Call Graphic Directory Tree",
    "   Backup  - Copy to another drive, set archived bit",
    "   Rename  - Rename file",
    "   Group  -  Act on tagged files, popup appears for action",
    "   F5 & F6   Move name to center (F6) or left (F5) of Top line ",
    "   F7     -  Toggle directory index display",
    "   F8     -  Refresh directories on the screen (Tags will be lost)",
    "   F10    -  Quit, Return to DOS",
    "     Top line help has program information.",
]

FORM_LINES = [
    "Change the display format:",
    "  Select from: ",
    "   Files per row - (2), (3), (4), (6)",
    "   Sort By Directory  - (y)es, (n)o",
    "   Sort sequence:",
    "      (f)ile, (e)xtension, (d)ate, (s)ize",
    "            ESC for no change",
]

NO_MACRO_FILE = "Macro file not found ..."
TABLES_FILLED = ["Tables filled,", " search halted."]
WELCOME_LINES = [
    "  * Easy  - Great Point and Shoot  (press F2)",
    "  * Safe  - Prompts before Overwriting Data",
    "  * Quick - Range easily over multiple drives.",
    "  * Power - With optional start-up macros.",
]

MONTHS = ["", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


# --------------------------------------------------------------------------
# The trees

class Node:
    """One file or directory the test writes, with what the list shows."""

    def __init__(self, host, size=0, when=None, is_dir=False, archive=True):
        self.host = host
        self.size = size
        self.when = when or (2026, 2, 10, 12, 0, 0)
        self.is_dir = is_dir
        self.archive = archive
        base, _, ext = host.upper().partition(".")
        if is_dir:
            self.name, self.ext = base, ext
        else:
            self.name = base[:1] + base[1:].lower()
            self.ext = ext.lower()

    @property
    def kb(self):
        return (self.size + 1023) // 1024

    def sort_name(self):
        return (self.name.encode(), self.ext.ljust(3).encode())

    def stamp(self):
        y, m, d, hh, mm, _ = self.when
        if (y, m, d) == TODAY:
            return sprnt("%2d:%02d", hh, mm)
        if y != TODAY[0]:
            return sprnt("%3s%2.2d", MONTHS[m], 80 + y - 1980)
        return sprnt("%2d/%02d", m, d)

    def date_key(self):
        y, m, d, hh, mm, ss = self.when
        return (((y - 1980) << 9) | (m << 5) | d, (hh << 11) | (mm << 5) | (ss // 2))


def stamp_time(path, when):
    t = calendar.timegm(when + (0, 0, 0))
    os.utime(path, (t, t))


class Dir:
    def __init__(self, path, nodes):
        self.path = path  # DOS path, upper case
        self.nodes = nodes

    def files(self):
        return [n for n in self.nodes if not n.is_dir]


def write_tree(root, rel, nodes):
    """Writes nodes into root/rel; directories get their time last."""
    base = os.path.join(root, rel)
    os.makedirs(base, exist_ok=True)
    for n in nodes:
        p = os.path.join(base, n.host)
        if n.is_dir:
            os.makedirs(p, exist_ok=True)
        else:
            with open(p, "wb") as f:
                f.write(b"x" * n.size)
            if not n.archive:
                os.setxattr(p, "user.DOSATTRIB", b"0x0")
    for n in nodes:
        stamp_time(os.path.join(base, n.host), n.when)


# --------------------------------------------------------------------------
# The screen rules

CONVERSION = re.compile(r"%([-+]?)(0?)(\d*)(?:\.(\d*))?[lL]*([sdDuc%])")


def sprnt(fmt, *args):
    """The program's string builder: a precision is both the most and the
    fewest columns a value takes; the zero flag fills digits to the width."""
    out, args, i = [], list(args), 0
    for m in CONVERSION.finditer(fmt):
        out.append(fmt[i:m.start()])
        i = m.end()
        flag, zero, width, prec, conv = m.groups()
        if conv == "%":
            out.append("%")
            continue
        value = args.pop(0)
        if conv == "c":
            out.append(value)
            continue
        w, p = int(width or 0), int(prec or 0)
        if conv == "s":
            text = value[:80]
        else:
            digits = str(abs(value))
            if zero:
                digits = digits.rjust(w, "0")
            text = ("-" if value < 0 else "") + digits
        if p == 0:
            p = len(text)
        w = max(w, p)
        text = text[:p]
        if flag == "-":
            out.append(text.ljust(w))
        elif flag == "+":
            lead = (w - p) // 2
            out.append((" " * lead + text).ljust(w))
        else:
            out.append(text.rjust(w))
    out.append(fmt[i:])
    return "".join(out)


def put(row, col, text):
    row[col:col + len(text)] = list(text)


def blank_screen():
    return [[" "] * COLS for _ in range(ROWS)]


def title_row(sort_name):
    row = [" "] * COLS
    put(row, 0, TITLE)
    put(row, 45, "SORT:")
    put(row, 51, sort_name)
    y, m, d = TODAY
    date = "%02d-%02d-%02d" % (m, d, y % 100)
    hh, mm, ss = (int(x) for x in CLOCK.split()[1].split(":"))
    clock = "%02d:%02d:%02d" % (hh, mm, ss)
    # A leading 0 of the month and of the hour shows as a blank.
    put(row, 60, " " + date[1:] if date[0] == "0" else date)
    put(row, 70, " " + clock[1:] if clock[0] == "0" else clock)
    return row


SORT_NAMES = {1: "File", 2: "Ext ", 3: "Size", 4: "Date"}

# per row -> (heading format prefix, heading piece, column width)
GROUPED = {
    2: ("  ", "  Filename Ext   Date   Time    Size  ", 38),
    3: (" ", "   Filename  Ext Time Sz-K", 26),
    4: ("  ", "Filename Ext  Sz-K ", 19),
    6: ("  ", " Filename Ext", 13),
}
MERGED = {
    2: ("  ", " Dir    Filename Ext    Date    Size  ", 38),
    3: ("  ", "  Dir    Filename Ext Sz-K", 26),
    4: ("   ", "Dir  Filename Ext  ", 19),
}


def grouped_entry(n, per_row, c):
    if per_row == 4:
        s = list(sprnt("  %-8.8s.%-3.3s%4d", n.name, n.ext.ljust(3), n.kb & 0x3FFF))
        if n.ext[:1] in ("", " "):
            s[10] = " "
        if n.is_dir:
            s[1] = "\\"
            s[14:18] = list(" <D>")
    elif per_row == 6:
        s = list(sprnt(" %-8.8s.%-3.3s", n.name, n.ext.ljust(3)))
        if n.ext[:1] in ("", " "):
            s[9] = " "
        if n.is_dir:
            if n.ext[:1] in ("", " "):
                s[10:13] = list("<D>")
            else:
                s[9] = "\\"
    else:
        raise ValueError(per_row)
    if per_row == 6:
        if c > 0:
            s[0] = SEP
    elif c < per_row - 1:
        s.append(SEP)
    return "".join(s)


def merged_entry(n, per_row, c, dir_number):
    num = sprnt(" %3.3d>", dir_number)
    if per_row == 2:
        s = list(sprnt("%5s    %-8.8s.%-3.3s %8s%7ld", num, n.name, n.ext.ljust(3), n.stamp(),
                       n.size))
        if n.archive:
            s[5] = "a"
    elif per_row == 4:
        s = list(sprnt("%5s %-8.8s.%-3.3s", num, n.name, n.ext.ljust(3)))
    else:
        raise ValueError(per_row)
    if n.ext[:1] in ("", " "):
        s[len(num) + (4 if per_row == 2 else 1) + 8] = " "
    if c < per_row - 1:
        s.append(SEP)
    return "".join(s)


def header_text(d, max_path_len):
    listed = len([n for n in d.files() if n.shown])
    found = len(d.files())
    total = sum(n.size for n in d.files() if n.shown)
    fmt = " %-" + "%02d" % (max_path_len + 4) + "s  %4d of %3d  Files    %7D Bytes"
    return sprnt(fmt, d.path, listed, found, total).ljust(119)[:79]


def index_lines(dirs):
    """The directory index: grid form below 10 lines, else packed."""
    w = max(len(d.path) for d in dirs) + 2
    cw = w + 4
    k = max(79 // cw, 1)
    lines = (len(dirs) + k - 1) // k
    if lines < 10:
        out = [[" "] * COLS for _ in range(lines)]
        for i, d in enumerate(dirs):
            text = (sprnt(" <%d> ", i + 1) + d.path).ljust(cw)[:cw]
            put(out[i // k], (i % k) * cw, text)
        return ["".join(r) for r in out]
    out, line = [], ""
    for i, d in enumerate(dirs):
        piece = sprnt("<%d> %s,  ", i + 1, d.path)
        n = len(line) + len(piece)
        if n < 80:
            line += piece
        elif n <= 81:
            out.append((line + piece)[:80])
            line = ""
        else:
            out.append(line)
            line = piece
        if len(out) == 20:
            break
    if line and len(out) <= 20:
        out.append(line)
    return [l.ljust(80)[:80] for l in out]


class Screen:
    """An expected screen and where each item of the list stands."""

    def __init__(self, rows, items):
        self.rows = rows
        self.items = items  # host name or directory path -> (pos, highlight width)


def sort_nodes(nodes, key):
    if key == 1:
        return sorted(nodes, key=lambda n: n.sort_name())
    if key == 4:
        return sorted(nodes, key=lambda n: (tuple(-x for x in n.date_key()), n.sort_name()))
    raise ValueError(key)


def expected_screen(dirs, all_dirs, prompt, per_row=4, by_dir=1, key=1, show_index=False,
                    message=None):
    """The whole screen as the painter composes it (rows 0-23), the submit
    line blanks on row 1, and the prompt line on row 24 filled in later."""
    scr = blank_screen()
    scr[0] = title_row(SORT_NAMES[key])
    put(scr[1], 0, prompt)
    items = {}
    max_path_len = max(len(d.path) for d in all_dirs)
    next_row = 3
    if by_dir:
        prefix, piece, cw = GROUPED[per_row]
    else:
        if per_row == 6:
            per_row = 4
        prefix, piece, cw = MERGED[per_row]
    put(scr[2], 0, prefix + piece * per_row)
    if show_index:
        for i, line in enumerate(index_lines(all_dirs)):
            put(scr[3 + i], 0, line)
            next_row += 1

    def block(entries, make):
        nonlocal next_row
        count = len(entries)
        rows = count // per_row + (1 if count % per_row else 0)
        if rows >= 24 - next_row:
            rows = 24 - next_row
        i = 0
        for c in range(per_row):
            for r in range(rows):
                if i >= count:
                    break
                pos = (next_row + r) * 80 + c * cw + 1
                put(scr[pos // 80], pos % 80, make(entries[i], c))
                items[entries[i].host] = (pos, (cw - 1) - (0 if per_row == 6 else 1))
                i += 1
        next_row += rows

    if by_dir:
        force_header = True
        for d in dirs:
            if next_row > 21:
                break
            shown = sort_nodes([n for n in d.nodes if n.shown], key)
            if not force_header and not shown:
                continue
            force_header = False
            next_row += 1
            put(scr[next_row], 0, header_text(d, max_path_len))
            items[d.path] = (next_row * 80, len(d.path) + (5 if per_row == 6 else 4))
            next_row += 1
            if shown:
                block(shown, lambda n, c: grouped_entry(n, per_row, c))
    else:
        # Entries of every directory read, numbered by the directory's
        # place in the directory table.
        number = {d.path: i + 1 for i, d in enumerate(all_dirs)}
        files = []
        for d in dirs:
            files += [(n, number[d.path]) for n in d.files() if n.shown]
        order = sort_nodes([n for n, _ in files], key)
        numbers = {id(n): k for n, k in files}
        block(order, lambda n, c: merged_entry(n, per_row, c, numbers[id(n)]))
    if message:
        put(scr[1], 75 - len(message), " " + message + " ")
    return Screen(scr, items)


def with_prompt(screen, prompt_text):
    rows = [r[:] for r in screen.rows]
    rows[24] = list((" " + prompt_text).ljust(COLS))
    return rows


def help_box(rows, lines):
    """The help box drawn at the lower right over rows."""
    out = [r[:] for r in rows]
    w = 3 + max(len(l) for l in lines)
    h = len(lines) + 3
    top, left = 24 - h, 78 - w
    shown = lines + ["    --  Press any key to continue  --"]
    put(out[top], left, "\u2552" + "\u2550" * (w - 1) + "\u2555")
    for i, l in enumerate(shown):
        put(out[top + 1 + i], left, "\u2502" + (" " + l[:w - 2]).ljust(w - 1) + "\u2502")
    put(out[top + h - 1], left, "\u2558" + "\u2550" * (w - 1) + "\u255b")
    return out


def prompt_box(rows, lines, last):
    """A message, choice or input box over rows (top row 8, right edge at
    column 78); last is the line under the text."""
    out = [r[:] for r in rows]
    shown = lines + [last]
    w = 6 + max(max(len(l) for l in shown), 5)
    left, top, h = 78 - w, 8, len(shown) + 2
    put(out[top], left, "\u2552" + "\u2550" * (w - 1) + "\u2555")
    for i, l in enumerate(shown):
        put(out[top + 1 + i], left, "\u2502" + (" " + l).ljust(w - 1) + "\u2502")
    put(out[top + h - 1], left, "\u2558" + "\u2550" * (w - 1) + "\u255b")
    return out


# --------------------------------------------------------------------------
# Checks

class Failures:
    def __init__(self):
        self.count = 0
        self.scenario = ""

    def fail(self, what, detail=""):
        self.count += 1
        print("FAIL [%s] %s" % (self.scenario, what))
        if detail:
            print(detail)

    def screen(self, tm, expected, what, timeout=8.0):
        want = ["".join(r).rstrip() for r in expected]
        got = tm.wait_for(lambda rows: same_clock(rows) == want, timeout)
        if got is None:
            rows = same_clock(tm.rows())
            diff = []
            for i, (g, w) in enumerate(zip(rows, want)):
                if g != w:
                    diff.append("row %2d want |%s|\n       got  |%s|" % (i, w, g))
            self.fail(what + ": screen differs", "\n".join(diff))
            return False
        return True


CLOCK_FIELD = re.compile(r" 5:(0[6-9]|1[0-9]):[0-5][0-9]")


def same_clock(rows):
    """The rows with the title's time of day taken as the start time when
    it lies within the first minutes after it (the clock runs on)."""
    out = [r.rstrip() for r in rows]
    field = rows[0][70:78]
    if CLOCK_FIELD.fullmatch(field) and field >= " 5:06:07":
        out[0] = (rows[0][:70] + "".join(title_row("File")[70:78]) + rows[0][78:]).rstrip()
    return out


def highlighted(grid, normal):
    """Cells of the list rows (3-23) drawn otherwise than normal."""
    return {r * 80 + c for r in range(3, 24) for c in range(COLS) if grid[r][c] != normal[r][c]}


def span(item):
    pos, width = item
    return {pos + 1 + i for i in range(width)}


# --------------------------------------------------------------------------
# Scenarios

def small_tree(root):
    work = [
        Node("alpha.txt", 100, (2026, 2, 10, 12, 0, 0)),
        Node("beta.doc", 2000, (2026, 1, 5, 8, 30, 0), archive=False),
        Node("delta.c", 5000, (2026, 3, 4, 1, 2, 0)),
        Node("gamma", 1024, (2026, 1, 20, 18, 0, 0)),
        Node("notes.txt", 0, (2026, 2, 28, 9, 15, 0), archive=False),
        Node("sub", 0, (2026, 2, 1, 10, 0, 0), is_dir=True),
    ]
    sub = [Node("one.txt", 3000, (2026, 2, 2, 10, 0, 0)), Node("two.dat", 10, (2026, 2, 3, 10, 0, 0))]
    write_tree(root, "work/sub", sub)
    write_tree(root, "work", work)
    for n in work + sub:
        n.shown = True
    return Dir("C:\\WORK", work), Dir("C:\\WORK\\SUB", sub)


class Context:
    """What every scenario uses: the tmux pane, the checks, the small tree
    and its expected first screen."""

    def __init__(self, tm, checks, drive, velk):
        self.tm, self.checks, self.drive, self.velk = tm, checks, drive, velk
        self.work, self.sub = small_tree(drive)
        self.start_dir = os.path.join(drive, "work")
        self.prompt = "C:\\WORK>"
        # Without /i the subdirectory is known but not read: it is listed
        # as an entry and gets no header of its own.
        self.sub_unread = Dir(self.sub.path, [])
        self.first = self.expect()
        self.first_rows = with_prompt(self.first, PROMPT_DIR)

    def expect(self, read=None, **layout):
        dirs = read or [self.work, self.sub_unread]
        return expected_screen(dirs, [self.work, self.sub], self.prompt, **layout)

    def start(self, args, start_dir):
        """Starts velk over the drive, behind faketime at CLOCK."""
        self.tm.start(tmux_pane.velk_command(self.velk, args, "C=" + self.drive, CLOCK),
                      start_dir)

    def begin(self, args, start_dir=None):
        """Starts velk and closes the missing-macro-file popup."""
        self.start(args, start_dir or self.start_dir)
        if self.tm.wait_text(NO_MACRO_FILE) is None:
            self.checks.fail("the missing macro file is not reported")
            return False
        self.tm.keys("Space")
        return True


def grouped_first_screen(ctx, per_row):
    args = ([] if per_row == 4 else ["/%d" % per_row]) + [ctx.work.path]
    exp = ctx.expect(per_row=per_row)
    if not ctx.begin(args):
        return
    if ctx.checks.screen(ctx.tm, with_prompt(exp, PROMPT_DIR), "first screen"):
        # The header of the first directory carries the highlight.
        grid = ctx.tm.attrs()
        pos, width = exp.items[ctx.work.path]
        row = pos // 80
        inside = {grid[row][c] for c in range(1, 1 + width)}
        if len(inside) != 1 or grid[row][1] == grid[row][30]:
            ctx.checks.fail("the first header is not highlighted alone")


def welcome_without_terms(ctx):
    tm, checks = ctx.tm, ctx.checks
    if not ctx.begin([]):
        return
    if tm.wait_text(WELCOME_LINES[0]) is None:
        checks.fail("no welcome popup on a start without terms")
        return
    rows = tm.rows()
    for line in WELCOME_LINES:
        if not any(line in r for r in rows):
            checks.fail("welcome text missing: " + line)
    if not any("Quillbrook" in r and "elcome" in r for r in rows):
        checks.fail("welcome line does not name Quillbrook")
    tm.keys("Space")
    checks.screen(tm, ctx.first_rows, "after the welcome popup")


def index_grid(ctx):
    if not ctx.begin([ctx.work.path]):
        return
    ctx.checks.screen(ctx.tm, ctx.first_rows, "first screen")
    ctx.tm.keys("F7")
    ctx.checks.screen(ctx.tm, with_prompt(ctx.expect(show_index=True), PROMPT_DIR), "index shown")
    ctx.tm.keys("F7")
    ctx.checks.screen(ctx.tm, ctx.first_rows, "index hidden again")


def index_packed(ctx):
    # 41 directories whose paths would need 11 grid lines.
    many = [Node("dirnum%02d" % i, 0, (2026, 2, 1, 10, 0, 0), is_dir=True) for i in range(1, 41)]
    write_tree(ctx.drive, "p", many)
    for n in many:
        n.shown = True
    dirs = [Dir("C:\\P", many)] + [Dir("C:\\P\\" + n.name, []) for n in many]
    if not ctx.begin([], os.path.join(ctx.drive, "p")):
        return
    if ctx.tm.wait_text(WELCOME_LINES[0]) is not None:
        ctx.tm.keys("Space")
    ctx.tm.keys("F7")
    exp = expected_screen(dirs, dirs, "C:\\P>", show_index=True)
    ctx.checks.screen(ctx.tm, with_prompt(exp, PROMPT_DIR), "packed index")


def include_subdirectories(ctx):
    if ctx.begin(["/i", ctx.work.path]):
        exp = ctx.expect(read=[ctx.work, ctx.sub])
        ctx.checks.screen(ctx.tm, with_prompt(exp, PROMPT_DIR), "tree read")


def filtered(args, keep):
    """files_listed counts what is shown, files_found every plain file."""
    def scenario(ctx):
        for n in ctx.work.nodes:
            n.shown = keep(n)
        try:
            if ctx.begin([ctx.work.path] + args):
                ctx.checks.screen(ctx.tm, with_prompt(ctx.expect(), PROMPT_DIR), "filtered list")
        finally:
            for n in ctx.work.nodes:
                n.shown = True
    return scenario


def tables_filled(ctx):
    tm, checks = ctx.tm, ctx.checks
    full = [Node("d%03d" % i, 0, is_dir=True) for i in range(1, 141)]
    write_tree(ctx.drive, "full", full)
    ctx.start(["C:\\FULL"], os.path.join(ctx.drive, "full"))
    if tm.wait_text(NO_MACRO_FILE) is not None:
        tm.keys("Space")
    got = tm.wait_for(lambda rows: any(TABLES_FILLED[0] in r for r in rows))
    if got is None:
        checks.fail("no 'Tables filled' popup")
        return
    at = [i for i, r in enumerate(got) if TABLES_FILLED[0] in r][0]
    if TABLES_FILLED[1] not in got[at + 1]:
        checks.fail("popup text is not 'Tables filled,\\n search halted.'")
    tm.keys("Space")
    if tm.wait_text(PROMPT_DIR) is None:
        checks.fail("no list after the popup")
        return
    time.sleep(0.5)
    if any(TABLES_FILLED[0] in r for r in tm.rows()):
        checks.fail("'Tables filled' shown a second time")


SUB_PROMPT = "Add-1  Form  Group  Jump  Include  Tag    Xclude  F1, F2 - Help  F10 - Quit "

# Key, the item the highlight is on afterwards (None: the submit line) and
# the prompt line then shown.
CURSOR_MOVES = [
    ("Down", "alpha.txt", PROMPT_FILE), ("Right", "delta.c", PROMPT_FILE),
    ("Down", "gamma", PROMPT_FILE), ("Home", "beta.doc", PROMPT_FILE),
    ("Home", "C:\\WORK", PROMPT_DIR), ("End", "sub", SUB_PROMPT),
    ("Up", "notes.txt", PROMPT_FILE), ("Enter", "sub", SUB_PROMPT),
    ("Enter", "alpha.txt", PROMPT_FILE), ("Left", "C:\\WORK", PROMPT_DIR),
    ("Left", None, PROMPT_SUBMIT), ("Left", None, PROMPT_SUBMIT),
    ("Escape", "C:\\WORK", PROMPT_DIR), ("Escape", None, PROMPT_SUBMIT),
    ("Escape", "C:\\WORK", PROMPT_DIR), ("Right", "alpha.txt", PROMPT_FILE),
    ("End", "notes.txt", PROMPT_FILE),
]


def cursor_movement(ctx):
    tm, checks, first = ctx.tm, ctx.checks, ctx.first
    if not ctx.begin([ctx.work.path]):
        return
    checks.screen(tm, ctx.first_rows, "first screen")
    # How every list cell looks without the highlight: the header's
    # highlighted cells look like the rest of its row.
    normal = tm.attrs()
    pos, width = first.items[ctx.work.path]
    for c in range(1, 1 + width):
        normal[pos // 80][c] = normal[pos // 80][40]
    for key, item, prompt_text in CURSOR_MOVES:
        tm.keys(key)
        if key == "Escape":
            time.sleep(0.2)
        want = span(first.items[item]) if item else set()
        line = (" " + prompt_text).rstrip()
        if tm.wait_for(lambda rows: rows[24].rstrip() == line, 3) is None:
            checks.fail("after %s the prompt line is not |%s|" % (key, prompt_text))
        end = time.time() + 3
        while True:
            got = highlighted(tm.attrs(), normal)
            if got == want or time.time() > end:
                break
            time.sleep(0.05)
        if got != want:
            checks.fail("after %s the highlight is not on %s" % (key, item),
                        "  cells %s" % sorted(got)[:20])


def form(ctx):
    tm, checks = ctx.tm, ctx.checks
    if not ctx.begin([ctx.work.path]):
        return
    checks.screen(tm, ctx.first_rows, "first screen")
    tm.keys("text:f")
    checks.screen(tm, prompt_box(ctx.first_rows, FORM_LINES, ">"), "form popup")
    tm.keys("Escape")
    time.sleep(0.2)
    checks.screen(tm, ctx.first_rows, "Esc leaves the screen as it was")
    tm.keys("text:f")
    if tm.wait_text(FORM_LINES[0]) is not None:
        tm.keys("text:6yd", "Enter")
        exp = ctx.expect(per_row=6, key=4)
        checks.screen(tm, with_prompt(exp, PROMPT_DIR), "6yd: 6 per row by date")
    tm.keys("text:f")
    if tm.wait_text(FORM_LINES[0]) is not None:
        tm.keys("text:n6", "Enter")
        exp = ctx.expect(read=[ctx.work], per_row=4, by_dir=0, key=4, message=ctx.work.path)
        checks.screen(tm, with_prompt(exp, PROMPT_FILE), "n6: merged 4 per row")


def merged_two_per_row(ctx):
    if not ctx.begin([ctx.work.path]):
        return
    ctx.tm.keys("Down", "text:f")
    if ctx.tm.wait_text(FORM_LINES[0]) is not None:
        ctx.tm.keys("text:n2", "Enter")
        exp = ctx.expect(read=[ctx.work], per_row=2, by_dir=0, message=ctx.work.path)
        ctx.checks.screen(ctx.tm, with_prompt(exp, PROMPT_FILE), "merged 2 per row")


def file_help(ctx):
    tm, checks = ctx.tm, ctx.checks
    if not ctx.begin([ctx.work.path]):
        return
    tm.keys("Down")
    on_file = with_prompt(ctx.first, PROMPT_FILE)
    if checks.screen(tm, on_file, "cursor on a file"):
        tm.keys("F1")
        checks.screen(tm, help_box(on_file, HELP_FILE), "file help")
        tm.keys("Space")
        checks.screen(tm, on_file, "help removed")


def quit_with_f10(ctx):
    """F10 ends at once with exit code 0, gives the terminal back and
    leaves the last screen with the prompt line cleared."""
    tm, checks = ctx.tm, ctx.checks
    if not ctx.begin([ctx.work.path]):
        return
    checks.screen(tm, ctx.first_rows, "first screen")
    tm.keys("F10")
    rc = tm.exit_code()
    if rc != 0:
        checks.fail("exit code %r after F10" % rc)
        return
    with open(tm.stty_before) as a, open(tm.stty_after) as b:
        if a.read() != b.read():
            checks.fail("terminal modes not restored")
    rows = tm.rows()
    if rows[24].strip():
        checks.fail("prompt line not cleared at the end")
    if "".join(ctx.first_rows[4]).rstrip() != rows[4].rstrip():
        checks.fail("the last screen does not stay on the terminal")


SCENARIOS = [
    ("grouped 4 per row", lambda ctx: grouped_first_screen(ctx, 4)),
    ("grouped 6 per row", lambda ctx: grouped_first_screen(ctx, 6)),
    ("no terms", welcome_without_terms),
    ("index grid", index_grid),
    ("index packed", index_packed),
    ("/i", include_subdirectories),
    ("afn *.txt", filtered(["*.txt"], lambda n: n.is_dir or n.ext == "txt")),
    ("/b", filtered(["/b"], lambda n: n.is_dir or n.archive)),
    ("/b with *.txt", filtered(["/b", "*.txt"], lambda n: n.is_dir or n.archive or n.ext == "txt")),
    ("tables filled", tables_filled),
    ("cursor", cursor_movement),
    ("form", form),
    ("merged 2 per row", merged_two_per_row),
    ("F1 help", file_help),
    ("F10", quit_with_f10),
]


def run(velk):
    checks = Failures()
    tmp = tempfile.mkdtemp(prefix="velk-e2e-")
    tm = tmux_pane.Pane(tmp)
    try:
        drive = os.path.join(tmp, "c")
        os.makedirs(drive)
        ctx = Context(tm, checks, drive, velk)
        for name, scenario in SCENARIOS:
            checks.scenario = name
            scenario(ctx)
    finally:
        tm.close()
        shutil.rmtree(tmp, ignore_errors=True)
    return checks.count


def main():
    if len(sys.argv) != 2:
        print("usage: test_first_screen.py path/to/velk")
        return 2
    if shutil.which("tmux") is None or shutil.which("faketime") is None:
        print("FAIL tmux and faketime are needed")
        return 1
    failures = run(os.path.abspath(sys.argv[1]))
    print("%s: %d failure(s)" % ("FAIL" if failures else "OK", failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
