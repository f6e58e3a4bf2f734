#!/usr/bin/env python3
"""An installed velk runs a command through its own interpreter.

Usage: python3 scripts/installed_velk_check.py VELK ROOT

VELK is an installed velk (ROOT/usr/bin/velk, or /usr/bin/velk with ROOT
"/"); ROOT is the top of the tree it was installed into. With COMSPEC unset
velk is started in tmux at 80x25 over a scratch drive C: and D: = ROOT, and
runs "SET > C:\\ENV.TXT" from its submit line. The check holds when the
file is written (so the interpreter velk found ran), names in COMSPEC the
DOS path of the interpreter installed beside velk (PREFIX/libexec/velk/
command.com seen from D:), and velk ends with exit code 0 on F10.
Exit code 0 when it holds, 1 otherwise.
"""
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "e2e"))
import tmux_pane  # noqa: E402
from tmux_pane import check, verdict  # noqa: E402


def dos_path(root, host):
    """The DOS path of host (inside root) on drive D: = root; every part of
    an installed path is a plain 8.3 name, shown upper-cased."""
    rel = os.path.relpath(host, root)
    return "D:\\" + rel.replace("/", "\\").upper()


def wait_file(path, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        if os.path.exists(path):
            time.sleep(0.2)  # the interpreter puts it in place when complete
            with open(path, "rb") as f:
                return f.read().decode("ascii", "replace")
        time.sleep(0.05)
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    velk, root = os.path.abspath(sys.argv[1]), os.path.realpath(sys.argv[2])
    prefix = os.path.dirname(os.path.dirname(os.path.realpath(velk)))
    interpreter = os.path.join(prefix, "libexec", "velk", "command.com")
    want = "COMSPEC=" + dos_path(root, interpreter)
    work = tempfile.mkdtemp(prefix="velk-installed-")
    drive = os.path.join(work, "c")
    os.mkdir(drive)
    pane = tmux_pane.Pane(work, key_pause=0.15)
    try:
        command = "env -u COMSPEC " + tmux_pane.velk_command(
            velk, ["C:\\"], "C=%s,D=%s" % (drive, root))
        pane.start(command, drive)
        # No VELK.MAC here: its notice comes first and goes with a key.
        check(pane.wait_text("Macro file not found") is not None, "velk comes up",
              pane.screen())
        pane.keys("Space")
        rows = pane.wait_for(lambda r: r[2].startswith("  Filename") and
                             "Macro file" not in "".join(r))
        check(rows is not None, "the list shows", pane.screen())
        pane.keys("Escape", "text:SET > C:\\ENV.TXT", "Enter")
        env = wait_file(os.path.join(drive, "env.txt"))
        check(env is not None, "the command ran through the interpreter velk found",
              pane.screen())
        lines = (env or "").replace("\r", "").split("\n")
        check(want in lines, "velk's COMSPEC names the installed interpreter (%s)" % want,
              env or "")
        rows = pane.wait_for(lambda r: r[2].startswith("  Filename"))
        check(rows is not None, "velk comes back after the command", pane.screen())
        pane.keys("F10")
        code = pane.exit_code()
        check(code == 0, "velk ends with exit code 0 after F10 (got %r)" % code, pane.screen())
    finally:
        pane.close()
        shutil.rmtree(work, ignore_errors=True)
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
