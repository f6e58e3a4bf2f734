#!/usr/bin/env python3
"""End to end: what velk's own command interpreter writes, run from the
submit line in tmux at 80x25 over trees made here. Device names reach
the devices and never make a file; output into a directory on a small
full file system (a 1 MiB tmpfs, mounted when the test runs as root)
leaves the old file whole, says why and fails the command.

Usage: python3 test_write_safety.py path/to/velk

The expected messages and contents are the ones written here; what is on
disk is read back from the host after each command.
"""
import os
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_submit import PAUSE, run_with_stand_in  # noqa: E402
import tmux_pane  # noqa: E402
from tmux_pane import check  # noqa: E402
from velk_run import read, write  # noqa: E402

OWN = {"COMSPEC": None}


class Prompt:
    """velk's command interpreter in an 80x25 pane, where a refusal's
    message stays in view: each step runs one line as "/c" and the line,
    and its exit code tells whether the line failed (internal commands set
    no ERRORLEVEL, as on DOS, so the code is the one witness)."""

    def __init__(self, velk, tmp, root, cwd):
        self.s = tmux_pane.Pane(tmp, key_pause=0.05)
        self.interp = os.path.join(os.path.dirname(velk), "command.com")
        self.root = root
        self.cwd = cwd
        self.up = os.access(self.interp, os.X_OK)
        check(self.up, "the interpreter is there", self.interp)

    def dump(self):
        return "\n".join(self.s.rows())

    def run(self, line):
        """The rows the line wrote and whether it failed (exit code 1 or
        more); None when the step did not finish in time."""
        q = shlex.quote
        self.s.start("env VELK_DRIVES=%s %s %s" % (q("C=" + self.root), q(self.interp), q("/c " + line)),
                     self.cwd)
        code = self.s.exit_code(20)
        check(code is not None, line + ": the step ends", self.dump())
        if code is None:
            return None, None
        # The pane shows everything written before the exit code was kept.
        return self.s.rows(), code != 0


def expect(prompt, line, said, fails, absent=None):
    """Runs line: it shows said (when given), not absent, and fails or not."""
    rows, failed = prompt.run(line)
    if rows is None:
        return
    if said:
        check(any(said in x for x in rows), line + ": shows " + said, prompt.dump())
    if absent:
        check(not any(absent in x for x in rows), line + ": does not show " + absent, prompt.dump())
    check(failed == fails, line + (": fails" if fails else ": succeeds"), prompt.dump())


def run_f4(run, text, said, errorlevel, prompt, absent=None):
    """Runs text from the submit line with F4 and checks that its output
    shows `said` (None: no check) and not `absent`, and that velk reports
    `errorlevel` (0: no report)."""
    run.s.keys("Escape", "text:" + text, "F4")
    if errorlevel:
        popup = "an ERRORLEVEL of %d" % errorlevel
        rows = run.wait(lambda r: any(popup in x for x in r), text + ": " + popup)
        if rows and said:
            check(any(said in x for x in rows), text + ": shows " + said, run.dump())
        run.s.keys("Space")
    rows = run.wait(lambda r: any(PAUSE in x for x in r), text + ": F4's pause line")
    if rows:
        if said:
            check(any(said in x for x in rows), text + ": shows " + said, run.dump())
        if absent:
            check(not any(absent in x for x in rows), text + ": does not show " + absent,
                  run.dump())
        check(errorlevel or not any("ERRORLEVEL" in x for x in rows),
              text + ": no error level reported", run.dump())
    run.s.keys("Space")
    run.back_in_list(prompt)


