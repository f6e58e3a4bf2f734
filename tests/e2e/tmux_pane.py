"""A program run in a detached tmux pane of 80x25, for the end-to-end tests.

Each start gets a tmux server of its own on a private socket that no other
start reuses, so a server still going away cannot refuse the next one. The
pane's shell records the terminal modes before and after the program and
its exit code, then stays open so that the last screen can be read.

Every pane still open is closed (its program ended, killed when it does
not end, and its server with it) when the script ends, on SIGTERM, SIGHUP
or SIGINT, and once the script runs past VELK_E2E_LIMIT seconds.
"""
import atexit
import fcntl
import itertools
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROWS, COLS = 25, 80

# Every wait for the screen, the file system or an exit code may take this
# many times its stated limit, which is what an idle machine needs with
# room to spare: a loaded machine (few cores, the tests beside others)
# must not fail a test that only waits.
WAIT_SCALE = float(os.environ.get("VELK_E2E_WAIT_SCALE", "3") or "3")

_serial = itertools.count(1)

# What failed so far in this script.
failures = []


# Every pane started and not yet closed, and what else a script asks to
# be ended with them (servers of its own).
_live = {}
_at_end = []


def _kill(pid, sig):
    try:
        os.kill(pid, sig)
    except OSError:
        pass


def _gone(pid, timeout):
    """Whether process pid has ended (or is only a zombie) within timeout."""
    end = time.time() + timeout
    while True:
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    return True
        except (OSError, IndexError):
            return True
        if time.time() >= end:
            return False
        time.sleep(0.05)


def at_end(fn):
    """fn() runs when close_all() does: at the script's end, on a signal and
    past the time limit."""
    _at_end.append(fn)


def close_all():
    """Ends every pane still open, with its server and program, and runs
    what at_end() was given."""
    for pane in list(_live.values()):
        try:
            pane.close()
        except Exception as e:  # noqa: BLE001 -- the others must end too
            print("closing a pane failed:", e)
    while _at_end:
        try:
            _at_end.pop()()
        except Exception as e:  # noqa: BLE001
            print("ending failed:", e)


def _on_signal(sig, _frame):
    print("FAIL: stopped by signal %d; ending every pane" % sig)
    failures.append("signal %d" % sig)
    close_all()
    sys.exit(1)


def _past_limit(_sig, _frame):
    print("FAIL: the script ran past its limit of %s s (VELK_E2E_LIMIT); the screens:" % _limit)
    failures.append("time limit")
    for pane in list(_live.values()):
        try:
            print(pane.screen())
        except Exception:  # noqa: BLE001
            pass
    close_all()
    sys.exit(1)


atexit.register(close_all)
for _sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
    signal.signal(_sig, _on_signal)
# A limit of the whole script, below the test runner's own: a script that
# is stopped from outside could not end its panes.
_limit = os.environ.get("VELK_E2E_LIMIT", "")
if _limit.isdigit() and int(_limit) > 0:
    signal.signal(signal.SIGALRM, _past_limit)
    signal.alarm(int(_limit))


def check(cond, what, detail=""):
    """Records and reports a check that does not hold."""
    if not cond:
        failures.append(what)
        print("FAIL:", what)
        if detail:
            print(detail)


def verdict():
    """Reports the outcome; the script's exit code."""
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("ok")
    return 0


def wait_until(test, timeout=10.0):
    """Whether test() holds within timeout seconds, asked again and again
    (for a state of the file system that the program makes)."""
    end = time.time() + timeout * WAIT_SCALE
    while time.time() < end:
        if test():
            return True
        time.sleep(0.05)
    return bool(test())


def script_start(doc):
    """The start of a test script: velk's path from its command line and a
    fresh work directory holding an empty drive directory (work/c). Ends the
    script with 2 on a wrong command line and with 1 without tmux. Gives
    (velk, work, drive); the script removes work when done."""
    if len(sys.argv) != 2:
        print(doc)
        sys.exit(2)
    if not shutil.which("tmux"):
        print("tmux is needed")
        sys.exit(1)
    velk = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="velk-e2e-")
    drive = os.path.join(work, "c")
    os.mkdir(drive)
    return velk, work, drive


def start_velk(velk, work, drive, args):
    """velk with args over drive C: in a fresh pane, started in the drive."""
    pane = Pane(work)
    pane.start(velk_command(velk, args, "C=" + drive), drive)
    return pane


