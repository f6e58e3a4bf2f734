"""The tmux pane the benchmarks measure programs in, and what they share
around it: a server of the benchmark's own on a private socket, its pane
"b" of 80x25 started at once or held until the clock starts (its output
caught with pipe-pane), keys, polls of the screen and of the output, the
memory of the program in it, a peer installed when missing, and the small
trees the programs start on.

Every poll runs as fast as its caller asks (step), so that what is timed
is the program and not the poll.
"""
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import time

COLS, ROWS = "80", "25"


def sh_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"


class Server:
    """A tmux server on the socket name-<pid>, no configuration read; its
    pane "b" runs what is measured. step: the seconds between two polls of
    the screen, unless a wait says otherwise."""

    def __init__(self, name, step=0.002):
        self.socket = "%s-%d" % (name, os.getpid())
        self.step = step

    def tmux(self, *args, check=False):
        """tmux's output; with check, a failing command raises."""
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              check=check, capture_output=True, text=True).stdout

    def keep(self):
        """A session that keeps the server up while panes come and go."""
        self.tmux("new-session", "-d", "-s", "keep", "-x", COLS, "-y", ROWS, "sleep 100000",
                  check=True)

    def start(self, command, cwd):
        """Runs the shell text command in a fresh pane on a fresh server,
        the pane left open after it (the server of the last one may still
        be going away: the start is tried again)."""
        self.kill_server()
        for _ in range(50):
            r = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "new-session", "-d",
                                "-x", COLS, "-y", ROWS, "-s", "b", "-c", cwd,
                                "sh -c %s" % shlex.quote(command + "; sleep 600")],
                               capture_output=True, text=True)
            if r.returncode == 0:
                return
            time.sleep(0.05)
        raise RuntimeError("tmux did not start: " + r.stderr)

    def start_held(self, argv, cwd, env, out):
        """Makes pane "b" for argv, run in cwd with env added, which waits
        for Enter before it starts it (see go()), so that the capture of its
        output into out is in place and the clock starts at the real start."""
        if os.path.exists(out):
            os.remove(out)
        script = "read go; cd %s && exec env %s %s" % (
            sh_quote(cwd), " ".join("%s=%s" % (k, sh_quote(v)) for k, v in env.items()),
            " ".join(sh_quote(a) for a in argv))
        self.tmux("new-session", "-d", "-s", "b", "-x", COLS, "-y", ROWS, "sh", "-c", script,
                  check=True)
        self.tmux("pipe-pane", "-o", "-t", "b", "cat >> %s" % sh_quote(out), check=True)
        time.sleep(0.2)

    def go(self):
        """Starts the held program; the moment it was let go."""
        t0 = time.monotonic()
        self.keys("Enter")
        return t0

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "b")

    def wait_for(self, test, timeout=120.0, step=None):
        """Polls the screen until test(screen) holds; the moment it did."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if test(self.screen()):
                return time.monotonic()
            time.sleep(self.step if step is None else step)
        raise RuntimeError("the screen never showed what was waited for:\n" + self.screen())

    def keys(self, *k):
        """tmux key names, sent in one command."""
        self.tmux("send-keys", "-t", "b", *k)

    def type(self, text):
        """text as typed."""
        self.tmux("send-keys", "-t", "b", "-l", text)

    def pane_pid(self):
        return int(self.tmux("display-message", "-p", "-t", "b", "#{pane_pid}").strip())

    def child_pid(self, name=None):
        """The process the pane's shell started (whose command line holds
        name, when given); the shell itself when none shows in time."""
        shell = self.pane_pid()
        match = ["-f", name] if name else []
        for _ in range(200):
            out = subprocess.run(["pgrep", "-P", str(shell)] + match, capture_output=True,
                                 text=True).stdout.split()
            if out:
                return int(out[0])
            time.sleep(0.01)
        return shell

    def quit(self, quit_keys, pause=0.1, after=0.3):
        """Sends each key to end the program, then ends the session."""
        for k in quit_keys:
            self.keys(k)
            time.sleep(pause)
        time.sleep(after)
        self.kill_session()

    def kill_session(self):
        self.tmux("kill-session", "-t", "b")

    def kill_server(self):
        self.tmux("kill-server")


class Session:
    """velk held in pane "b" with its output caught; start() gives the time
    to the first paint (the marker on the screen)."""

    def __init__(self, server, velk, work):
        self.server = server
        self.velk = velk
        self.out = os.path.join(work, "pane.out")

    def start(self, args, drives, cwd, marker, env=None):
        env = dict(env or {}, VELK_DRIVES=drives)
        self.server.start_held([self.velk] + list(args), cwd, env, self.out)
        t0 = self.server.go()
        t1 = self.server.wait_for(lambda s: marker in s, 60)
        wait_quiet(self.out)
        return t1 - t0

    def timed(self, keys, test, timeout=60.0):
        """Sends keys; the time until test(screen) holds."""
        t0 = time.monotonic()
        for k in keys:
            self.server.keys(k)
        t1 = self.server.wait_for(test, timeout)
        wait_quiet(self.out)
        return t1 - t0

    def bytes_for(self, key):
        before = wait_quiet(self.out)
        self.server.keys(key)
        return wait_quiet(self.out) - before

    def stop(self):
        self.server.quit(["F10"], pause=0, after=0.2)


def wait_quiet(path, quiet=0.4, timeout=10.0):
    """Waits until the captured output has not grown for `quiet` seconds;
    its size then."""
    end = time.monotonic() + timeout
    last, since = -1, time.monotonic()
    while time.monotonic() < end:
        size = os.path.getsize(path)
        if size != last:
            last, since = size, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return size
        time.sleep(0.02)
    return os.path.getsize(path)


def wait_for_bytes(path, marker, timeout=20.0):
    """Polls the pane's output until marker is in it; returns the time it
    arrived. Reading the captured bytes is much quicker than capturing the
    pane, so the time is finer than a screen poll gives."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            with open(path, "rb") as f:
                if marker in f.read():
                    return time.monotonic()
        except OSError:
            pass
        time.sleep(0.0005)
    raise RuntimeError("marker %r never arrived" % marker)


