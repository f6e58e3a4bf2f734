#!/usr/bin/env python3
"""The terminal backend in tmux at 80x25, driven through its probe program.

Usage: python3 test_terminal.py path/to/term_probe

Checks the code page 437 glyphs and the PC attributes on the screen, every
key of the program's key table arriving as the right key code, a lone Esc
delivered in time and Esc followed at once by a key taken as Alt, a paste
of function keys arriving whole while the probe is busy, only the
changed cells sent for a small change, the notice of a too small window and the repaint after it, the terminal given back and
taken again around a command, stopped and continued by job control, no
alternate screen, sane terminal settings
after the end and after SIGTERM, monochrome with NO_COLOR, and standard
output redirected to a file while the screen stays on the terminal.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_pane  # noqa: E402

PROBE = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
# The process id and a random part: an earlier run of the same id may have
# left its server.
SOCKET = "velk-term-%d-%s" % (os.getpid(), os.urandom(4).hex())
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
for _name in ("ESCDELAY", "NO_COLOR", "TMUX"):
    ENV.pop(_name, None)
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)
    return cond


def tmux(*args):
    return subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null", *args], env=ENV,
                          capture_output=True, text=True).stdout


def read(path):
    try:
        with open(path, newline="") as f:
            return f.read()
    except OSError:
        return None


def screen(target, escapes=False):
    args = ["capture-pane", "-p", "-t", target] + (["-e"] if escapes else [])
    return tmux(*args).split("\n")


def wait_for(pred, timeout=5.0):
    end = time.time() + timeout
    while time.time() < end:
        value = pred()
        if value:
            return value
        time.sleep(0.05)
    return pred()


def screen_has(target, text):
    return wait_for(lambda: any(text in line for line in screen(target)))


# ------------------------------------------------------------ glyphs

LOW_GLYPHS = (" \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"
              "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")


def glyph(i):
    if i < 0x20:
        return LOW_GLYPHS[i]
    if i == 0x7F:
        return "\u2302"
    if i == 0xFF:
        return " "
    return bytes([i]).decode("cp437")


def glyph_row(r):
    run = "".join(glyph(r * 32 + c) for c in range(32))
    return (run + " " * 8 + run).rstrip()


def glyph_rows_shown(lines, first=0):
    return all(any(line.rstrip() == glyph_row(r) for line in lines) for r in range(first, 8))


# ------------------------------------------------------------ attributes

def parse_screen(text):
    """Rows of cells with their rendition (dicts); tmux carries the
    rendition from one line to the next."""
    state = {"fg": None, "bg": None, "bold": False, "blink": False, "reverse": False,
             "underline": False, "acs": False}
    rows = [[]]
    i = 0
    while i < len(text):
        m = re.match(r"\x1b\[([0-9;:]*)m", text[i:])
        if m:
            codes = [int(c) if c else 0 for c in re.split("[;:]", m.group(1))] or [0]
            j = 0
            while j < len(codes):
                c = codes[j]
                if c == 0:
                    state = dict(state, fg=None, bg=None, bold=False, blink=False,
                                 reverse=False, underline=False)
                elif c == 1:
                    state["bold"] = True
                elif c == 4:
                    state["underline"] = True
                elif c == 5:
                    state["blink"] = True
                elif c == 7:
                    state["reverse"] = True
                elif 30 <= c <= 37:
                    state["fg"] = c - 30
                elif 90 <= c <= 97:
                    state["fg"] = c - 90 + 8
                elif 40 <= c <= 47:
                    state["bg"] = c - 40
                elif 100 <= c <= 107:
                    state["bg"] = c - 100 + 8
                elif c == 39:
                    state["fg"] = None
                elif c == 49:
                    state["bg"] = None
                elif c in (38, 48) and j + 2 < len(codes) and codes[j + 1] == 5:
                    state["fg" if c == 38 else "bg"] = codes[j + 2]
                    j += 2
                j += 1
            i += m.end()
            continue
        if text[i] == "\n":
            rows.append([])
        elif text[i] in "\x0e\x0f":  # into and out of the line-drawing set
            state["acs"] = text[i] == "\x0e"
        elif text[i] != "\x1b":
            rows[-1].append(dict(state, ch=text[i]))
        i += 1
    return rows


ANSI = [0, 4, 2, 6, 1, 5, 3, 7]  # PC colour -> terminal colour


def fg_matches(cell, pc):
    want = ANSI[pc & 7] + (8 if pc & 8 else 0)
    if cell["fg"] == want:
        return True
    if pc & 8 and cell["fg"] == want - 8 and cell["bold"]:
        return True  # eight-colour terminal: bright is bold
    return pc == 7 and cell["fg"] is None


def bg_matches(cell, pc):
    return cell["bg"] == ANSI[pc & 7] or (pc == 0 and cell["bg"] is None)


# ------------------------------------------------------------ keys

def log_lines(path):
    try:
        with open(path) as f:
            return [l.split() for l in f if l.startswith("key ")]
    except OSError:
        return []


KEYS = [("Up", 0x1E), ("Down", 0x1F), ("Left", 0x1D), ("Right", 0x1C), ("Home", 0xC8),
        ("End", 0xC9), ("PPage", 0xCA), ("NPage", 0xCB), ("IC", 0xCE), ("DC", 0xCF),
        ("C-Left", 0xD1), ("C-Right", 0xD0), ("BTab", 0xDC), ("Enter", 0x0D), ("Tab", 0x09),
        ("BSpace", 0x08), ("C-c", 0x03), ("C-s", 0x13), ("C-q", 0x11), ("a", 0x61),
        ("C-\\", 0x1C), ("C-]", 0x1D)]
KEYS += [("F%d" % n, 0xD1 + n) for n in range(1, 11)]
KEYS += [("M-F%d" % n, 0x9F + n) for n in range(1, 11)]
for row, first in (("qwertyuiop", 0xAA), ("asdfghjkl", 0xB4), ("zxcvbnm", 0xBD)):
    KEYS += [("M-" + letter, first + i) for i, letter in enumerate(row)]


# Sequences of other terminals (the Linux console, rxvt, older xterms) and
# typed non-ASCII characters, sent as raw bytes.
RAW_KEYS = [("1b5b5b41", 0xD2, "console F1"), ("1b5b5b45", 0xD6, "console F5"),
            ("1b1b5b5b41", 0xA0, "console Esc F1 as Alt-F1"), ("1b4f64", 0xD1, "rxvt Ctrl-Left"),
            ("1b4f63", 0xD0, "rxvt Ctrl-Right"), ("1b4f3544", 0xD1, "SS3 Ctrl-Left"),
            ("1b5b357e", 0xCA, "PgUp"), ("1b5b377e", 0xC8, "rxvt Home"), ("1b5b387e", 0xC9, "rxvt End"),
            ("1b5b317e", 0xC8, "VT Home"), ("1b5b347e", 0xC9, "VT End"), ("1b5b31317e", 0xD2, "VT F1"),
            ("1b5b32317e", 0xDB, "VT F10"), ("1b5b32313b337e", 0xA9, "xterm Alt-F10"),
            ("1b4f48", 0xC8, "SS3 Home"), ("1b4f46", 0xC9, "SS3 End"), ("7f", 0x08, "DEL byte"),
            ("c3a9", 0x82, "UTF-8 e acute"), ("e29691", 0xB0, "UTF-8 light shade")]


def wait_quiet(path, quiet=0.3, timeout=5.0):
    """The size of a growing file once it has stopped growing."""
    end = time.time() + timeout
    last, since = -1, time.time()
    while time.time() < end:
        size = os.path.getsize(path) if os.path.exists(path) else 0
        if size != last:
            last, since = size, time.time()
        elif time.time() - since >= quiet:
            break
        time.sleep(0.02)
    return last


def send_and_read(target, log, send):
    before = len(log_lines(log))
    send()
    wait_for(lambda: len(log_lines(log)) > before, 3.0)
    time.sleep(0.08)  # anything more that arrives would be a split key
    return log_lines(log)[before:]


def keys_arrive(target, log):
    for name, code in KEYS:
        got = send_and_read(target, log, lambda: tmux("send-keys", "-t", target, name))
        check(len(got) == 1 and int(got[0][3], 16) == code,
              "key %s gives code %02x (got %s)" % (name, code, got))
    for hexes, code, what in RAW_KEYS:
        pairs = [hexes[i:i + 2] for i in range(0, len(hexes), 2)]
        got = send_and_read(target, log, lambda: tmux("send-keys", "-t", target, "-H", *pairs))
        check(len(got) == 1 and int(got[0][3], 16) == code, "%s gives %02x (got %s)" % (what, code, got))
    # A lone Esc, delivered within 50 ms of its byte arriving.
    got = send_and_read(target, log, lambda: tmux("send-keys", "-t", target, "Escape"))
    check(len(got) == 1 and int(got[0][3], 16) == 0x1B, "lone Esc arrives (got %s)" % got)
    if got:
        check(int(got[0][5]) < 50000, "lone Esc delivered within 50 ms (%s us)" % got[0][5])
    # Esc followed at once by a key: Alt with that key.
    for hexes, code, what in ((["1b", "78"], 0xBE, "Esc x"), (["1b", "1b", "4f", "50"], 0xA0, "Esc F1")):
        got = send_and_read(target, log, lambda: tmux("send-keys", "-t", target, "-H", *hexes))
        check(len(got) == 1 and int(got[0][3], 16) == code, "%s is Alt (got %s)" % (what, got))


# ------------------------------------------------------------ runs

def colour_run(work):
    log = os.path.join(work, "keys.log")
    cmd = ("stty -g > {w}/before; '{p}' {w}/keys.log; echo rc=$? > {w}/rc; stty -g > {w}/after; "
           "printf SHELL-PROMPT-HERE; sleep 600").format(w=work, p=PROBE)
    tmux("new-session", "-d", "-s", "colour", "-x", "80", "-y", "25", cmd)
    t = "colour"
    if not check(screen_has(t, "PROBE READY"), "probe shows its screen"):
        return
    check(screen_has(t, "MODE 3"), "colour terminal gives video mode 3")
    lines = screen(t)
    for r in range(8):
        check(lines[r].rstrip() == glyph_row(r), "glyph row %d: %r" % (r, lines[r]))

    rows = parse_screen("\n".join(screen(t, escapes=True)))
    for i in range(16):
        check(fg_matches(rows[9][i], i), "foreground %d shown as %s" % (i, rows[9][i]))
    for i in range(8):
        check(bg_matches(rows[10][i], i) and fg_matches(rows[10][i], 15),
              "background %d shown as %s" % (i, rows[10][i]))
    blink, inverse, red = rows[11][0], rows[11][1], rows[11][5]
    check(blink["blink"] and fg_matches(blink, 14), "0x8E blinks in yellow: %s" % blink)
    check(fg_matches(inverse, 0) and bg_matches(inverse, 7), "0x70 black on grey: %s" % inverse)
    check(fg_matches(red, 14) and bg_matches(red, 4), "0x4E yellow on red: %s" % red)
    check(bg_matches(rows[0][40], 1) and fg_matches(rows[0][40], 15), "0x1F white on blue")

    keys_arrive(t, log)

    # Another key changes a few cells of the key line (its code digits):
    # those cells and a few moves go out, no repaint of the line and no
    # attribute changes or resets around them.
    sent = os.path.join(work, "sent")
    tmux("pipe-pane", "-o", "-t", t, "cat >> '%s'" % sent)
    send_and_read(t, log, lambda: tmux("send-keys", "-t", t, "a"))
    before = wait_quiet(sent)
    row = screen(t)[22].ljust(80)
    send_and_read(t, log, lambda: tmux("send-keys", "-t", t, "b"))
    cost = wait_quiet(sent) - before
    changed = sum(1 for x, y in zip(row, screen(t)[22].ljust(80)) if x != y)
    check(changed >= 4 and cost <= changed + 30,
          "%d changed cells cost %d bytes, at most 30 more" % (changed, cost))
    tmux("pipe-pane", "-t", t)

    # Too small, then large enough again: the whole screen comes back.
    tmux("resize-window", "-t", t, "-x", "70", "-y", "20")
    check(screen_has(t, "needs a window of at least 80 x 25"), "too small window gets a notice")
    tmux("resize-window", "-t", t, "-x", "80", "-y", "25")
    check(wait_for(lambda: glyph_rows_shown(screen(t)) and "PROBE READY" in screen(t)[24]),
          "screen repainted after the resize")

    # Given back around a command, taken again when the program draws.
    tmux("send-keys", "-t", t, "S")
    check(screen_has(t, "outside the screen"), "text written while the terminal is given back")
    tmux("send-keys", "-t", t, "x")
    check(wait_for(lambda: "KEY 2D78" in screen(t)[22] and glyph_rows_shown(screen(t))),
          "screen taken back and repainted")

    # Ctrl-C during a command stops the command, not the program.
    tmux("send-keys", "-t", t, "C")
    check(screen_has(t, "COMMAND RUNNING"), "command runs on the terminal given back")
    tmux("send-keys", "-t", t, "C-c")
    check(screen_has(t, "COMMAND ENDED BY SIGNAL"), "Ctrl-C ends the command and the program goes on")

    tmux("send-keys", "-t", t, "Q")
    rc = wait_for(lambda: read(os.path.join(work, "after")) is not None and read(os.path.join(work, "rc")))
    check(rc and rc.strip() == "rc=0", "probe ends with code 0 (%r)" % rc)
    check(wait_for(lambda: read(os.path.join(work, "after")) is not None and
                   read(os.path.join(work, "before")) == read(os.path.join(work, "after"))),
          "terminal settings given back after the end")
    lines = wait_for(lambda: [l for l in screen(t)] if screen_has(t, "SHELL-PROMPT-HERE") else None)
    # The shell's prompt follows below the last screen: at 25 lines the
    # screen moves up by one and its top row leaves the window.
    check(lines and glyph_rows_shown(lines, 1), "last screen stays in the terminal")
    if lines:
        done = [i for i, l in enumerate(lines) if "PROBE DONE" in l]
        prompt = [i for i, l in enumerate(lines) if "SHELL-PROMPT-HERE" in l]
        check(done and prompt and prompt[0] > done[0], "shell continues below the last screen")


def mono_signal_run(work):
    log = os.path.join(work, "keys2.log")
    cmd = ("stty -g > {w}/before2; NO_COLOR=1 '{p}' {w}/keys2.log > {w}/out.txt; echo rc=$? > {w}/rc2; "
           "stty -g > {w}/after2; sleep 600").format(w=work, p=PROBE)
    tmux("new-session", "-d", "-s", "mono", "-x", "80", "-y", "25", cmd)
    t = "mono"
    if not check(screen_has(t, "PROBE READY"), "probe with redirected output shows its screen"):
        return
    check(screen_has(t, "MODE 7"), "NO_COLOR gives video mode 7")
    out = read(os.path.join(work, "out.txt"))
    check(out == "probe started\r\n", "standard output went to the file (%r)" % out)
    rows = parse_screen("\n".join(screen(t, escapes=True)))
    s = rows[11]
    check(s[1]["reverse"], "0x70 is reverse: %s" % s[1])
    check(s[2]["underline"] and not s[2]["bold"], "0x01 is underlined: %s" % s[2])
    check(s[3]["underline"] and s[3]["bold"], "0x09 is bright underlined: %s" % s[3])
    check(s[4]["ch"] == " ", "0x00 is invisible: %s" % s[4])
    check(s[0]["bold"] and s[0]["blink"] and not s[0]["reverse"], "0x8E is bright blinking: %s" % s[0])
    check(all(c["fg"] is None and c["bg"] is None for c in s[:6]), "no colours in mode 7")
    got = send_and_read(t, log, lambda: tmux("send-keys", "-t", t, "F5"))
    check(len(got) == 1 and int(got[0][3], 16) == 0xD6, "F5 arrives with output redirected")

    with open(log) as f:
        pid = int(f.readline().split()[1])
    os.kill(pid, 15)
    rc = wait_for(lambda: read(os.path.join(work, "after2")) is not None and read(os.path.join(work, "rc2")))
    check(rc and rc.strip() == "rc=143", "SIGTERM ends the probe by the signal (%r)" % rc)
    check(wait_for(lambda: read(os.path.join(work, "after2")) is not None and
                   read(os.path.join(work, "before2")) == read(os.path.join(work, "after2"))),
          "terminal settings given back after SIGTERM")


def crash_signal_run(work):
    """A crash signal and a hang-up give the terminal back before the end."""
    for sig, name in ((11, "SIGSEGV"), (1, "SIGHUP"), (3, "SIGQUIT")):
        tag = "sig%d" % sig
        cmd = ("ulimit -c 0; cd {w}; stty -g > {w}/{t}.before; '{p}' {w}/{t}.log; echo rc=$? > {w}/{t}.rc; "
               "stty -g > {w}/{t}.after; sleep 600").format(w=work, p=PROBE, t=tag)
        tmux("new-session", "-d", "-s", tag, "-x", "80", "-y", "25", cmd)
        if not check(screen_has(tag, "PROBE READY"), "probe started for %s" % name):
            continue
        with open(os.path.join(work, tag + ".log")) as f:
            pid = int(f.readline().split()[1])
        os.kill(pid, sig)
        after = os.path.join(work, tag + ".after")
        rc = wait_for(lambda: read(after) is not None and read(os.path.join(work, tag + ".rc")))
        check(rc and rc.strip() == "rc=%d" % (128 + sig), "%s ends the probe by the signal (%r)" % (name, rc))
        check(wait_for(lambda: read(after) is not None and read(os.path.join(work, tag + ".before")) == read(after)),
              "terminal settings given back after %s" % name)


def probe_session(work, t, settings, what):
    """The probe started in a session t of its own, with the environment
    settings before it; its key log, or None when its screen did not come."""
    log = os.path.join(work, t + ".log")
    cmd = "{s} '{p}' {l}; sleep 600".format(s=settings, p=PROBE, l=log)
    tmux("new-session", "-d", "-s", t, "-x", "80", "-y", "25", cmd)
    return log if check(screen_has(t, "PROBE READY"), what) else None


def paste_run(work):
    """500 F7 presses pasted while the probe is busy, with the shortest
    ESCDELAY: its reads end inside sequences while the rest waits on the
    terminal, and every F7 arrives whole (no Esc, no text)."""
    t = "paste"
    log = probe_session(work, t, "ESCDELAY=0", "probe for the paste shows its screen")
    if not log:
        return
    paste = os.path.join(work, "paste.bin")
    with open(paste, "wb") as f:
        f.write(b"\x1b[18~" * 500)
    tmux("load-buffer", paste)
    before = len(log_lines(log))
    tmux("send-keys", "-t", t, "W")
    check(wait_for(lambda: len(log_lines(log)) > before, 3.0), "the probe takes W and works")
    tmux("paste-buffer", "-d", "-t", t)
    wait_for(lambda: len(log_lines(log)) >= before + 501, 10.0)
    wait_quiet(log)
    got = [int(l[3], 16) for l in log_lines(log)[before + 1:]]
    stray = [k for k in got if k != 0xD8]
    check(len(got) == 500 and not stray,
          "500 pasted F7 give 500 F7 and nothing else (%d keys, %d others: %s)"
          % (len(got), len(stray), ["%02x" % k for k in stray[:8]]))
    tmux("send-keys", "-t", t, "Q")


def process_state(pid):
    """The state letter of a process ("T" when stopped), "" when it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return ""


