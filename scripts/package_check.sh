#!/bin/sh
# Checks the install and the Debian package from a build directory (made by
# scripts/test.sh, or made here when missing):
#   - cmake --install into scratch DESTDIRs, with the /usr prefix and
#     another one stripped, and the files each must hold (the copyright
#     file as docs/copyright has it, the lintian overrides);
#   - hardening-check passes on every installed program (velk, the
#     interpreter and its filters), and the stripped ones hold no .comment
#     section;
#   - a new user's first starts of the installed velk with the installed
#     example macro file (tests/e2e/test_first_start.py, in tmux);
#   - velk '?' from the install writes its usage screen, the installed
#     interpreter runs VER, and the installed velk, with COMSPEC unset,
#     runs a command through that interpreter and names it in COMSPEC
#     (scripts/installed_velk_check.py, in tmux);
#   - the man page renders without a warning (groff -ww, man -l, and
#     mandoc -T lint says nothing);
#   - cpack builds the .deb, whose control fields are checked;
#   - lintian -I --pedantic reports no tag in it but the overridden ones;
#   - as root: dpkg -i, hardening-check on the installed programs, velk '?'
#     from the PATH, the interpreter's VER, a command run by velk from the
#     PATH through it, the first starts, then the package removed again.
# As root, missing Debian packages are installed with apt-get first
# (scripts/deps.sh package).
# Usage: scripts/package_check.sh [build-directory]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

fail() {
  echo "package check: $*" >&2
  exit 1
}

"$root/scripts/deps.sh" package || fail "the Debian packages the check needs are missing"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velk-pkg.XXXXXX")
# A package this check installed is removed again, also when a step fails.
package_in=no
trap 'rm -rf "$scratch"; [ $package_in = no ] || dpkg -r velk >/dev/null' EXIT
mkdir "$scratch/drive"

# hardening-check also wants control-flow protection, which the linker marks
# only when every object linked in carries it; where the system's own start
# files do not (Debian 12 on amd64, for one), no program can have it, so it
# is asked for only where a program built with -fcf-protection gets it.
cf_check=--nocfprotection
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
printf 'int main() { return 0; }\n' >"$scratch/cf.cpp"
if "${cxx:-c++}" -O2 -fcf-protection "$scratch/cf.cpp" -o "$scratch/cf" 2>/dev/null &&
   readelf -n "$scratch/cf" | grep -q 'x86 feature: IBT, SHSTK'; then
  cf_check=
fi

# Every program of an install under its top ($1): velk, the interpreter
# and the filters beside it.
programs() {
  echo "$1/bin/velk" "$1/libexec/velk/command.com" "$1/libexec/velk/find.exe" \
    "$1/libexec/velk/more.com" "$1/libexec/velk/sort.exe"
}

# hardening-check on the programs under the top of an install ($1).
check_hardening() {
  for f in $(programs "$1"); do
    out=$(hardening-check $cf_check "$f" 2>&1) || fail "hardening-check on $f: $out"
  done
}

# The first starts a new user makes, with the example macro file installed
# under the top of an install ($1).
check_first_start() {
  python3 "$root/tests/e2e/test_first_start.py" "$1/bin/velk" \
    "$1/share/doc/velk/examples/VELK.MAC" >"$scratch/first.txt" 2>&1 ||
    fail "$1: the first starts of the installed velk: $(cat "$scratch/first.txt")"
}

# The interpreter at $1 runs VER over a scratch drive C:, with exit code 0
# and the DOS version velk reports.
check_ver() {
  out=$(env -u COMSPEC VELK_DRIVES="C=$scratch/drive" "$1" /c VER </dev/null 2>&1) ||
    fail "$1 /c VER failed: $out"
  echo "$out" | grep -q "Version 3\.30" || fail "$1 /c VER says '$out'"
}

