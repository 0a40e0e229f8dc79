#!/usr/bin/env bash
# Checks that linesweep installs like a Unix tool: `cmake --install` puts the
# stripped program, its gzipped manual page, the copyright and the changelog in
# place, the manual page renders without a single groff warning, and `cpack -G DEB`
# gives a package with the right files, fields and dependencies on which lintian
# finds no error and no warning. With --dpkg (as root) the package is also installed, run,
# looked up by man and removed again.
#
#   tools/check-install.sh [--build-dir DIR] [--no-build] [--dpkg] [--keep]
#
# --build-dir DIR  use this configured build tree (default: build/install-check,
#                  configured and built here)
# --no-build       do not build; DIR must already hold the built program
# --dpkg           also install the package with dpkg -i and remove it (root only;
#                  refuses when a linesweep package is installed already)
# --keep           keep the scratch directory and say where it is
#
# Every check prints one line; the exit status is 1 when any check failed.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build=""
do_build=1
do_dpkg=0
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=${2:?--build-dir needs a directory}; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --dpkg) do_dpkg=1; shift ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,16s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "check-install: unknown argument: $1" >&2; exit 2 ;;
  esac
done

failures=0
pass() { echo "ok:   $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# check DESCRIPTION COMMAND...: runs the command quietly, passes when it succeeds.
check() { local what=$1; shift; if "$@" >/dev/null 2>&1; then pass "$what"; else fail "$what"; fi; }
die() { echo "check-install: $*" >&2; exit 1; }

for tool in cmake cpack groff man dpkg-deb readelf gzip lintian; do
  command -v "$tool" >/dev/null 2>&1 ||
    die "needs $tool (Debian: apt-get install cmake groff man-db dpkg-dev binutils lintian)"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/linesweep-install.XXXXXX") || die "no scratch directory"
installed_by_us=0
cleanup() {
  if [ "$installed_by_us" = 1 ]; then dpkg -r linesweep >/dev/null 2>&1; fi
  if [ "$keep" = 1 ]; then echo "scratch directory kept: $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# --- build -------------------------------------------------------------------
if [ -z "$build" ]; then
  build=$root/build/install-check
  if [ "$do_build" = 1 ] && [ ! -f "$build/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DLINESWEEP_TESTS=OFF >"$scratch/configure.log" 2>&1 ||
      { cat "$scratch/configure.log"; die "configuring $build failed"; }
  fi
fi
[ -f "$build/CMakeCache.txt" ] || die "$build is not a configured build tree"
[ -f "$build/CPackConfig.cmake" ] ||
  die "$build has no CPackConfig.cmake: include cmake/packaging.cmake from the root CMakeLists.txt"
if [ "$do_build" = 1 ]; then
  cmake --build "$build" --target linesweep >"$scratch/build.log" 2>&1 ||
    { tail -n 40 "$scratch/build.log"; die "building linesweep failed"; }
fi

# The version the program reports must be the one the manual page and the
# package carry.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $build/CMakeCache.txt"

# --- cmake --install ---------------------------------------------------------
prefix=$scratch/prefix
if cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  pass "cmake --install --prefix into a scratch directory"
else
  cat "$scratch/install.log"; fail "cmake --install"
fi
program=$prefix/bin/linesweep
gzipped_page=$prefix/share/man/man1/linesweep.1.gz
page=$scratch/linesweep.1
check "bin/linesweep is installed and executable" test -x "$program"
if readelf -S "$program" 2>/dev/null | grep -q '\.debug_info\|\.symtab'; then
  fail "cmake --install left debug information or symbols in bin/linesweep"
else
  pass "cmake --install installs a stripped bin/linesweep ($(wc -c <"$program") bytes)"
fi
check "share/man/man1/linesweep.1.gz is installed" test -f "$gzipped_page"
gzip -dc "$gzipped_page" >"$page" 2>/dev/null || rm -f "$page"
check "the installed manual page is the one in man/, gzipped" cmp "$page" "$root/man/linesweep.1"
check "the manual page is gzipped without a time stamp" \
  test "$(od -An -tu1 -j4 -N4 "$gzipped_page" | tr -s ' ')" = " 0 0 0 0"
doc=$prefix/share/doc/linesweep
check "share/doc/linesweep/copyright is in Debian's machine-readable form" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
check "the copyright holds the licence of LICENSE" grep -qx ' Permission is hereby granted, free of charge, to any person obtaining a copy' "$doc/copyright"
changelog_version=$(gzip -dc "$doc/changelog.gz" 2>/dev/null | sed -n '1s/^linesweep (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] && pass "the changelog's latest entry is $version" ||
  fail "the changelog's latest entry is '$changelog_version', the project is $version"

# The terminal console's module, in the program's private library folder
# (lib/<triplet>/linesweep where the system has a triplet).
module_rel=$(cd "$prefix" 2>/dev/null && find lib -name linesweep-terminal.so 2>/dev/null | head -n 1)
module=$prefix/$module_rel
if [[ "$module_rel" =~ ^lib/([a-z0-9_]+-[a-z0-9_]+-[a-z0-9_]+/)?linesweep/linesweep-terminal\.so$ ]]; then
  pass "the terminal module is installed in the private folder $(dirname "$module_rel")"
else
  fail "no terminal module in lib/<triplet>/linesweep or lib/linesweep (found '$module_rel')"
fi
if [ -n "$module_rel" ]; then
  if readelf -S "$module" 2>/dev/null | grep -q '\.debug_info\|\.symtab'; then
    fail "cmake --install left debug information or symbols in the terminal module"
  else
    pass "the terminal module is stripped ($(wc -c <"$module") bytes)"
  fi
  check "the terminal module is mode rw-r--r--" test "$(stat -c %a "$module")" = 644
  if readelf -d "$module" "$program" 2>/dev/null | grep -q 'RPATH\|RUNPATH'; then
    fail "the program or its module carries an RPATH or RUNPATH"
  else
    pass "neither the program nor its module carries an RPATH or RUNPATH"
  fi
  exported=$(nm -D --defined-only "$module" 2>/dev/null | awk '{ print $NF }')
  [ "$exported" = linesweepTerminalModule ] && pass "the module exports its one entry alone" ||
    fail "the module exports '$(tr '\n' ' ' <<<"$exported")'"
fi
if readelf -d "$program" 2>/dev/null | grep -q 'NEEDED.*\(ncurses\|tinfo\)'; then
  fail "the program itself links curses: a run without a terminal would load it"
else
  pass "the program itself does not link curses"
fi

# The hardening the program is built with: position-independent, its relocated data
# read-only once it has started (every symbol bound at start), no executable stack.
if [ -x "$program" ]; then
  headers=$(readelf -lW -d "$program" 2>/dev/null)
  grep -q 'FLAGS_1.*PIE' <<<"$headers" && pass "the program is position-independent" ||
    fail "the program is not position-independent"
  if grep -q GNU_RELRO <<<"$headers" && grep -q 'FLAGS.*BIND_NOW' <<<"$headers"; then
    pass "the program's relocated data is read-only once started (RELRO, bound at start)"
  else
    fail "the program lacks RELRO or binding at start"
  fi
  grep -q 'GNU_STACK.* RW  ' <<<"$headers" && pass "the program's stack is not executable" ||
    fail "the program's stack is executable or unmarked"
fi

expected_files="bin/linesweep
$module_rel
share/bash-completion/completions/linesweep
share/doc/linesweep/README.md
share/doc/linesweep/changelog.gz
share/doc/linesweep/copyright
share/man/man1/linesweep.1.gz"
actual_files=$(cd "$prefix" 2>/dev/null && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual_files" = "$expected_files" ]; then
  pass "nothing else is installed"
else
  fail "installed files differ from the expected set:"
  diff <(echo "$expected_files") <(echo "$actual_files") | sed 's/^/      /'
fi

if [ -x "$program" ]; then
  out=$("$program" --version </dev/null 2>"$scratch/stderr"); rc=$?
  if [ $rc -eq 0 ] && [ "${out%% (byte kernels: *)}" = "linesweep $version" ] && [ ! -s "$scratch/stderr" ]; then
    pass "linesweep --version prints 'linesweep $version'"
  else
    fail "linesweep --version gave status $rc and '$out' (expected 'linesweep $version')"
  fi
  help=$("$program" --help </dev/null 2>/dev/null); rc=$?
  if [ $rc -eq 0 ] && [ -n "$help" ]; then pass "linesweep --help exits 0"; else fail "linesweep --help gave status $rc"; fi
  # Every switch the usage text offers is explained in the manual page.
  # (/In and /Rn take a digit, set in italics there.)
  # A switch's entry may name its long option beside it (.BR /E ", " \-\-strip\-controls).
  for sw in $(printf '%s\n' "$help" | grep -o '/[A-Z]n\?\b' | sort -u); do
    case "$sw" in
      *n) check "the manual page explains $sw" grep -qE "^\.BI ${sw%n} n( |\$)" "$root/man/linesweep.1" ;;
      *) check "the manual page explains $sw" grep -qE "^\.BR? $sw( |\$)" "$root/man/linesweep.1" ;;
    esac
  done
  # And every long option the usage text offers, as the page spells it (\- for -).
  for opt in $(printf '%s\n' "$help" | grep -oE -- '--[a-z0-9]+(-[a-z0-9]+)*=?' | sort -u); do
    check "the manual page explains $opt" grep -qF -- "$(sed 's/-/\\-/g' <<<"$opt")" "$root/man/linesweep.1"
  done
fi

# A real conversion with the installed program, headless: trailing blanks and
# control codes go, CR LF ends each line, nothing after Ctrl-Z is copied, and an
# existing output is kept when standard input gives no answer.
smoke_run() { # program directory
  local prog=$1 dir=$2 rc
  mkdir -p "$dir" || return 1
  printf 'one  \r\ntwo\t\f \r\nthree\r\n\032junk\r\n' >"$dir/REPORT.TXT"
  (cd "$dir" && "$prog" 'REPORT.TXT/E' </dev/null >summary.txt 2>stderr.txt); rc=$?
  [ $rc -eq 0 ] || { echo "      exit status $rc: $(cat "$dir/stderr.txt")"; return 1; }
  printf 'one\r\ntwo\r\nthree\r\n' | cmp -s - "$dir/REPORT.TX@" || { echo "      wrong output bytes"; return 1; }
  printf 'kept\r\n' >"$dir/REPORT.TX@"
  (cd "$dir" && "$prog" 'REPORT.TXT/E' </dev/null >summary.txt 2>stderr.txt) || return 1
  printf 'kept\r\n' | cmp -s - "$dir/REPORT.TX@" || { echo "      existing output overwritten unasked"; return 1; }
}
if [ -x "$program" ]; then
  if smoke_run "$program" "$scratch/run"; then
    pass "the installed program converts a file headless and keeps an existing output"
  else
    fail "the installed program does not convert REPORT.TXT as expected"
  fi
fi

# The installed program at a terminal (a pseudo-terminal that script(1) gives it) finds
# its module in the installed place and draws: its closing summary names the file.
terminal_run() { # program directory
  local prog=$1 dir=$2
  mkdir -p "$dir" || return 1
  printf 'one  \r\n' >"$dir/REPORT.TXT"
  (cd "$dir" && TERM=xterm-256color LC_ALL=C.UTF-8 \
    script -qec "stty cols 80 rows 25; '$prog' REPORT.TXT" /dev/null </dev/null >screen.txt 2>&1) ||
    { echo "      exit status $?: $(tr -d '\033' <"$dir/screen.txt" | tail -c 300)"; return 1; }
  printf 'one\r\n' | cmp -s - "$dir/REPORT.TX@" || { echo "      wrong output bytes"; return 1; }
  # Drawn on the terminal, not told headless: curses took the alternate screen.
  grep -qF $'\e[?1049h' "$dir/screen.txt" || { echo "      nothing drawn on the terminal"; return 1; }
}
if [ -x "$program" ] && command -v script >/dev/null 2>&1; then
  if terminal_run "$program" "$scratch/terminal"; then
    pass "the installed program converts a file at a terminal, through its module"
  else
    fail "the installed program does not run at a terminal"
  fi
elif [ -x "$program" ]; then
  fail "needs script (util-linux) to run the installed program at a terminal"
fi

# --- the manual page ---------------------------------------------------------
if [ -f "$page" ]; then
  if groff -ww -man -Tutf8 "$page" >/dev/null 2>"$scratch/groff.err" && [ ! -s "$scratch/groff.err" ]; then
    pass "groff -ww -man -Tutf8 gives no warning"
  else
    fail "groff -ww -man -Tutf8 warns:"; sed 's/^/      /' "$scratch/groff.err"
  fi
  LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat \
    man -l --warnings "$page" >"$scratch/page.txt" 2>"$scratch/man.err"; rc=$?
  if [ $rc -eq 0 ] && [ ! -s "$scratch/man.err" ]; then
    pass "man -l renders the page without a warning"
  else
    fail "man -l gave status $rc:"; sed 's/^/      /' "$scratch/man.err"
  fi
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "INTERACTIVE DIALOGUE" "OUTPUT NAMING" \
                 QUOTING "HEADLESS USE" "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
    check "the rendered page has the section $section" grep -qx "$section" "$scratch/page.txt"
  done
  # Removing an offset takes whatever stands there, not only spaces: the page says so.
  if tr -s ' \n' '  ' <"$scratch/page.txt" | grep -q 'whatever they are'; then
    pass "the page says an offset is removed whatever the characters are"
  else
    fail "the page does not say that an offset is removed whatever the characters are"
  fi
  width=$(LC_ALL=C.UTF-8 wc -L <"$scratch/page.txt")
  if [ "$width" -le 80 ]; then pass "the page fits 80 columns ($width)"; else fail "the page is $width columns wide at MANWIDTH=80"; fi
  check "the page's footer carries version $version" grep -q "^linesweep $version " "$scratch/page.txt"
  found=$(MANPATH=$prefix/share/man man -w linesweep 2>/dev/null)
  if [ "$found" = "$gzipped_page" ]; then pass "man -w finds the page under the prefix"; else fail "man -w under the prefix gave '$found'"; fi
fi

# --- the Debian package ------------------------------------------------------
packages=$scratch/packages
if cpack -G DEB --config "$build/CPackConfig.cmake" -B "$packages" >"$scratch/cpack.log" 2>&1; then
  pass "cpack -G DEB"
else
  sed 's/^/      /' "$scratch/cpack.log"; fail "cpack -G DEB"
fi
debs=("$packages"/linesweep_*.deb)
deb=""
if [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; then
  deb=${debs[0]}
  pass "one package: $(basename "$deb")"
else
  fail "expected one linesweep_*.deb in $packages"
fi

if [ -n "$deb" ]; then
  field() { dpkg-deb -f "$deb" "$1" 2>/dev/null; }
  check "the package is well-formed (dpkg-deb -I)" dpkg-deb -I "$deb"
  [ "$(field Package)" = linesweep ] && pass "Package: linesweep" || fail "Package is '$(field Package)'"
  [ "$(field Version)" = "$version" ] && pass "Version: $version" || fail "Version is '$(field Version)'"
  [ "$(field Section)" = utils ] && pass "Section: utils" || fail "Section is '$(field Section)'"
  [ "$(field Architecture)" = "$(dpkg --print-architecture 2>/dev/null || echo amd64)" ] &&
    pass "Architecture: $(field Architecture)" || fail "Architecture is '$(field Architecture)'"
  maintainer=$(field Maintainer)
  [[ "$maintainer" == *"<"*"@"*">" ]] && pass "Maintainer: $maintainer" || fail "Maintainer is '$maintainer'"
  [ -n "$(field Description)" ] && pass "the package has a description" || fail "no Description"

  # Each library the program links must come from a package the Depends names.
  depends=$(field Depends)
  # Bare package names, one a line: versions dropped, alternatives split.
  depend_names=$(sed 's/([^)]*)//g; s/|/,/g; s/ //g' <<<"$depends" | tr ',' '\n')
  deps_ok=1
  while read -r soname; do
    case "$soname" in
      libc.so.*|libm.so.*) need=libc6 ;;
      libstdc++.so.*) need=libstdc++6 ;;
      libgcc_s.so.*) need=libgcc-s1 ;;
      libncursesw.so.6) need=libncursesw6 ;;
      libtinfo.so.6) need=libtinfo6 ;;
      *) need="" ;;
    esac
    if [ -n "$need" ] && ! grep -qxF "$need" <<<"$depend_names"; then
      fail "the program links $soname but Depends ('$depends') names no $need"; deps_ok=0
    fi
  done < <(readelf -d "$program" "$module" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ $deps_ok = 1 ] && pass "Depends covers every linked library: $depends"

  listing=$(dpkg-deb -c "$deb" 2>/dev/null)
  for path in ./usr/bin/linesweep ./usr/$module_rel ./usr/share/man/man1/linesweep.1.gz \
              ./usr/share/bash-completion/completions/linesweep \
              ./usr/share/doc/linesweep/copyright ./usr/share/doc/linesweep/changelog.gz; do
    check "the package holds $path" grep -q " $path\$" <<<"$listing"
  done
  if awk '$2 != "root/root" { bad = 1 } END { exit bad }' <<<"$listing"; then
    pass "every file in the package belongs to root/root"
  else
    fail "files in the package not owned by root/root"
  fi
  check "/usr/bin/linesweep is mode rwxr-xr-x" grep -q '^-rwxr-xr-x .* ./usr/bin/linesweep$' <<<"$listing"
  check "the terminal module is mode rw-r--r--" grep -q "^-rw-r--r-- .* ./usr/$module_rel\$" <<<"$listing"
  check "the bash completion is mode rw-r--r--" \
    grep -q '^-rw-r--r-- .* ./usr/share/bash-completion/completions/linesweep$' <<<"$listing"

  unpacked=$scratch/unpacked
  if dpkg-deb -x "$deb" "$unpacked" 2>/dev/null; then
    if readelf -S "$unpacked/usr/bin/linesweep" | grep -q '\.debug_info'; then
      fail "the packaged program still carries debug information"
    else
      pass "the packaged program is stripped"
    fi
    out=$("$unpacked/usr/bin/linesweep" --version </dev/null 2>/dev/null)
    [ "${out%% (byte kernels: *)}" = "linesweep $version" ] && pass "the packaged program runs" || fail "the packaged program gave '$out'"
    if command -v script >/dev/null 2>&1 && terminal_run "$unpacked/usr/bin/linesweep" "$scratch/terminal-deb"; then
      pass "the packaged program converts a file at a terminal, through its packaged module"
    else
      fail "the packaged program does not run at a terminal"
    fi
  else
    fail "dpkg-deb -x"
  fi

  # lintian as Debian's own checker sees the package: no error, no warning.
  lintian "$deb" >"$scratch/lintian.out" 2>"$scratch/lintian.err"
  if grep -q '^[EW]: ' "$scratch/lintian.out"; then
    fail "lintian reports errors or warnings:"; grep '^[EW]: ' "$scratch/lintian.out" | sed 's/^/      /'
  elif grep -v 'running with root privileges' "$scratch/lintian.err" | grep -q .; then
    fail "lintian failed:"; sed 's/^/      /' "$scratch/lintian.err"
  else
    pass "lintian reports no error and no warning"
  fi