def cpu_seconds(pid):
    """The processor time a process has used so far."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def pane_modes(tty, readable=False):
    """The modes of the pane's terminal, read from outside."""
    args = ["stty", "-a" if readable else "-g", "-F", tty]
    return subprocess.run(args, capture_output=True, text=True).stdout


def raw_modes(modes):
    return all(re.search(r"(?<![a-z])-%s\b" % m, modes) for m in ("icanon", "echo", "isig"))


def job_control_run(work):
    """The probe run from a shell with job control: Ctrl-Z is a key; SIGTSTP
    gives the terminal back as it was found and stops the probe; fg takes
    the terminal again and repaints the whole screen."""
    log = os.path.join(work, "keys7.log")
    tmux("new-session", "-d", "-s", "job", "-x", "80", "-y", "25", "env PS1='$ ' sh -i")
    t = "job"
    tty = tmux("display-message", "-p", "-t", t, "#{pane_tty}").strip()
    if not check(screen_has(t, "$"), "the shell is ready"):
        return
    tmux("send-keys", "-t", t, "-l", "stty -g > %s/before7" % work)
    tmux("send-keys", "-t", t, "Enter")
    check(wait_for(lambda: read(os.path.join(work, "before7"))), "the shell's modes recorded")
    tmux("send-keys", "-t", t, "-l", "'%s' %s" % (PROBE, log))
    tmux("send-keys", "-t", t, "Enter")
    if not check(screen_has(t, "PROBE READY"), "probe started from the shell"):
        return
    with open(log) as f:
        pid = int(f.readline().split()[1])

    got = send_and_read(t, log, lambda: tmux("send-keys", "-t", t, "C-z"))
    check(len(got) == 1 and int(got[0][1], 16) & 0xFF == 0x1A, "Ctrl-Z arrives as a key (got %s)" % got)
    check(process_state(pid) not in ("T", ""), "Ctrl-Z does not stop the probe")
    shown = wait_for(lambda: (lambda l: l if "KEY 2C1A" in l[22] else None)(screen(t)))

    os.kill(pid, signal.SIGTSTP)
    check(wait_for(lambda: process_state(pid) == "T"), "SIGTSTP stops the probe")
    shell = read(os.path.join(work, "before7"))
    check(wait_for(lambda: pane_modes(tty) == shell),
          "stopped: the terminal has the shell's modes (%r, shell %r)" % (pane_modes(tty), shell))
    stopped = screen(t)
    check(screen_has(t, "Stopped"), "the shell reports the stop")
    check(any("PROBE READY" in l for l in stopped), "the last screen stays while stopped")

    tmux("send-keys", "-t", t, "-l", "fg")
    tmux("send-keys", "-t", t, "Enter")
    check(wait_for(lambda: process_state(pid) not in ("T", "")), "fg continues the probe")
    check(wait_for(lambda: raw_modes(pane_modes(tty, readable=True))),
          "continued: the terminal is raw again (%s)" % pane_modes(tty, readable=True))
    check(shown and wait_for(lambda: screen(t) == shown),
          "continued: the whole screen is back (%r)" % screen(t))
    got = send_and_read(t, log, lambda: tmux("send-keys", "-t", t, "x"))
    check(len(got) == 1 and int(got[0][3], 16) == 0x78, "keys are read again after fg (got %s)" % got)
    busy = cpu_seconds(pid)
    time.sleep(1.0)
    busy = cpu_seconds(pid) - busy
    check(busy < 0.5, "waiting for a key after fg takes no processor time (%.2f s in 1 s)" % busy)

    tmux("send-keys", "-t", t, "Q")
    check(wait_for(lambda: process_state(pid) == ""), "the probe ends after fg")
    check(wait_for(lambda: pane_modes(tty) == shell), "the shell's modes after the end")