def program_argument(doc, tools=("tmux", "faketime")):
    """The program a test script is given (its one argument) as an absolute
    path; None after saying why when it is missing or a tool is not there."""
    if len(sys.argv) != 2:
        print(doc)
        return None
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("FAIL %s needed" % " and ".join(missing))
        return None
    return os.path.abspath(sys.argv[1])


# The PC's glyphs of code page 437 for the bytes below 0x20.
LOW_GLYPHS = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640"
              "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191"
              "\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")


def glyph(b):
    """How the screen shows byte b of code page 437."""
    if b < 0x20:
        return LOW_GLYPHS[b]
    if b == 0x7F:
        return "\u2302"
    if b == 0xFF:
        return " "
    return bytes([b]).decode("cp437")


def velk_command(velk, args, drives, clock=None):
    """Shell text running velk with args over the drive map drives
    ("C=/some/dir,..."). With clock ("YYYY-MM-DD hh:mm:ss") it runs behind
    faketime at that UTC time."""
    env = [("VELK_DRIVES", drives)]
    words = [velk] + list(args)
    if clock:
        # The sanitizer runtime refuses to start behind faketime's preloaded
        # library unless told not to check the link order.
        asan = ":".join(o for o in [os.environ.get("ASAN_OPTIONS", ""),
                                    "verify_asan_link_order=0"] if o)
        env += [("ASAN_OPTIONS", asan), ("TZ", "UTC"), ("LC_ALL", "C.UTF-8"),
                ("NO_FAKE_STAT", "1")]
        words = ["faketime", clock] + words
    command = " ".join(["env"] + ["%s=%s" % (k, shlex.quote(v)) for k, v in env]
                       + [shlex.quote(w) for w in words])
    if not clock:
        return command
    # faketime's wrapper names its semaphore and shared memory after its own
    # process id and refuses to start when they exist; a wrapper killed
    # earlier leaves them behind. The shell clears those of its own id (no
    # live process can own them) and becomes the wrapper.
    return "sh -c " + shlex.quote(
        "rm -f /dev/shm/sem.faketime_sem_$$ /dev/shm/faketime_shm_$$; exec " + command)


SGR = re.compile(r"\x1b\[([0-9;]*)m")
# The codes that switch one mode on or off.
SGR_MODES = {1: ("bold", True), 22: ("bold", False), 4: ("ul", True), 24: ("ul", False),
             5: ("blink", True), 25: ("blink", False), 7: ("rev", True), 27: ("rev", False)}


