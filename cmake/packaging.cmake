# Install rules beyond the executable, and the Debian package built by `cpack -G DEB`.
# Included from the root CMakeLists.txt after the program's targets.

include(GNUInstallDirs)

# The manual page and the changelog go in gzipped, as Debian wants them: at the
# greatest compression and without a time stamp (-n), so the same sources give the
# same bytes. They are made at install time, so that building only the program
# (make run) still installs everything.
set(LINESWEEP_GZIPPED ${PROJECT_BINARY_DIR}/gzipped)
foreach(pair "man/linesweep.1=linesweep.1.gz" "cmake/changelog=changelog.gz")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  install(CODE "
    file(MAKE_DIRECTORY \"${LINESWEEP_GZIPPED}\")
    execute_process(COMMAND gzip -9 -n -c \"${PROJECT_SOURCE_DIR}/${source}\"
                    OUTPUT_FILE \"${LINESWEEP_GZIPPED}/${target}\"
                    RESULT_VARIABLE gzip_result)
    if(NOT gzip_result EQUAL 0)
      message(FATAL_ERROR \"gzip ${source} failed: \${gzip_result}\")
    endif()")
endforeach()
install(FILES ${LINESWEEP_GZIPPED}/linesweep.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${LINESWEEP_GZIPPED}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The bash completion, where bash-completion loads it from on first use of the command
# (its pkg-config completionsdir is this folder under /usr), found there for any prefix.
install(FILES ${PROJECT_SOURCE_DIR}/completion/linesweep
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The copyright file in Debian's machine-readable form, around the text of LICENSE
# (MIT, which Debian calls Expat): every line indented, empty lines as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE LINESWEEP_LICENSE)
string(REGEX REPLACE "\n$" "" LINESWEEP_LICENSE "${LINESWEEP_LICENSE}")
string(REGEX REPLACE "\n\n" "\n.\n" LINESWEEP_LICENSE "${LINESWEEP_LICENSE}")
string(REGEX REPLACE "\n" "\n " LINESWEEP_LICENSE "${LINESWEEP_LICENSE}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: linesweep

Files: *
Copyright: 2026 LINE-SWEEP developers
License: Expat
 ${LINESWEEP_LICENSE}
")
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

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
# the ones a build on Debian links (C library, wide ncurses, terminfo; the C++ runtime
# and the unwinder too unless they are linked in).
find_program(LINESWEEP_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LINESWEEP_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  if(LINESWEEP_STATIC_RUNTIME)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libncursesw6, libtinfo6")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
  endif()
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")

include(CPack)