def plain_run(work):
    """An eight-colour terminal type in a locale without UTF-8."""
    t = "plain"
    log = probe_session(work, t, "LC_ALL=C LANG=C TERM=screen",
                        "probe on an eight-colour terminal shows its screen")
    if not log:
        return
    # Accented letters fall back to ASCII, lines and corners to the
    # terminal's line-drawing set.
    rows = parse_screen("\n".join(screen(t, escapes=True)))
    def text(r, a, b, acs):
        return "".join(c["ch"] for c in rows[r][a:b] if c["acs"] == acs)
    check(text(4, 0, 16, False) == "CueaaaaceeeiiiAA", "accented letters as ASCII: %r" % text(4, 0, 16, False))
    check(text(6, 0, 6, True) == "mvwtqn", "corners, tees and lines drawn: %r" % rows[6][:6])
    check(text(5, 19, 22, True) == "xuu", "vertical line and tees drawn: %r" % rows[5][19:22])
    bright = rows[9][9]
    check(bright["fg"] == 4 and bright["bold"], "bright blue is bold blue: %s" % bright)
    check(bg_matches(rows[10][4], 4), "red background: %s" % rows[10][4])
    got = send_and_read(t, log, lambda: tmux("send-keys", "-t", t, "F10"))
    check(len(got) == 1 and int(got[0][3], 16) == 0xDB, "F10 on screen's key sequences")
    tmux("send-keys", "-t", t, "Q")


