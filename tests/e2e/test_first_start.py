#!/usr/bin/env python3
"""A new user's first start, in a real terminal (tmux, 80x25), with no
VELK_DRIVES: C: is the home directory and Z: is /. Without a macro file the
first screen is the popup "Macro file not found ..." alone; a key reads the
directory and shows the list, with the welcome popup that the next key puts
away. The example macro file copied into the start directory, or into a
directory of the PATH, is found: the list comes up at once and F2 shows the
file.

Usage: python3 test_first_start.py VELK [EXAMPLE]

EXAMPLE is the example macro file a user copies (docs/VELK.MAC of the
source unless given; the package check gives the installed one). Every
directory is made here: a scratch HOME with HOME/work to start in, HOME/bin
for the PATH, and a directory outside HOME.
"""
import os
import shlex
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from tmux_pane import check  # noqa: E402

SOURCE_EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                              "VELK.MAC")
NOT_FOUND = "Macro file not found ..."
REDUCED = "Capabilities of Quillbrook reduced"
WELCOME = "Welcome to Quillbrook"
HEADING = "  Filename Ext  Sz-K"


class Start:
    """The scratch HOME and the runs of velk in it, each with only the
    environment a fresh login gives (HOME, PATH, TERM from tmux)."""

    def __init__(self, velk, example, work):
        self.velk, self.example, self.work = velk, example, work
        self.home = os.path.join(work, "home")
        self.start_dir = os.path.join(self.home, "work")
        self.bin = os.path.join(self.home, "bin")
        self.outside = os.path.join(work, "outside")
        for d in (self.start_dir, self.bin, self.outside):
            os.makedirs(d)
        for d in (self.start_dir, self.outside):
            with open(os.path.join(d, "notes.txt"), "w") as f:
                f.write("notes\n")
        self.path = "/usr/bin:/bin"
        self.s = tmux_pane.Pane(work, key_pause=0.12)

    def run(self, cwd):
        env = ["HOME=" + self.home, "PATH=" + self.path]
        command = "env -u VELK_DRIVES -u COMSPEC %s %s" % (
            " ".join(shlex.quote(e) for e in env), shlex.quote(self.velk))
        self.s.start(command, cwd)

    def example_first_line(self):
        with open(self.example, encoding="latin-1") as f:
            return f.readline().rstrip("\r\n")

    def list_up(self, rows):
        text = "".join(rows)
        return rows[2].startswith(HEADING) and NOT_FOUND not in text

    def welcome_then_list(self):
        """The list under the welcome popup, then the list alone after a key."""
        rows = self.s.wait_for(lambda r: self.list_up(r) and any(WELCOME in x for x in r))
        check(rows is not None, "the list comes up with the welcome popup", self.s.screen())
        self.s.keys("Space")
        rows = self.s.wait_for(lambda r: self.list_up(r) and not any(WELCOME in x for x in r))
        check(rows is not None, "a key puts the welcome popup away", self.s.screen())
        return rows

    def quit(self):
        self.s.keys("F10")
        code = self.s.exit_code()
        check(code == 0, "F10 ends velk with exit code 0 (got %r)" % code, self.s.screen())

    def f2_shows_example(self):
        self.s.keys("F2")
        rows = self.s.wait_text("VIEW   Filename:")
        check(rows is not None, "F2 opens the macro file in the viewer", self.s.screen())
        if rows:
            check(rows[1].rstrip() == self.example_first_line(),
                  "the viewer shows the example's first line",
                  "%r\n%r" % (rows[1], self.example_first_line()))
        self.s.keys("Escape")
        check(self.s.wait_for(self.list_up) is not None, "Esc leaves the viewer", self.s.screen())


def no_macro_file(t):
    """The popup alone on a blank screen, a key to the list of C:\\WORK."""
    t.run(t.start_dir)
    rows = t.s.wait_text(NOT_FOUND)
    check(rows is not None, "the first screen is the popup", t.s.screen())
    if rows:
        box = [i for i, r in enumerate(rows) if r.strip()]
        # The popup's frame, its message and its key line: nothing else.
        check(len(box) == 4 and box[-1] - box[0] == 3,
              "nothing but the popup on the first screen", t.s.screen())
        check(any("Press any key to continue" in r for r in rows),
              "the popup asks for a key", t.s.screen())
    t.s.keys("Space")
    rows = t.welcome_then_list()
    if rows:
        check(rows[1].startswith("C:\\WORK>"), "the prompt names C:\\WORK (C: is HOME)", rows[1])
        check(any(r.startswith(" C:\\WORK ") for r in rows), "the header line of C:\\WORK",
              t.s.screen())
        check(any(r.startswith("   Notes   .txt") for r in rows[4:24]),
              "the file of the directory is listed",
              t.s.screen())
    t.s.keys("F2")
    check(t.s.wait_text(REDUCED) is not None, "F2 says the macros are missing", t.s.screen())
    t.s.keys("Space")
    check(t.s.wait_for(lambda r: t.list_up(r) and not any(REDUCED in x for x in r))
          is not None, "a key puts the notice away", t.s.screen())
    t.quit()


def found_where(place):
    def scenario(t):
        if place == "start directory":
            shutil.copy(t.example, os.path.join(t.start_dir, "VELK.MAC"))
        else:
            shutil.copy(t.example, os.path.join(t.bin, "VELK.MAC"))
            t.path = t.bin + ":" + t.path
        t.run(t.start_dir)
        # No key is pressed before the list: a popup about a missing macro
        # file would hold it back.
        t.welcome_then_list()
        t.f2_shows_example()
        t.quit()
    return scenario


def outside_home(t):
    """A directory outside HOME is on Z:, which is /."""
    t.run(t.outside)
    check(t.s.wait_text(NOT_FOUND) is not None, "the popup first", t.s.screen())
    t.s.keys("Space")
    rows = t.welcome_then_list()
    if rows:
        prompt = rows[1].split(">")[0] + ">"
        check(prompt.startswith("Z:\\") and prompt.endswith("\\OUTSIDE>"),
              "the prompt names the directory on Z: (got %r)" % prompt, rows[1])
        check(any(r.startswith(" " + prompt[:-1] + " ") for r in rows),
              "the header line of that directory", t.s.screen())
    t.quit()


SCENARIOS = [
    ("no-macro-file", no_macro_file),
    ("example-in-start-directory", found_where("start directory")),
    ("example-on-path", found_where("path")),
    ("outside-home", outside_home),
]


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    if not shutil.which("tmux"):
        print("FAIL tmux needed")
        return 1
    velk = os.path.abspath(sys.argv[1])
    example = os.path.abspath(sys.argv[2] if len(sys.argv) == 3 else SOURCE_EXAMPLE)
    check(os.path.isfile(example), "the example macro file is there: " + example)
    if not os.path.isfile(example):
        return tmux_pane.verdict()
    only = os.environ.get("VELK_E2E_ONLY")
    for name, scenario in SCENARIOS:
        if only and name != only:
            continue
        print("==", name)
        work = tempfile.mkdtemp(prefix="velk-first-")
        t = Start(velk, example, work)
        try:
            scenario(t)
        finally:
            t.s.close()
            shutil.rmtree(work, ignore_errors=True)
    return tmux_pane.verdict()


if __name__ == "__main__":
    sys.exit(main())
