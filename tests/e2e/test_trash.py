#!/usr/bin/env python3
"""End to end: with VELK_TRASH=1, E in velk (in tmux at 80x25) and DEL in
the program's command.com move the file into the user's trash, where
trash-cli lists it and puts it back byte for byte. The trash is the test's
own (XDG_DATA_HOME). Skipped (77) when trash-cli is not installed.

Usage: python3 test_trash.py path/to/velk
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_pane import check  # noqa: E402
from velk_run import run_scenarios  # noqa: E402


def trash_env(data):
    env = dict(os.environ)
    env["XDG_DATA_HOME"] = data
    return env


def data_of(run):
    """The test's own data directory, which holds its trash."""
    return os.path.join(run.tmp, "data")


def listed(data):
    out = subprocess.run(["trash-list"], env=trash_env(data), capture_output=True, text=True)
    return out.stdout


def restore(data, path):
    """trash-restore of path, answering its question with the first entry."""
    return subprocess.run(["trash-restore", path], env=trash_env(data), input="0\n",
                          capture_output=True, text=True, cwd=os.path.dirname(path))


def erase_key(run):
    """E on a file, answered Y: "Erase done", the file in the trash, listed
    and restored."""
    share = data_of(run)
    data = os.urandom(5000) + b"\r\nend"
    path = os.path.join(run.c, "Report 2026.dat")
    with open(path, "wb") as f:
        f.write(data)
    run.launch(["C:\\"], env={"VELK_TRASH": "1", "XDG_DATA_HOME": share})
    if not run.comes_up(20) or not run.to_file("Down", 20):
        return
    run.s.keys("e")
    if run.wait(lambda r: any("Erase:" in x for x in r), "the erase question", 20) is None:
        return
    run.s.keys("y")
    run.wait(lambda r: "Erase done" in r[1], "Erase done", 20)
    check(not os.path.exists(path), "the file left its directory")
    check(path in listed(share), "trash-list shows it", listed(share))
    r = restore(share, path)
    check(os.path.exists(path), "trash-restore puts it back", r.stdout + r.stderr)
    if os.path.exists(path):
        with open(path, "rb") as f:
            check(f.read() == data, "byte for byte")
    check(path not in listed(share), "and it is no longer in the trash")


def del_command(run):
    """DEL of two files by a wildcard in command.com: both in the trash."""
    share = data_of(run)
    command_com = os.path.join(os.path.dirname(run.velk), "command.com")
    names = ["a.txt", "b.txt"]
    for n in names:
        with open(os.path.join(run.c, n), "wb") as f:
            f.write(n.encode() * 100)
    env = trash_env(share)
    env.update(VELK_TRASH="1", VELK_DRIVES="C=" + run.c)
    r = subprocess.run([command_com, "/c", "del c:\\*.txt"], env=env, capture_output=True,
                       text=True, cwd=run.c, timeout=60)
    check(r.returncode == 0, "DEL succeeds", r.stdout + r.stderr)
    text = listed(share)
    for n in names:
        p = os.path.join(run.c, n)
        check(not os.path.exists(p), "DEL: %s left its directory" % n)
        check(p in text, "DEL: trash-list shows " + n, text)
    restore(share, os.path.join(run.c, "b.txt"))
    with open(os.path.join(run.c, "b.txt"), "rb") as f:
        check(f.read() == b"b.txt" * 100, "DEL: b.txt restored byte for byte")


def main():
    if subprocess.run(["sh", "-c", "command -v trash-list trash-restore"],
                      capture_output=True).returncode != 0:
        print("SKIP: trash-cli (trash-list, trash-restore) is not installed")
        return 77
    scenarios = [("erase", erase_key), ("del", del_command)]
    return run_scenarios(__doc__, scenarios)


if __name__ == "__main__":
    sys.exit(main())
