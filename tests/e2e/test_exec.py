#!/usr/bin/env python3
"""EXEC end to end in tmux at 80x25, through a probe program over the layer.

Usage: python3 test_exec.py path/to/exec_probe

The probe runs its command line through COMSPEC (the project's command
interpreter beside it) as "/c" and the line. Checks: the command's output
on the terminal given back, the terminal in its normal modes while the
command runs, Ctrl-C during a long host command stopping the command alone
(the result word says Ctrl-C), the probe's screen back afterwards, and the
F3 form ending the process with the command's exit code and the terminal
as it was found.
"""
import os
import re
import shutil
import sys

from tmux_pane import Pane, check, verdict, velk_command, wait_until


def main():
    if len(sys.argv) != 2 or not shutil.which("tmux"):
        print(__doc__)
        return 1
    probe = os.path.abspath(sys.argv[1])
    import tempfile
    work = tempfile.mkdtemp(prefix="velk-exec-")
    drive = os.path.join(work, "c")
    os.mkdir(drive)
    with open(os.path.join(drive, "show.bat"), "w") as f:
        f.write("@echo hello from the command\r\n@stty -a > modes.txt\r\n@pause\r\n")
    three = os.path.join(drive, "three.com")
    with open(three, "w") as f:
        f.write("#!/bin/sh\necho three says bye\nexit 3\n")
    os.chmod(three, 0o755)
    pane = Pane(work)
    try:
        # The command's output on the terminal, in normal modes.
        pane.start(velk_command(probe, ["show"], "C=" + drive), drive)
        check(pane.wait_text("EXEC PROBE") is not None, "probe shows its screen", pane.screen())
        check("COMMAND.COM" in pane.screen(), "COMSPEC names the interpreter", pane.screen())
        pane.keys("r")
        rows = pane.wait_text("Strike a key when ready")
        check(rows is not None, "the batch file's pause shows", pane.screen())
        check(pane.wait_text("hello from the command") is not None, "command output shown",
              pane.screen())
        modes = open(os.path.join(drive, "modes.txt")).read() if os.path.exists(
            os.path.join(drive, "modes.txt")) else ""
        check(all(re.search(r"(^|\s)%s(\s|$)" % m, modes) for m in ("icanon", "echo", "isig")),
              "the command has the terminal in its normal modes", modes)
        pane.keys("x")
        check(pane.wait_text("RESULT 0 ERROR 0") is not None, "probe takes the screen back",
              pane.screen())
        check(pane.wait_text("EXEC PROBE") is not None, "probe's screen repainted", pane.screen())
        pane.keys("q")
        check(pane.exit_code() == 0, "probe ends normally")
        check(open(pane.stty_before).read() == open(pane.stty_after).read(),
              "terminal modes as found after the probe")

        # Ctrl-C stops the long command, not the probe. The probe runs as
        # a job of its own, as an interactive shell starts it, so that the
        # pane's shell does not take the Ctrl-C meant for the command.
        pane.start("set -m; " + velk_command(probe, ["sleep 30"], "C=" + drive), drive)
        check(pane.wait_text("EXEC PROBE") is not None, "probe up for Ctrl-C")
        pane.keys("r")
        check(wait_until(lambda: pane.runs("sleep", foreground=True), 30),
              "the long command runs with the terminal", pane.screen())
        pane.keys("C-c")
        check(pane.wait_text("RESULT 256 ERROR 0", timeout=5) is not None,
              "Ctrl-C ends the command with its kind of end", pane.screen())
        check(pane.exit_code(timeout=0.5) is None, "the probe itself is still running")
        pane.keys("q")
        check(pane.exit_code() == 0, "probe ends normally after Ctrl-C")
        check(open(pane.stty_before).read() == open(pane.stty_after).read(),
              "terminal modes as found after Ctrl-C")

        # The F3 form: the process ends with the command's exit code.
        pane.start(velk_command(probe, ["three"], "C=" + drive), drive)
        check(pane.wait_text("EXEC PROBE") is not None, "probe up for F3")
        pane.keys("f")
        code = pane.exit_code()
        check(code == 3, "the process ends with the command's exit code", str(code))
        check(pane.wait_text("three says bye") is not None, "the command's output shown",
              pane.screen())
        check(open(pane.stty_before).read() == open(pane.stty_after).read(),
              "terminal modes as found after F3")
    finally:
        pane.close()
        shutil.rmtree(work, ignore_errors=True)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