def devices(run):
    """COPY and redirections naming NUL, CON, PRN, LPTn, AUX, COMn with
    and without an extension: the devices, and no host file made."""
    work = os.path.join(run.root, "work")
    write(os.path.join(work, "a.txt"), "alpha line\r\n")
    write(os.path.join(work, "sub", "keep.txt"), "k")
    write(os.path.join(work, "VELK.MAC"), "alt-f type ^NE^4\n")
    if not run.start_list(["C:\\WORK"], cwd=work, env=OWN):
        return
    # From velk's submit line, F4 keeping the output on the screen.
    for text, said, absent in (
            ("COPY A.TXT NUL", "1 File(s) copied", "alpha"),
            ("COPY A.TXT SUB\\NUL.TXT", "1 File(s) copied", "alpha"),
            ("COPY A.TXT CON", "alpha line", None),
            ("ECHO swallowed > NUL", "....", "swallowed")):
        run_f4(run, text, said, 0, "C:\\WORK>", absent)
    run.s.close()
    # At the interpreter's prompt, where a refusal's message stays in view.
    prompt = Prompt(run.velk, run.tmp, run.root, work)
    if prompt.up:
        for line, said, fails, absent in (
                ("ECHO x > PRN", "No printer on PRN", True, None),
                ("ECHO x >> lpt1", "No printer on LPT1", True, None),
                ("COPY A.TXT COM2.DAT", "No serial port on COM2", True, "1 File(s) copied"),
                ("TYPE A.TXT > aux", "No serial port on AUX", True, "alpha"),
                ("COPY A.TXT NUL.TXT", "1 File(s) copied", False, "alpha"),
                ("TYPE NUL", "", False, "alpha")):
            expect(prompt, line, said, fails, absent)
    prompt.s.close()
    check(sorted(os.listdir(work)) == ["VELK.MAC", "a.txt", "sub"], "no host file made for a device",
          os.listdir(work))
    check(os.listdir(os.path.join(work, "sub")) == ["keep.txt"],
          "no host file made for a device in a subdirectory", os.listdir(os.path.join(work, "sub")))
    check(read(os.path.join(work, "a.txt")) == b"alpha line\r\n", "the source is untouched")


def full_disk(run):
    """A 1 MiB file system holding LOG.TXT ("old log") and a 600 KiB
    filler; 588,895 bytes of numbers written into LOG.TXT by TYPE, by a
    host program (sort), appended with >>, and copied: each says the disk
    is full, fails, and leaves the old log as it was."""
    if os.geteuid() != 0:
        print("full_disk: needs root to mount a small tmpfs; the fault-plan tests cover it")
        return
    work = os.path.join(run.root, "work")
    small = os.path.join(work, "small")
    os.makedirs(small)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", small],
                             capture_output=True, text=True, check=False)
    if mounted.returncode != 0:
        print("full_disk: no tmpfs could be mounted (%s); the fault-plan tests cover it"
              % mounted.stderr.strip())
        return
    try:
        nums = b"".join(b"%d\r\n" % i for i in range(100000, 100000 + 73612))[:588895]
        write(os.path.join(work, "nums.txt"), nums)
        write(os.path.join(small, "log.txt"), "old log\r\n")
        write(os.path.join(small, "filler"), b"f" * (600 * 1024))
        write(os.path.join(work, "VELK.MAC"), "alt-f type ^NE^4\n")
        prompt = Prompt(run.velk, run.tmp, run.root, work)
        run.s = prompt.s
        if not prompt.up:
            return
        for line in ("TYPE NUMS.TXT > SMALL\\LOG.TXT", "SORT < NUMS.TXT > SMALL\\LOG.TXT",
                     "TYPE NUMS.TXT >> SMALL\\LOG.TXT", "COPY NUMS.TXT SMALL\\LOG.TXT"):
            expect(prompt, line, "Insufficient disk space", True)
            check(read(os.path.join(small, "log.txt")) == b"old log\r\n",
                  line + ": the old log stays", read(os.path.join(small, "log.txt"))[:60])
            check(sorted(os.listdir(small)) == ["filler", "log.txt"],
                  line + ": nothing half-written is left", os.listdir(small))
        # With room again the same line replaces the log.
        os.unlink(os.path.join(small, "filler"))
        expect(prompt, "TYPE NUMS.TXT > SMALL\\LOG.TXT", "", False)
        check(read(os.path.join(small, "log.txt")) == nums, "with room the output takes the place")
    finally:
        run.s.close()
        subprocess.run(["umount", "-l", small], check=False)


def main():
    return run_with_stand_in(__doc__, (devices, full_disk))


if __name__ == "__main__":
    sys.exit(main())