fi

# --- installing the package for real ------------------------------------------
if [ "$do_dpkg" = 1 ] && [ -n "$deb" ]; then
  if [ "$(id -u)" != 0 ]; then
    fail "--dpkg needs root"
  elif dpkg-query -W -f='${Status}' linesweep 2>/dev/null | grep -q ' installed$'; then
    fail "a linesweep package is installed already; not replacing it"
  elif dpkg -i "$deb" >"$scratch/dpkg.log" 2>&1; then
    installed_by_us=1
    pass "dpkg -i $(basename "$deb")"
    check "linesweep is /usr/bin/linesweep" test "$(command -v linesweep)" = /usr/bin/linesweep
    out=$(linesweep --version </dev/null 2>/dev/null)
    [ "${out%% (byte kernels: *)}" = "linesweep $version" ] && pass "linesweep --version after dpkg -i" || fail "linesweep --version gave '$out'"
    found=$(man -w linesweep 2>/dev/null)
    if [ "$found" = /usr/share/man/man1/linesweep.1.gz ]; then
      pass "man -w linesweep finds $found"
    elif grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
      echo "note: dpkg on this machine excludes /usr/share/man (path-exclude), so man -w cannot find the page"
    else
      fail "man -w linesweep gave '$found'"
    fi
    if smoke_run /usr/bin/linesweep "$scratch/run-dpkg"; then
      pass "the installed package converts a file headless"
    else
      fail "the installed package does not convert REPORT.TXT as expected"
    fi
    if dpkg -r linesweep >>"$scratch/dpkg.log" 2>&1; then
      installed_by_us=0
      pass "dpkg -r linesweep"
      check "/usr/bin/linesweep is gone after dpkg -r" test ! -e /usr/bin/linesweep
      check "the manual page is gone after dpkg -r" test ! -e /usr/share/man/man1/linesweep.1.gz
    else
      sed 's/^/      /' "$scratch/dpkg.log"; fail "dpkg -r linesweep"
    fi
  else
    sed 's/^/      /' "$scratch/dpkg.log"; fail "dpkg -i"
  fi
fi

if [ $failures -gt 0 ]; then
  echo "check-install: failed (see the FAIL lines above)"
  exit 1
fi
echo "check-install: all checks passed"
