"""The DOS attribute services against Samba's own encoding of user.DOSATTRIB.

Samba's encoder (Debian's python3-samba) packs a value of every version it
writes onto files in a directory that keeps user extended attributes; the
probe program reads them through the DOS layer. Then the probe changes each
file's attribute, and Samba must unpack the changed value with the new
attribute and every other field as it was.

Usage: /usr/bin/python3 samba_dosattrib.py path/to/attr_probe
Ends with 0 when every check holds, 1 when one fails, 77 (skipped) when
Samba's encoder cannot be had or no directory keeps user attributes.
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
READONLY, HIDDEN, SYSTEM, ARCHIVE = 0x01, 0x02, 0x04, 0x20
failures = []


def check(cond, what, detail=""):
    if not cond:
        failures.append(what)
        print("FAIL: %s %s" % (what, detail))


def samba_encoder():
    """samba.ndr and samba.dcerpc.xattr, installed first when this runs as
    root (as CI does); None with the reason when they cannot be had."""
    try:
        from samba import ndr
        from samba.dcerpc import xattr
        return ndr, xattr
    except ImportError as e:
        reason = str(e)
    if os.geteuid() != 0:
        return None, "python3-samba is not installed and this is not root (%s)" % reason
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    for cmd in (["apt-get", "update"], ["apt-get", "install", "-y", "python3-samba"]):
        r = subprocess.run(cmd, env=env, capture_output=True, text=True)
        if r.returncode != 0:
            return None, "%s failed: %s" % (" ".join(cmd), r.stderr.strip()[-300:])
    try:
        from samba import ndr
        from samba.dcerpc import xattr
        return ndr, xattr
    except ImportError as e:
        return None, "python3-samba installed but not importable: %s" % e


def xattr_dir():
    """A fresh directory whose file system keeps user extended attributes."""
    bases = [tempfile.gettempdir(), "/var/tmp", os.getcwd()]
    for base in bases:
        try:
            d = tempfile.mkdtemp(prefix="velk-samba-", dir=base)
        except OSError:
            continue
        probe = os.path.join(d, "probe")
        open(probe, "w").close()
        try:
            os.setxattr(probe, "user.velk.probe", b"1")
            os.remove(probe)
            return d
        except OSError:
            shutil.rmtree(d, ignore_errors=True)
    return None


# The info record of each version, its other fields given values that show
# whether they survive a change of the attribute.
INFO = {1: "DosInfo1", 2: "DosInfo2Old", 3: "DosInfo3", 4: "DosInfo4", 5: "DosInfo5"}
FIELD_VALUES = {"ea_size": 0x1234, "size": 0x0102030405, "alloc_size": 0x0A0B0C0D0E,
                "create_time": 0x01D9ABCDEF012345, "change_time": 0x01D9ABCDEF054321,
                "write_time": 0x01D9ABCDEF067890, "itime": 0x01D9ABCDEF0ABCDE,
                "flags": 0x5A, "name": "orig", "valid_flags": None}


def fields_of(info):
    return [f for f in dir(info) if not f.startswith("_") and f != "attrib"]


def pack(ndr, xattr, version, attrib):
    info = getattr(xattr, INFO[version])()
    for f in fields_of(info):
        value = FIELD_VALUES[f]
        if f == "valid_flags":
            # Every field of the record is valid, the attribute among them.
            value = 0xFF
        setattr(info, f, value)
    info.attrib = attrib
    d = xattr.DOSATTRIB()
    d.attrib_hex = "0x%x" % attrib if version < 4 else ""
    d.version = version
    d.info = info
    return ndr.ndr_pack(d)


def probe(exe, directory, *args):
    r = subprocess.run([exe, directory] + list(args), capture_output=True, text=True)
    return r.returncode, r.stdout


def writable(path):
    return bool(os.stat(path).st_mode & 0o200)


def read_only(exe, work, ndr, xattr):
    """Read-only set in Samba's value (as a client of a share sets it), the
    file's own permission still writable: DOS sees the file read-only and
    refuses to erase it; clearing the archive bit (a backup) keeps
    read-only, and setting or clearing read-only changes value and
    permission together."""
    names = []
    for version in range(1, 6):
        name = "ro%d.dat" % version
        path = os.path.join(work, name)
        with open(path, "w") as f:
            f.write("keep")
        os.chmod(path, 0o644)
        os.setxattr(path, "user.DOSATTRIB", pack(ndr, xattr, version, READONLY | ARCHIVE))
        names.append(name)
    code, out = probe(exe, work, "get", *names)
    for line in out.splitlines():
        name, attr = line.split()[:2]
        check(attr == "21", "%s reads as read-only and archive" % name, line)
    for name in names:
        code, out = probe(exe, work, "del", name)
        check(code == 1 and "error 5" in out, "%s is not erased" % name, out)
        check(os.path.exists(os.path.join(work, name)), "%s is still there" % name)
    names = [n for n in names if os.path.exists(os.path.join(work, n))]
    steps = ((READONLY, True), (ARCHIVE, False), (READONLY | HIDDEN, True))
    for new, ro in steps:
        code, out = probe(exe, work, "set", "%x" % new, *names)
        check(code == 0, "the probe sets %02x on the read-only files" % new, out)
        for name in names:
            path = os.path.join(work, name)
            value = os.getxattr(path, "user.DOSATTRIB")
            try:
                after = ndr.ndr_unpack(xattr.DOSATTRIB, value)
            except Exception as e:  # Samba's own refusal of the value
                check(False, "%s after %02x unpacks in Samba" % (name, new), repr(e))
                continue
            check(after.info.attrib & 0x37 == new,
                  "%s has attribute %02x in Samba's reading" % (name, new),
                  "got %#x" % after.info.attrib)
            check(writable(path) != ro, "%s: the permission follows read-only %s" % (name, ro),
                  oct(os.stat(path).st_mode))
        code, out = probe(exe, work, "get", *names)
        for line in out.splitlines():
            name, attr = line.split()[:2]
            check(attr == "%02x" % new, "%s reads back as %02x" % (name, new), line)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    exe = os.path.abspath(sys.argv[1])
    (ndr, xattr) = samba_encoder()
    if ndr is None:
        print("SKIP: Samba's encoder cannot be had: %s" % xattr)
        return SKIP
    work = xattr_dir()
    if work is None:
        print("SKIP: no directory here keeps user extended attributes")
        return SKIP
    try:
        # name -> (stored value, the DOS attribute it stands for)
        files = {}
        for version in range(1, 6):
            for attrib in (HIDDEN | ARCHIVE, SYSTEM, HIDDEN | SYSTEM | ARCHIVE, 0x80):
                name = "v%d_%02x.dat" % (version, attrib)
                files[name] = (pack(ndr, xattr, version, attrib), attrib & 0x27)
        # The hex text alone, as early Samba versions write it, with and
        # without its NUL.
        files["hexonly.dat"] = (b"0x22", HIDDEN | ARCHIVE)
        files["hexnul.dat"] = (b"0x6\0", HIDDEN | SYSTEM)
        for name, (value, _) in files.items():
            path = os.path.join(work, name)
            with open(path, "w") as f:
                f.write("x")
            os.setxattr(path, "user.DOSATTRIB", value)

        # Every value Samba writes is read right.
        code, out = probe(exe, work, "get", *sorted(files))
        check(code == 0, "the probe reads every file", out)
        got = dict(line.split() for line in out.splitlines() if len(line.split()) == 2)
        for name, (_, attr) in sorted(files.items()):
            check(got.get(name) == "%02x" % attr, "%s reads as %02x" % (name, attr),
                  "got %r" % got.get(name))

        # A changed value is read by Samba with the new attribute and every
        # other field intact.
        for new in (SYSTEM, HIDDEN | ARCHIVE):
            names = sorted(n for n in files if n.startswith("v"))
            code, out = probe(exe, work, "set", "%x" % new, *names)
            check(code == 0, "the probe sets %02x on every file" % new, out)
            for name in names:
                version = int(name[1])
                before = ndr.ndr_unpack(xattr.DOSATTRIB, files[name][0])
                value = os.getxattr(os.path.join(work, name), "user.DOSATTRIB")
                try:
                    after = ndr.ndr_unpack(xattr.DOSATTRIB, value)
                except Exception as e:  # Samba's own refusal of the value
                    check(False, "%s after %02x unpacks in Samba" % (name, new), repr(e))
                    continue
                check(after.version == version, "%s keeps version %d" % (name, version),
                      "now %r" % after.version)
                check(after.info.attrib & 0x37 == new,
                      "%s has attribute %02x in Samba's reading" % (name, new),
                      "got %#x" % after.info.attrib)
                check(after.info.attrib & ~0xB7 == before.info.attrib & ~0xB7,
                      "%s keeps the attribute bits the layer does not own" % name)
                if version < 4:
                    check(after.attrib_hex == "0x%x" % after.info.attrib,
                          "%s: the hex text says the new attribute" % name,
                          "%r" % after.attrib_hex)
                for f in fields_of(before.info):
                    check(getattr(after.info, f) == getattr(before.info, f),
                          "%s keeps %s" % (name, f),
                          "%r -> %r" % (getattr(before.info, f), getattr(after.info, f)))
            code, out = probe(exe, work, "get", *names)
            for line in out.splitlines():
                name, attr = line.split()[:2]
                check(attr == "%02x" % new, "%s reads back as %02x" % (name, new), line)
        read_only(exe, work, ndr, xattr)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("ok" if not failures else "%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