def sgr_apply(state, params):
    """The terminal state after one SGR sequence."""
    state = dict(state)
    codes = [int(c) if c else 0 for c in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state = {"fg": None, "bg": None, "bold": False, "rev": False, "blink": False,
                     "ul": False}
        elif c in SGR_MODES:
            name, on = SGR_MODES[c]
            state[name] = on
        elif 30 <= c <= 37 or 90 <= c <= 97:
            state["fg"] = c
        elif 40 <= c <= 47 or 100 <= c <= 107:
            state["bg"] = c
        elif c == 39:
            state["fg"] = None
        elif c == 49:
            state["bg"] = None
        elif c in (38, 48) and i + 1 < len(codes):
            n = 3 if codes[i + 1] == 5 else 5
            state["fg" if c == 38 else "bg"] = tuple(codes[i:i + n])
            i += n - 1
        i += 1
    return state


class Pane:
    """One 80x25 pane; start() runs a command in it, on a fresh server.

    After a start: status holds the exit code once the command has ended,
    stty_before and stty_after the modes (stty -g) around it and modes the
    readable form (stty -a) of the modes it left."""

    def __init__(self, work, key_pause=0.12):
        self.work = work
        self.key_pause = key_pause
        self.socket = None
        self.server_pid = None

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              capture_output=True, text=True, check=False)

    def start(self, command, cwd):
        """Runs the shell text command in cwd; the pane of a previous start
        is closed first."""
        self.close()
        serial = next(_serial)
        # The process id alone may be an earlier script's, whose server
        # could still be there: a random part makes the name this start's.
        self.socket = "velk-e2e-%d-%d-%s" % (os.getpid(), serial, os.urandom(4).hex())
        tag = os.path.join(self.work, "run%d" % serial)
        self.status = tag + ".status"
        self.stty_before = tag + ".stty-before"
        self.stty_after = tag + ".stty-after"
        self.modes = tag + ".modes"
        self.socket_path = ""
        q = shlex.quote
        inner = ("stty -g > {b}; {cmd}; code=$?; stty -g > {a}; stty -a > {m}; "
                 "echo $code > {s}.new; mv {s}.new {s}; sleep 600").format(
                     b=q(self.stty_before), cmd=command, a=q(self.stty_after),
                     m=q(self.modes), s=q(self.status))
        r = self.tmux("new-session", "-d", "-x", str(COLS), "-y", str(ROWS), "-s", "velk",
                      "-c", cwd, "sh -c " + q(inner))
        if r.returncode != 0:
            raise RuntimeError("tmux new-session failed: " + r.stderr)
        _live[id(self)] = self
        info = self.tmux("display-message", "-p", "#{socket_path} #{pid}").stdout.split()
        self.socket_path = info[0] if info else ""
        self.server_pid = int(info[1]) if len(info) > 1 and info[1].isdigit() else None

    def close(self):
        """Ends the server and removes its socket, which tmux leaves behind.
        A command still running is asked to end first, so that a wrapper
        around it (faketime) can clean up after it; one that does not end
        (held by a fault plan, say) is killed."""
        if self.socket:
            # The innermost processes first (a command the program runs,
            # then the program itself), until the pane's command has ended.
            for sig in (signal.SIGTERM, signal.SIGTERM, signal.SIGTERM, signal.SIGKILL,
                        signal.SIGKILL):
                if os.path.exists(self.status):
                    break
                pids = self.program_pids()
                if not pids:
                    break
                for pid in pids:
                    _kill(pid, sig)
                end = time.time() + 5.0 * WAIT_SCALE
                while (not os.path.exists(self.status) and time.time() < end
                       and not all(_gone(pid, 0) for pid in pids)):
                    time.sleep(0.05)
            self.exit_code(0.5)
            self.tmux("kill-server")
            if self.server_pid and not _gone(self.server_pid, 5.0):
                _kill(self.server_pid, signal.SIGKILL)
            if self.socket_path:
                try:
                    os.unlink(self.socket_path)
                except OSError:
                    pass
            self.socket = None
        _live.pop(id(self), None)

    def shell_pid(self):
        """The process id of the pane's shell, None when there is none."""
        if not self.socket:
            return None
        shell = self.tmux("display-message", "-p", "-t", "velk", "#{pane_pid}").stdout.strip()
        return int(shell) if shell.isdigit() else None

    def program_pids(self):
        """The innermost processes of the pane (the program run)."""
        shell = self.shell_pid()
        if shell is None:
            return []
        children = {}
        for name in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/stat" % name) as f:
                    # The parent's id is the second field after the name.
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                continue
            children.setdefault(ppid, []).append(int(name))
        todo, leaves = [shell], []
        while todo:
            pid = todo.pop()
            kids = children.get(pid, [])
            if not kids and pid != shell:
                leaves.append(pid)
            todo += kids
        return leaves

    def runs(self, name, foreground=False):
        """Whether a process named name is among the innermost processes of
        the pane (a command the program started, say); with foreground, only
        once the terminal is its (its group is the terminal's foreground
        group, which gets the keys' signals)."""
        for pid in self.program_pids():
            try:
                with open("/proc/%d/comm" % pid) as f:
                    if f.read().strip() != name:
                        continue
                with open("/proc/%d/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except (OSError, IndexError):
                continue
            # After the name: state, parent, group, session, terminal, and
            # the terminal's foreground group.
            if not foreground or fields[2] == fields[5]:
                return True
        return False

    def end_command(self, timeout=5.0):
        """Sends SIGTERM to the innermost processes of the pane (the program
        run) and waits for the command's exit code."""
        if self.shell_pid() is None:
            return None
        for pid in self.program_pids():
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                pass
        return self.exit_code(timeout)

    def waits_for_key(self):
        """Whether the program sleeps waiting for the terminal with no key
        left unread: True or False, None when the system does not tell."""
        queued = self.input_queued()
        if queued is None:
            return None
        if queued:
            return False
        told = False
        for pid in self.program_pids():
            try:
                with open("/proc/%d/wchan" % pid) as f:
                    wchan = f.read().strip()
                with open("/proc/%d/stat" % pid) as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
            except (OSError, IndexError):
                continue
            if wchan in ("", "0"):
                continue
            told = True
            if state == "S" and ("poll" in wchan or "select" in wchan):
                return True
        return False if told else None

    def wait_reading(self, timeout=10.0):
        """Waits until the program has read every key sent and waits for
        the next one (so that a key sent now goes to what it shows, not to
        work it is still doing). Where the system does not tell, waits
        until the keys are read and then the key pause. False on a
        timeout."""
        end = time.time() + timeout
        while time.time() < end:
            state = self.waits_for_key()
            if state:
                return True
            if state is None and self.input_queued() in (0, None):
                time.sleep(self.key_pause)
                return True
            time.sleep(0.02)
        return False

    def keys(self, *keys):
        """Sends tmux key names one by one; "text:abc" sends abc as typed."""
        for k in keys:
            if k.startswith("text:"):
                self.tmux("send-keys", "-t", "velk", "-l", k[5:])
            else:
                self.tmux("send-keys", "-t", "velk", k)
            time.sleep(self.key_pause)

    def open_tty(self):
        """A descriptor of the pane's terminal, opened without making it the
        controlling one and without blocking; None when it cannot be had.
        The caller closes it."""
        tty = self.tmux("display-message", "-p", "-t", "velk", "#{pane_tty}").stdout.strip()
        if not tty:
            return None
        try:
            return os.open(tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        except OSError:
            return None

    def input_queued(self):
        """How many bytes wait unread in the input of the pane's terminal;
        None when it cannot be told."""
        fd = self.open_tty()
        if fd is None:
            return None
        try:
            return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]
        except OSError:
            return None
        finally:
            os.close(fd)

    def keys_held(self, *keys, timeout=10.0):
        """Sends keys to a program that reads none now (held by its fault
        plan) and waits until they wait in its terminal's input, so that it
        finds them at its next look once let go. False when they do not
        arrive in time."""
        before = self.input_queued() or 0
        self.keys(*keys)
        end = time.time() + timeout
        while time.time() < end:
            queued = self.input_queued()
            if queued is not None and queued > before:
                return True
            time.sleep(0.02)
        return False

    def capture(self, attrs=False):
        args = ["capture-pane", "-p", "-t", "velk"] + (["-e"] if attrs else [])
        return self.tmux(*args).stdout

    def rows(self):
        """The screen as 25 rows of exactly 80 characters."""
        lines = self.capture().split("\n")[:ROWS]
        lines += [""] * (ROWS - len(lines))
        return [l.ljust(COLS)[:COLS] for l in lines]

    def screen(self):
        return "\n".join(self.rows())

    def attrs(self):
        """Per cell, the colours and modes it is drawn with."""
        grid = []
        # tmux sends only changes: the state runs on from line to line.
        state = sgr_apply({}, "0")
        for line in self.capture(attrs=True).split("\n")[:ROWS]:
            cells, i = [], 0
            while i < len(line):
                m = SGR.match(line, i)
                if m:
                    state = sgr_apply(state, m.group(1))
                    i = m.end()
                    continue
                cells.append(tuple(sorted(state.items())))
                i += 1
            cells += [tuple(sorted(state.items()))] * (COLS - len(cells))
            grid.append(cells[:COLS])
        grid += [[()] * COLS for _ in range(ROWS - len(grid))]
        return grid

    def wait_for(self, test, timeout=10.0):
        """The rows once test(rows) holds, None when it does not in time."""
        end = time.time() + timeout * WAIT_SCALE
        rows = self.rows()
        while time.time() < end:
            if test(rows):
                return rows
            time.sleep(0.05)
            rows = self.rows()
        return rows if test(rows) else None

    def wait_text(self, needle, timeout=10.0):
        return self.wait_for(lambda rows: any(needle in r for r in rows), timeout)

    def exit_code(self, timeout=10.0):
        """The command's exit code, None when it has not ended in time."""
        end = time.time() + timeout * WAIT_SCALE
        while True:
            if os.path.exists(self.status):
                with open(self.status) as f:
                    return int(f.read().strip())
            if time.time() >= end:
                return None
            time.sleep(0.05)
