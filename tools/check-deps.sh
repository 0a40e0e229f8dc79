#!/usr/bin/env bash
# Says which Debian package is missing instead of letting the build fail obscurely.
missing=()
need() { # command-or-file, package
  case "$1" in
    /*) [ -e "$1" ] || missing+=("$2") ;;
    *) command -v "$1" >/dev/null 2>&1 || missing+=("$2") ;;
  esac
}
need cmake cmake
need g++ g++
need make make
need /usr/include/ncursesw/curses.h libncurses-dev
need /usr/include/gtest/gtest.h libgtest-dev
need tmux tmux
if [ ${#missing[@]} -gt 0 ]; then
  echo "linesweep build: missing Debian packages: ${missing[*]}" >&2
  echo "install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
