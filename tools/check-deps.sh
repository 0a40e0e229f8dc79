#!/usr/bin/env bash
# Says which Debian package is missing instead of letting the build fail obscurely.
#   tools/check-deps.sh            the build and test packages
#   tools/check-deps.sh --build    only what building the program needs (make run)
#   tools/check-deps.sh --fuzz     also what the fuzz targets need
#   tools/check-deps.sh --install  installs what is missing (as root, with apt-get)
fuzz=0 install=0 tests=1
for arg in "$@"; do
  case "$arg" in
    --build) tests=0 ;;
    --fuzz) fuzz=1 ;;
    --install) install=1 ;;
  esac
done
missing=()
need() { # command-or-file, package
  case "$1" in
    /*) compgen -G "$1" >/dev/null || missing+=("$2") ;;
    *) command -v "$1" >/dev/null 2>&1 || missing+=("$2") ;;
  esac
}
need cmake cmake
need g++ g++
need make make
need /usr/include/ncursesw/curses.h libncurses-dev
if [ "$tests" -eq 1 ]; then
  need /usr/include/gtest/gtest.h libgtest-dev
  need tmux tmux
  need groff groff
  need man man-db
  need dpkg-shlibdeps dpkg-dev
  need lintian lintian
  # The fault cases: strace holds the program back and takes system calls away; the
  # replaced outputs' ACLs and attributes are set and read with acl and attr.
  need strace strace
  need setfacl acl
  need getfattr attr
fi
if [ "$fuzz" -eq 1 ]; then
  need clang++ clang
  need '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' libclang-rt-dev
fi
if [ ${#missing[@]} -gt 0 ] && [ "$install" -eq 1 ] && [ "$(id -u)" -eq 0 ] &&
   command -v apt-get >/dev/null; then
  echo "linesweep build: installing ${missing[*]}" >&2
  apt-get update -qq >/dev/null 2>&1 || true
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null && exit 0
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "linesweep build: missing Debian packages: ${missing[*]}" >&2
  echo "install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
