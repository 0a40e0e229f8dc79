# Install rules beyond the executable, and the Debian package built by `cpack -G DEB`.
# Included from the root CMakeLists.txt after the program's targets.

include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/man/linesweep.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME linesweep)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "LINE-SWEEP developers")
set(CPACK_PACKAGE_CONTACT "LINE-SWEEP developers <linesweep@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "copy old-style text files to cleaned copies")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "LINE-SWEEP developers <linesweep@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary line first and indents these lines as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "linesweep copies text files in the old PC format (CR LF lines, a Ctrl-Z at
the end) to cleaned copies, NAME.TXT to NAME.TX@ in the current directory,
stripping the blanks from every line end. Optionally it inserts or removes
a page offset, cuts runs of blank lines, clears the high bit of WordStar
text, removes justification's double spaces and strips control codes.
It runs from a one-word command line or an 80x25 full-screen dialogue, and
never overwrites a file without asking.")

# dpkg-shlibdeps reads the libraries the binary really links; without it, name
# the ones a build on Debian links (C and C++ runtime, unwinder, wide ncurses,
# terminfo).
find_program(LINESWEEP_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LINESWEEP_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")

include(CPack)