def refusal_run(work):
    """No controlling terminal, or a terminal type nobody knows: one line and code 1."""
    r = subprocess.run([PROBE, os.path.join(work, "keys3.log")], env=dict(ENV, TERM="xterm"),
                       stdin=subprocess.DEVNULL, capture_output=True, text=True,
                       start_new_session=True, timeout=20)
    check(r.returncode == 1 and r.stderr.count("\n") == 1 and "terminal" in r.stderr,
          "without a terminal: one line and code 1 (%d, %r)" % (r.returncode, r.stderr))
    cmd = ("TERM=velk-no-such-terminal '{p}' {w}/keys4.log 2> {w}/err4; echo rc=$? > {w}/rc4; "
           "sleep 600").format(w=work, p=PROBE)
    tmux("new-session", "-d", "-s", "unknown", "-x", "80", "-y", "25", cmd)
    rc = wait_for(lambda: read(os.path.join(work, "rc4")))
    err = read(os.path.join(work, "err4")) or ""
    check(rc and rc.strip() == "rc=1" and err.count("\n") == 1 and "velk-no-such-terminal" in err,
          "unknown terminal type: one line and code 1 (%r, %r)" % (rc, err))
    # A type holding an escape sequence (here: set the window title) is
    # reported in visible form, so that it cannot act on the terminal.
    cmd = ("TERM=\"$(printf 'x\\033]2;owned\\007')\" '{p}' {w}/keys5.log 2> {w}/err5; "
           "echo rc=$? > {w}/rc5; sleep 600").format(w=work, p=PROBE)
    tmux("new-session", "-d", "-s", "escaped", "-x", "80", "-y", "25", cmd)
    rc = wait_for(lambda: read(os.path.join(work, "rc5")))
    err = read(os.path.join(work, "err5")) or ""
    check(rc and rc.strip() == "rc=1" and "\x1b" not in err and "\a" not in err
          and "'x\\x1b]2;owned\\x07'" in err,
          "unknown terminal type with control bytes shown escaped (%r, %r)" % (rc, err))


def main():
    if not PROBE or not os.access(PROBE, os.X_OK):
        print("usage: test_terminal.py path/to/term_probe")
        return 2
    if not shutil.which("tmux"):
        print("tmux is missing")
        return 2
    work = tempfile.mkdtemp(prefix="velk-term-")
    # The server ends on a signal and past the time limit too.
    tmux_pane.at_end(lambda: tmux("kill-server"))
    try:
        colour_run(work)
        mono_signal_run(work)
        crash_signal_run(work)
        plain_run(work)
        paste_run(work)
        job_control_run(work)
        refusal_run(work)
    finally:
        tmux("kill-server")
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("terminal checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
