"""velk run in a tmux pane over drives made by the test, and the runner of
a script's scenarios: start, wait for a screen, answer prompts, read marks
and the tagged-count line, write and read the files of a fixture."""
import os
import shlex
import shutil
import sys
import tempfile

import tmux_pane
from tmux_pane import check, wait_until

CLOCK = "2026-03-04 05:06:07"
MARK = tmux_pane.glyph(0x10)
LINE = tmux_pane.glyph(0xB3)
TARGET_PROMPT = "Enter target drive/directory"
HEADING = "  Filename"
PROMPT_FILE = " Bkup Cpy"


def write(path, data=b"x", mtime=None, sparse=False):
    """A file, its directories made. data: the bytes, a text, or a size
    (that many x, or a hole of that size when sparse); mtime: its time."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        if isinstance(data, int):
            if sparse:
                f.truncate(data)
            else:
                f.write(b"x" * data)
        else:
            f.write(data if isinstance(data, bytes) else data.encode())
    if mtime is not None:
        os.utime(path, (mtime, mtime))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def tag_line(count, figure, unit="K"):
    """The tagged-count line as it stands from column 55 on."""
    return " %3d tagged,%5d%s bytes " % (count, figure, unit)


def row_with(rows, text):
    """The number of the first row holding text, -1 when none does."""
    for i, r in enumerate(rows):
        if text in r:
            return i
    return -1


class Run:
    """velk in one 80x25 pane of the work directory work, whose c and d are
    there for drives C: and D:.

    env: variables every start sets (a value None unsets one); log: the
    file a stand-in program appends its lines to (read by tails())."""

    def __init__(self, velk, work, key_pause=0.12):
        self.velk = velk
        self.tmp = work
        self.c = os.path.join(work, "c")
        self.d = os.path.join(work, "d")
        self.root = self.c
        self.env = {}
        self.log = None
        self.s = tmux_pane.Pane(work, key_pause=key_pause)

    def command_line(self, args, drives=None, clock=CLOCK, env=None, faults=None,
                     escdelay=None, redirect=None):
        """Shell text running velk with args over the drive map drives
        (default: C: alone). clock: the fixed time, None for the real one;
        env: variables to set (None: unset) beside the run's own; faults:
        the host layer's fault plan (VELK_HOST_FAULTS); escdelay: ESCDELAY
        in ms (0: a lone Esc is a key as soon as it is read); redirect: a
        file the program's output goes to."""
        settings = dict(self.env)
        settings.update(env or {})
        if faults is not None:
            settings["VELK_HOST_FAULTS"] = faults
        if escdelay is not None:
            settings["ESCDELAY"] = "%d" % escdelay
        command = tmux_pane.velk_command(self.velk, args, drives or "C=" + self.c, clock)
        if settings:
            command = " ".join(["env"] + ["-u " + k for k, v in settings.items() if v is None]
                               + ["%s=%s" % (k, shlex.quote(v))
                                  for k, v in settings.items() if v is not None]
                               + [command])
        if redirect:
            command += " > " + shlex.quote(redirect)
        return command

    def launch(self, args, drives=None, cwd=None, **options):
        """Starts velk in a fresh pane in cwd (default C:'s directory) and
        waits for nothing; options as command_line() takes them."""
        self.s.start(self.command_line(args, drives, **options), cwd or self.c)

    def comes_up(self, timeout=10.0):
        """Waits for the notice about the missing macro file and closes it."""
        if self.s.wait_text("Macro file not found", timeout) is None:
            check(False, "the program comes up", self.dump())
            return False
        self.s.keys("Space")
        return True

    def start(self, args, drive=None, cwd=None, drives=None, **options):
        """velk over drive C: (the directory drive, default C:'s own) or
        the drive map drives, in cwd (default drive), with the clock fixed;
        the notice about the missing macro file closed and gone."""
        drive = drive or self.c
        self.launch(args, drives or "C=" + drive, cwd or drive, **options)
        if not self.comes_up():
            return False
        return self.wait(lambda r: "Macro file" not in "".join(r), "the notice goes") is not None

    def start_on_file(self, args, cwd=None, key="Right", timeout=10.0, **options):
        """velk over C: and D: on the real clock, the notice closed and the
        cursor moved by key onto the first directory's first file."""
        options.setdefault("clock", None)
        self.launch(args, "C=%s,D=%s" % (self.c, self.d), cwd, **options)
        return self.comes_up(timeout) and self.to_file(key, timeout)

    def to_file(self, key="Right", timeout=10.0):
        """key, then waits for the cursor on a file (the file prompt)."""
        self.s.keys(key)
        return self.wait(lambda r: r[24].startswith(PROMPT_FILE), "cursor on a file",
                         timeout) is not None

    def start_list(self, args, drives=None, cwd=None, ready=None, **options):
        """velk where a macro file is found (no notice): waits for ready (a
        text) or for the list's heading row."""
        self.launch(args, drives, cwd, **options)
        rows = self.s.wait_for(lambda r: (ready in "".join(r)) if ready else
                               r[2].startswith(HEADING))
        check(rows is not None, "velk comes up (%s)" % " ".join(args), self.dump())
        return rows is not None

    def start_to_prompt(self, args, prompt, drives=None, cwd=None, **options):
        """velk with or without a macro file: the notice closed when it
        comes, then waits for prompt on the bottom row."""
        self.launch(args, drives, cwd, **options)
        rows = self.s.wait_for(lambda r: prompt in r[24] or "Press any key" in "".join(r))
        if rows and "Macro file not found" in "".join(rows):
            self.s.keys("Space")
        return self.s.wait_for(lambda r: prompt in r[24]) is not None

    def dump(self):
        return "\n".join(self.s.rows())

    def row1(self):
        return self.s.rows()[1]

    def wait(self, test, what, timeout=10.0):
        """The rows once test(rows) holds; a failed check naming what when
        it does not in time."""
        rows = self.s.wait_for(test, timeout)
        check(rows is not None, what, self.dump())
        return rows

    def shows(self, text, what, timeout=10.0):
        return self.wait(lambda r: any(text in x for x in r), what, timeout)

    def gone(self, text, what, timeout=10.0):
        return self.wait(lambda r: not any(text in x for x in r), what, timeout)

    def wait_host(self, test, what, timeout=10.0):
        """Polls the disk until test() holds; a failed check naming what
        when it does not in time."""
        if wait_until(test, timeout):
            return True
        check(False, what, self.dump())
        return False

    def count_line(self, rows=None):
        return (rows or self.s.rows())[2][55:]

    def tagged(self, count):
        return self.wait(lambda r: ("%4d tagged," % count) in r[2], "%d tagged" % count)

    def untagged(self, what):
        return self.wait(lambda r: "tagged," not in r[2], what)

    def answer(self, question, key, what):
        """Waits for question and for the program to wait for its answer,
        then types key."""
        if self.shows(question, what) is None:
            return False
        check(self.s.wait_reading(), what + ": the program waits for the answer", self.dump())
        self.s.keys(key)
        return True

    def command(self, letter, typed, timeout=10.0):
        """A letter that asks for a target or a name, answered with typed."""
        self.s.keys(letter)
        prompt = TARGET_PROMPT if letter in "cmb" else "Enter new name:"
        if self.shows(prompt, "%s asks" % letter, timeout) is None:
            return False
        # A text that fills the field ends the entry by itself.
        field = 33 if letter in "cmb" else 13
        self.s.keys("text:" + typed)
        if len(typed) < field:
            self.s.keys("Enter")
        return True

    def submit(self, text, key="Enter"):
        """Types text on a fresh submit line and runs it with key."""
        self.s.keys("Escape", "text:" + text, key)

    def back_in_list(self, prompt, clean=False):
        """The list back with the submit line emptied to prompt: the command
        is over; clean: no ERRORLEVEL and no failure said."""
        return self.wait(lambda r: r[2].startswith(HEADING) and r[1].strip() == prompt
                         and not (clean and any("ERRORLEVEL" in x or "failed" in x for x in r)),
                         "back in the list after the command", 15)

    def close_popup(self, text):
        """A popup that waits for a key: seen, then closed."""
        if self.shows(text, "popup: %r" % text):
            self.s.keys("Space")
            self.gone(text, "popup closed: %r" % text)

    def highlighted(self):
        """The text of the list entry under the highlight: the entry cells
        not drawn in the attribute of the column lines, which the highlight
        never covers."""
        rows, grid = self.s.rows(), self.s.attrs()
        entry_rows = [r for r in range(3, 24) if rows[r].startswith("  ") and rows[r].strip()]
        normal = [grid[r][c] for r in entry_rows for c in range(80) if rows[r][c] == LINE]
        if not normal:
            return ""
        for r in entry_rows:
            cols = [c for c in range(80) if grid[r][c] != normal[0] and rows[r][c] != LINE]
            if cols:
                return rows[r][cols[0]:cols[-1] + 1].strip()
        return ""

    def cursor_to(self, entry):
        """Moves the highlight until it stands on entry ("B       .txt"):
        right first, then back to the left."""
        for key in ["Right"] * 8 + ["Left"] * 16:
            if entry in self.highlighted():
                return True
            self.s.keys(key)
        check(False, "cursor on " + entry, self.dump())
        return False

    def tails(self):
        """The lines the stand-in program logged so far."""
        if self.log is None:
            return []
        try:
            with open(self.log) as f:
                return f.read().splitlines()
        except OSError:
            return []

    def wait_tails(self, n, timeout=10.0):
        """The logged lines once there are n of them (or the time is up)."""
        wait_until(lambda: len(self.tails()) >= n, timeout)
        return self.tails()

    def close(self):
        self.s.close()


def run_scenarios(doc, scenarios, tools=("tmux", "faketime"), key_pause=0.12, setup=None):
    """Runs each scenario with a fresh Run over a fresh work directory
    holding empty drive directories c and d, every pane it started closed
    afterwards. A scenario is a function of the Run, or a (name, function)
    pair; VELK_E2E_ONLY=name runs one. setup(run) prepares each run first.
    The script's exit code."""
    velk = tmux_pane.program_argument(doc, tools)
    if velk is None:
        return 2 if len(sys.argv) != 2 else 1
    only = os.environ.get("VELK_E2E_ONLY")
    for item in scenarios:
        name, scenario = item if isinstance(item, tuple) else (item.__name__, item)
        if only and name != only:
            continue
        work = tempfile.mkdtemp(prefix="velk-e2e-%s-" % name)
        run = Run(velk, work, key_pause)
        os.makedirs(run.c)
        os.makedirs(run.d)
        try:
            if setup:
                setup(run)
            scenario(run)
        finally:
            tmux_pane.close_all()
            shutil.rmtree(work, ignore_errors=True)
    return tmux_pane.verdict()