def memory_kb(pid, *names):
    """The fields names of /proc/pid/status in KB, -1 for each one not
    there."""
    found = {}
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                name = line.split(":")[0]
                if name in names:
                    found[name] = int(line.split()[1])
    except OSError:
        pass
    return tuple(found.get(n, -1) for n in names)


def vm_hwm_kb(pid):
    """The peak resident set of pid (VmHWM) in KB."""
    return memory_kb(pid, "VmHWM")[0]


def ensure_peer(name):
    """The path of the peer program name, installed with apt-get when it
    is missing (as root)."""
    if shutil.which(name):
        return shutil.which(name)
    if os.geteuid() != 0:
        sys.exit("%s is not installed: apt-get install -y %s" % (name, name))
    subprocess.run(["apt-get", "update", "-qq"], check=True)
    subprocess.run(["apt-get", "install", "-y", "-qq", name], check=True,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    return shutil.which(name)


def median_ms(values):
    return statistics.median(values) * 1000


def macro_file(d):
    # A macro file, so that the program starts without its notice.
    with open(os.path.join(d, "velk.mac"), "w") as f:
        f.write("; no macros\n")


def flat_tree(root, count):
    """A directory of count files f00000.txt on, of 0 to 299 bytes, and a
    macro file."""
    os.makedirs(root, exist_ok=True)
    macro_file(root)
    for i in range(count):
        with open(os.path.join(root, "f%05d.txt" % i), "w") as f:
            f.write("x" * (i % 300))
    return root


def deep_tree(root, dirs, files):
    """dirs directories (the root among them), files files spread evenly."""
    os.makedirs(root)
    macro_file(root)
    paths = [root]
    for i in range(dirs - 1):
        # Two levels: 12 groups of subdirectories under the root.
        parent = root if i < 12 else paths[1 + (i % 12)]
        p = os.path.join(parent, "d%03d" % i)
        os.makedirs(p)
        paths.append(p)
    for i in range(files - 1):  # the macro file is one of them
        with open(os.path.join(paths[i % dirs], "f%05d.txt" % i), "w") as f:
            f.write("y" * (i % 200))
