#!/bin/sh
# Checks that the Debian packages the build needs are installed. As root it
# installs the missing ones with apt-get; otherwise it names them and fails.
# Usage: scripts/deps.sh run|test|package
set -e
need="cmake ninja-build g++ pkg-config libncurses-dev"
if [ "$1" = test ]; then
  need="$need libgtest-dev tmux python3 faketime"
fi
# The install and package check: the .deb, lintian, hardening-check (in
# devscripts), the man page's renderers and the tmux runs.
if [ "$1" = package ]; then
  need="$need dpkg-dev binutils lintian devscripts mandoc groff-base man-db gzip tmux python3"
fi
missing=""
for p in $need; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $p"
  fi
done
# Tools that some tests use when they are there (the trash test and
# trash-cli): installed as root, else those tests are skipped.
if [ "$1" = test ] && [ "$(id -u)" = 0 ] &&
   ! dpkg-query -W -f='${Status}' trash-cli 2>/dev/null | grep -q "ok installed"; then
  missing="$missing trash-cli"
fi
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
else
  echo "Missing Debian packages:$missing"
  echo "Install them with: sudo apt-get install$missing"
  exit 1
fi
