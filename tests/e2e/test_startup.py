"""Start-up and program end of velk, driven in a real terminal (tmux, 80x25).

Usage: python3 test_startup.py path/to/velk
"""
import os
import pty
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402
from tmux_pane import check  # noqa: E402

USAGE = (
    "\r\n  Quillbrook"
    "\r\n"
    "\r\n     usage: velk [[/ or -]option(s)] [dir1, dir2, ......] [afn, afn, ....]"
    "\r\n"
    "\r\n     where options are:"
    "\r\n       b    - show files that need backup"
    "\r\n       i    - include subdirectorys"
    "\r\n       f    - sort files on name"
    "\r\n       e    - sort files on extension"
    "\r\n       d    - sort files on date/time  (Newest first)"
    "\r\n       s    - sort files on size       (Largest first)"
    "\r\n       m    - force monochrome colors (for LCDs)"
    "\r\n       2,3,4,6 - number of files shown per line "
    "\r\n"
    "\r\n   Terms may occur in any sequence."
    "\r\n   File names (afn's) must have a * or ? - (eg, 123.e*e)"
    "\r\n"
    "\r\n   Examples:"
    "\r\n    \"  velk \"               Show current directory, 4 across."
    "\r\n    \"  velk a:\\ c:\\ /i \"      Show all files on A and C drives."
    "\r\n    \"  velk c:\\ -i6 *.txt\"   Show all *.txt files on C drive, 6 across."
)

start = tmux_pane.start_velk


def usage_in_terminal(velk, work, drive):
    s = start(velk, work, drive, ["?"])
    try:
        code = s.exit_code()
        check(code == 1, "velk ? ends with exit code 1", "code %r" % code)
        shown = s.screen().split("\n")
        lines = [l for l in USAGE.split("\r\n") if l]
        # The usage lines appear in order, each on a row of its own.
        at = 0
        for line in lines:
            while at < len(shown) and shown[at].rstrip() != line.rstrip():
                at += 1
            check(at < len(shown), "usage line on the screen: %r" % line, "\n".join(shown))
            at += 1
    finally:
        s.close()


