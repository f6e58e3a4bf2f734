"""velk run in a tmux pane over a drive made by the test, with the clock
fixed: start, wait for a screen, read marks and the tagged-count line."""
import os
import shlex
import shutil
import sys
import tempfile

import tmux_pane
from tmux_pane import check

CLOCK = "2026-03-04 05:06:07"
MARK = tmux_pane.glyph(0x10)
LINE = tmux_pane.glyph(0xB3)


def write(path, size, sparse=False):
    """A file of size bytes, its directories made; sparse ones hold no data."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        if sparse:
            f.truncate(size)
        else:
            f.write(b"x" * size)


def tag_line(count, figure, unit="K"):
    """The tagged-count line as it stands from column 55 on."""
    return " %3d tagged,%5d%s bytes " % (count, figure, unit)


class Run:
    def __init__(self, velk, tmp):
        self.velk = velk
        self.tmp = tmp
        self.s = tmux_pane.Pane(tmp, key_pause=0.12)

    def start(self, args, drive, cwd, escdelay=None, faults=None):
        """Starts velk over drive C: and closes the notice about the missing
        macro file. escdelay: ESCDELAY in ms, for an Esc told apart at once;
        faults: the host layer's fault plan (VELK_HOST_FAULTS)."""
        command = tmux_pane.velk_command(self.velk, args, "C=" + drive, CLOCK)
        if escdelay is not None:
            command = "env ESCDELAY=%d %s" % (escdelay, command)
        if faults is not None:
            command = "env VELK_HOST_FAULTS=%s %s" % (shlex.quote(faults), command)
        self.s.start(command, cwd)
        if self.s.wait_text("Macro file not found") is None:
            check(False, "the program comes up", self.dump())
            return False
        self.s.keys("Space")
        return self.wait(lambda r: "Macro file" not in "".join(r), "the notice goes") is not None

    def dump(self):
        return "\n".join(self.s.rows())

    def wait(self, test, what, timeout=10.0):
        rows = self.s.wait_for(test, timeout)
        check(rows is not None, what, self.dump())
        return rows

    def count_line(self, rows=None):
        return (rows or self.s.rows())[2][55:]

    def close(self):
        self.s.close()


def run_scenarios(doc, scenarios, run_class=None):
    """Runs each (name, scenario) with a fresh Run over a fresh drive
    directory (only the one VELK_E2E_ONLY names, when set); the script's
    exit code."""
    velk = tmux_pane.program_argument(doc)
    if velk is None:
        return 2 if len(sys.argv) != 2 else 1
    only = os.environ.get("VELK_E2E_ONLY")
    for name, scenario in scenarios:
        if only and name != only:
            continue
        tmp = tempfile.mkdtemp(prefix="velk-e2e-%s-" % name)
        root = os.path.join(tmp, "c")
        os.makedirs(root)
        run = (run_class or Run)(velk, tmp)
        try:
            scenario(run, root)
        finally:
            run.close()
            shutil.rmtree(tmp, ignore_errors=True)
    return tmux_pane.verdict()