# Install into a scratch DESTDIR under a prefix ($2 "strip" for a stripped
# install); the files a user needs must be there.
check_install() {
  prefix=$1
  dest="$scratch/dest$(echo "$prefix" | tr / _)"
  strip=
  [ "${2:-}" = strip ] && strip=--strip
  DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" $strip >/dev/null
  top="$dest$prefix"
  [ -x "$top/bin/velk" ] || fail "$prefix: bin/velk missing"
  for f in share/man/man1/velk.1.gz share/doc/velk/VELK.DOC share/doc/velk/copyright \
           share/doc/velk/changelog.gz share/doc/velk/examples/VELK.MAC \
           share/lintian/overrides/velk; do
    [ -s "$top/$f" ] || fail "$prefix: $f missing"
  done
  cmp -s "$top/share/doc/velk/copyright" "$root/docs/copyright" ||
    fail "$prefix: the installed copyright file is not docs/copyright"
  check_hardening "$top"
  if [ -n "$strip" ]; then
    for f in $(programs "$top"); do
      ! readelf -S -W "$f" | grep -q ' \.comment ' || fail "$prefix: $f keeps its .comment section"
    done
  fi
  [ -x "$top/libexec/velk/command.com" ] || fail "$prefix: libexec/velk/command.com missing"
  for f in find.exe more.com sort.exe; do
    [ -x "$top/libexec/velk/$f" ] || fail "$prefix: libexec/velk/$f missing"
  done
  [ ! -e "$top/bin/command.com" ] || fail "$prefix: command.com installed into bin/"
  # Nothing may land outside the prefix.
  outside=$(cd "$dest" && find . -type f | grep -v "^\.$prefix/" || true)
  [ -z "$outside" ] || fail "$prefix: files outside the prefix: $outside"
  # The usage screen needs no terminal; velk '?' ends with exit code 1.
  code=0
  "$top/bin/velk" '?' </dev/null >"$scratch/usage.txt" 2>&1 || code=$?
  [ $code = 1 ] || fail "$prefix: velk '?' gave exit code $code"
  grep -q "usage: velk" "$scratch/usage.txt" || fail "$prefix: velk '?' wrote no usage screen"
  check_ver "$top/libexec/velk/command.com"
  python3 "$root/scripts/installed_velk_check.py" "$top/bin/velk" "$dest" ||
    fail "$prefix: the installed velk runs no command through its interpreter"
  check_first_start "$top"
  echo "installed under $prefix${strip:+ (stripped)}: ok"
}
check_install /usr
check_install /opt/velk strip

# The man page: no warning from groff, and man renders it.
page="$root/docs/velk.1"
warnings=$(groff -ww -z -man "$page" 2>&1 || true)
[ -z "$warnings" ] || fail "groff warns about velk.1: $warnings"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "man warns about velk.1: $warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "man -l renders no page"
warnings=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint fails on velk.1: $warnings"
[ -z "$warnings" ] || fail "mandoc warns about velk.1: $warnings"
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
dpkg-deb -c "$deb" | grep '\./usr/libexec/velk/command\.com$' >/dev/null ||
  fail "the .deb holds no usr/libexec/velk/command.com"
echo "package $(basename "$deb"): ok"

# lintian, pedantic: any tag fails the check but those the package's
# overrides name (docs/velk.lintian-overrides), and an override that no
# longer matches is a tag of its own.
tags=$(lintian -I --pedantic --fail-on error,warning,info,pedantic --tag-display-limit 0 "$deb") ||
  fail "lintian reports: $tags"
[ -z "$tags" ] || fail "lintian reports: $tags"
echo "lintian: ok"

if [ "$(id -u)" = 0 ]; then
  dpkg -i "$deb" >/dev/null
  package_in=yes
  installed=$(command -v velk || true)
  [ "$installed" = /usr/bin/velk ] || fail "velk from the PATH is '$installed'"
  code=0
  velk '?' </dev/null >"$scratch/usage.txt" 2>&1 || code=$?
  [ $code = 1 ] && grep -q "usage: velk" "$scratch/usage.txt" || fail "installed velk '?' failed"
  man -w velk >/dev/null 2>&1 || fail "man finds no velk page"
  check_ver /usr/libexec/velk/command.com
  check_hardening /usr
  python3 "$root/scripts/installed_velk_check.py" "$installed" / ||
    fail "velk from the PATH runs no command through /usr/libexec/velk/command.com"
  check_first_start /usr
  dpkg -r velk >/dev/null
  package_in=no
  [ ! -e /usr/bin/velk ] || fail "velk still there after dpkg -r"
  [ ! -e /usr/libexec/velk/command.com ] || fail "command.com still there after dpkg -r"
  echo "dpkg -i, run, dpkg -r: ok"
else
  echo "not root: dpkg -i skipped"
fi
