#!/bin/sh
# Checks the install and the Debian package from a build directory (made by
# scripts/test.sh, or made here when missing):
#   - cmake --install into scratch DESTDIRs, with the /usr prefix and another
#     one, and the files each must hold;
#   - velk '?' from the install writes its usage screen;
#   - the man page renders without a warning (groff -ww, man -l);
#   - cpack builds the .deb, whose control fields are checked;
#   - lintian finds no error in it;
#   - as root: dpkg -i, velk started from the PATH, the interpreter's VER,
#     then the package removed again.
# As root, missing Debian packages are installed with apt-get first.
# Usage: scripts/package_check.sh [build-directory]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

fail() {
  echo "package check: $*" >&2
  exit 1
}

need="dpkg-dev lintian groff-base man-db gzip"
missing=""
for p in $need; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
  else
    fail "missing Debian packages:$missing (sudo apt-get install$missing)"
  fi
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"

# The interpreter is checked once the build has it.
interpreter=no
if ninja -C "$build" -t targets all 2>/dev/null | grep -q '^velk_command:'; then
  interpreter=yes
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velk-pkg.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Install into a scratch DESTDIR under a prefix; the files a user needs must
# be there.
check_install() {
  prefix=$1
  dest="$scratch/dest$(echo "$prefix" | tr / _)"
  DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >/dev/null
  top="$dest$prefix"
  [ -x "$top/bin/velk" ] || fail "$prefix: bin/velk missing"
  for f in share/man/man1/velk.1.gz share/doc/velk/VELK.DOC share/doc/velk/copyright \
           share/doc/velk/changelog.gz share/doc/velk/examples/VELK.MAC; do
    [ -s "$top/$f" ] || fail "$prefix: $f missing"
  done
  if [ $interpreter = yes ]; then
    [ -x "$top/libexec/velk/command.com" ] || fail "$prefix: libexec/velk/command.com missing"
  fi
  # Nothing may land outside the prefix.
  outside=$(cd "$dest" && find . -type f | grep -v "^\.$prefix/" || true)
  [ -z "$outside" ] || fail "$prefix: files outside the prefix: $outside"
  # The usage screen needs no terminal; velk '?' ends with exit code 1.
  code=0
  "$top/bin/velk" '?' </dev/null >"$scratch/usage.txt" 2>&1 || code=$?
  [ $code = 1 ] || fail "$prefix: velk '?' gave exit code $code"
  grep -q "usage: velk" "$scratch/usage.txt" || fail "$prefix: velk '?' wrote no usage screen"
  echo "installed under $prefix: ok"
}
check_install /usr
check_install /opt/velk

# The man page: no warning from groff, and man renders it.
page="$root/docs/velk.1"
warnings=$(groff -ww -z -man "$page" 2>&1 || true)
[ -z "$warnings" ] || fail "groff warns about velk.1: $warnings"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "man warns about velk.1: $warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "man -l renders no page"
echo "man page: ok"

# The package.
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/velk_1.4_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "cpack made no velk_1.4 .deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velk ] || fail "package name is $(field Package)"
[ "$(field Version)" = 1.4 ] || fail "package version is $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer field"
field Depends | grep -q libc6 || fail "Depends lacks the libraries dpkg-shlibdeps finds: $(field Depends)"
[ "$(field Description | wc -l)" -gt 2 ] || fail "no extended description"
dpkg-deb -c "$deb" | grep '\./usr/bin/velk$' >/dev/null || fail "the .deb holds no usr/bin/velk"
echo "package $(basename "$deb"): ok"

# lintian: errors fail the check, warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
echo "lintian: ok"

if [ "$(id -u)" = 0 ]; then
  dpkg -i "$deb" >/dev/null
  installed=$(command -v velk || true)
  [ "$installed" = /usr/bin/velk ] || fail "velk from the PATH is '$installed'"
  code=0
  velk '?' </dev/null >"$scratch/usage.txt" 2>&1 || code=$?
  [ $code = 1 ] && grep -q "usage: velk" "$scratch/usage.txt" || fail "installed velk '?' failed"
  man -w velk >/dev/null 2>&1 || fail "man finds no velk page"
  if [ $interpreter = yes ]; then
    out=$(/usr/libexec/velk/command.com /c VER </dev/null 2>&1) || fail "installed interpreter: VER failed"
    echo "$out" | grep -q "3\.30" || fail "installed interpreter: VER says '$out'"
  fi
  dpkg -r velk >/dev/null
  [ ! -e /usr/bin/velk ] || fail "velk still there after dpkg -r"
  echo "dpkg -i, run, dpkg -r: ok"
else
  echo "not root: dpkg -i skipped"
fi