def usage_to_file(velk, work, drive):
    """Outside tmux, on a terminal of its own, with standard output in a file."""
    out_path = os.path.join(work, "usage.txt")
    env = dict(os.environ, VELK_DRIVES="C=" + drive, TERM="xterm")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(drive)
        out = os.open(out_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.dup2(out, 1)
        os.execve(velk, [velk, "?"], env)
    end = time.time() + 10
    status = None
    while time.time() < end:
        try:
            os.read(fd, 4096)
        except OSError:
            pass
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        time.sleep(0.02)
    os.close(fd)
    if status is None or not os.WIFEXITED(status):
        os.kill(pid, 9)
        check(False, "velk ? > usage.txt ends")
        return
    check(os.WEXITSTATUS(status) == 1, "velk ? > usage.txt exits with 1")
    with open(out_path, "rb") as f:
        data = f.read()
    check(data == USAGE.encode(), "usage.txt holds exactly the usage screen", repr(data[:200]))


def usage_without_terminal(velk, work, drive):
    """No controlling terminal at all (a new session, as cron or ssh without
    a terminal give): the usage screen still goes to standard output; any
    other start says in one line that there is no terminal."""
    env = dict(os.environ, VELK_DRIVES="C=" + drive, TERM="xterm")
    out_path = os.path.join(work, "usage-no-tty.txt")
    with open(out_path, "wb") as out:
        p = subprocess.run([velk, "?"], env=env, cwd=drive, stdin=subprocess.DEVNULL, stdout=out,
                           stderr=subprocess.PIPE, start_new_session=True, timeout=10)
    with open(out_path, "rb") as f:
        data = f.read()
    check(p.returncode == 1, "velk ? without a terminal exits with 1", "code %r" % p.returncode)
    check(data == USAGE.encode(), "usage.txt without a terminal holds exactly the usage screen",
          repr(data[:200]))
    check(p.stderr == b"", "velk ? without a terminal says nothing on the error output",
          repr(p.stderr))
    p = subprocess.run([velk], env=env, cwd=drive, stdin=subprocess.DEVNULL, capture_output=True,
                       text=True, start_new_session=True, timeout=10)
    check(p.returncode == 1, "velk without a terminal exits with 1", "code %r" % p.returncode)
    check(p.stderr == "velk: there is no terminal to show the screen on\n",
          "velk without a terminal says so in one line", repr(p.stderr))
    check(p.stdout == "", "velk without a terminal writes nothing on standard output",
          repr(p.stdout))


def unknown_option_then_f10(velk, work, drive):
    # /x is no option; Q: is a drive that is not mapped.
    s = start(velk, work, drive, ["/x", "q:\\"])
    try:
        rows = s.wait_text("Unknown terms ignored")
        check(rows is not None, "popup Unknown terms ignored", s.screen())
        screen = "\n".join(rows or [])
        check(rows is not None and "Term unknown: /x" in screen,
              "the Term unknown line for /x is on the screen", screen)
        check(rows is not None and "Term unknown: Q:\\" in screen,
              "the Term unknown line for the unmapped drive is on the screen", screen)
        s.keys("Enter")
        check(s.wait_text("Macro file not found") is not None, "popup Macro file not found",
              s.screen())
        s.keys("Enter")
        check(s.wait_for(lambda rows: not any("Macro file not found" in r for r in rows))
              is not None, "popup closes")
        time.sleep(0.3)
        s.keys("F10")
        code = s.exit_code()
        check(code == 0, "F10 ends with exit code 0", "code %r" % code)
        with open(s.modes) as f:
            modes = f.read()
        check(re.search(r"(?<!-)icanon", modes) and re.search(r"(?<![-a-z])echo\b", modes),
              "terminal given back in its normal modes", modes)
    finally:
        s.close()


def malformed_drive_map(velk, work):
    # Each bad map with the entry the message must name.
    a, b = os.path.join(work, "a"), os.path.join(work, "b")
    maps = [
        ("C", "C"),
        ("C=%s;D=%s" % (a, b), "C=%s;D=%s" % (a, b)),
        ("C=%s D=%s" % (a, b), "C=%s D=%s" % (a, b)),
        ("D=%s,C=%s:E=%s" % (b, a, b), "C=%s:E=%s" % (a, b)),
    ]
    for value, entry in maps:
        p = subprocess.run([velk], env=dict(os.environ, VELK_DRIVES=value), cwd=work,
                           capture_output=True, text=True, timeout=10, stdin=subprocess.DEVNULL)
        check(p.returncode == 1, "VELK_DRIVES=%r exits with 1" % value, "code %r" % p.returncode)
        err = p.stderr.strip("\n")
        check(err != "" and "\n" not in err, "one line about the drive map %r" % value,
              repr(p.stderr))
        check(err.startswith('velk: VELK_DRIVES entry "%s": ' % entry),
              "the message names VELK_DRIVES and the entry %r" % entry, repr(p.stderr))
        check(p.stdout == "", "nothing on standard output", repr(p.stdout))


def patched_files_per_row(velk, work, drive):
    with open(velk, "rb") as f:
        image = bytearray(f.read())
    marker = b"**switches*\0"
    at = image.find(marker)
    check(at >= 0 and image.find(marker, at + 1) < 0, "one defaults block in the binary")
    if at < 0:
        return
    word = at + len(marker) + 11  # after eleven attribute bytes
    check(image[word:word + 2] == b"\x04\x00", "default of 4 files per row in the block")
    with open(os.path.join(drive, "VELK.MAC"), "w") as f:
        f.write("; no macros\n")
    for i in range(1, 25):
        open(os.path.join(drive, "f%02d.txt" % i), "w").close()
    for per_row in (4, 6, 2):
        patched = os.path.join(work, "velk-%d" % per_row)
        image[word:word + 2] = bytes([per_row, 0])
        with open(patched, "wb") as f:
            f.write(image)
        os.chmod(patched, 0o755)
        s = start(patched, work, drive, ["c:\\"])
        try:
            rows = s.wait_text("F01")
            check(rows is not None, "file list painted (%d per row)" % per_row, s.screen())
            if rows:
                # Entries run down the columns; the first row of the
                # block has one entry in every column, split by bars.
                row = next(l for l in rows if "F01" in l)
                found = row.count("\u2502") + 1
                check(found == per_row, "%d files per row from the patched block" % per_row,
                      "\n".join(rows))
            s.keys("F10")
            check(s.exit_code() == 0, "F10 ends the patched program (%d per row)" % per_row)
        finally:
            s.close()
    os.remove(os.path.join(drive, "VELK.MAC"))
    for i in range(1, 25):
        os.remove(os.path.join(drive, "f%02d.txt" % i))


def main():
    velk, work, drive = tmux_pane.script_start(__doc__)
    try:
        open(os.path.join(drive, "readme.txt"), "w").close()
        usage_in_terminal(velk, work, drive)
        usage_to_file(velk, work, drive)
        usage_without_terminal(velk, work, drive)
        unknown_option_then_f10(velk, work, drive)
        malformed_drive_map(velk, work)
        patched_files_per_row(velk, work, drive)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return tmux_pane.verdict()


if __name__ == "__main__":
    sys.exit(main())
