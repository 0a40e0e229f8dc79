/*
 * Builds the help and version texts as strings and leaves the printing to the caller. The help is
 * one fixed literal, so a change to a switch, the naming rule or an exit status has to be repeated
 * in it by hand. The version line is put together at each call from ProgramVersion and the kernel
 * level active then.
 */
#include "run/usage.h"

#include "run/version.h"
#include "text/simd_level.h"

std::string helpText() {
  // The adjacent literals join into one string, so each line carries its own newline, and a
  // backslash the user should see is written twice. Exit statuses 1 and 2 are ExitFileFailed and
  // ExitNameMissed of run control; a run that has both a failed file and a missed name returns 1.
  return "Usage: linesweep 'NAME.TXT/E/H/J/L/In/Rn'   convert one file or a pattern\n"
         "       linesweep NAME... [/SWITCHES]...      convert several names, in order\n"
         "       linesweep - [/SWITCHES] <IN >OUT      convert standard input, as a filter\n"
         "       linesweep                             start the interactive dialogue\n"
         "\n"
         "Copies each text file that NAME finds to NAME.TX@ in the current directory,\n"
         "stripping the blanks from every line end. A pattern is a DOS name (\\ between\n"
         "directories, * and ? in the name and extension) and finds 8.3 names only;\n"
         "quote it, or the shell expands it and each name it gives is converted. A name\n"
         "given in full may be longer (meeting-notes.txt gives meeting-notes.tx@).\n"
         "One argument is one word: 'NAME.TXT /E' drops the name and starts the dialogue.\n"
         "Several arguments are words: the switches of each apply to the whole run.\n"
         "\n"
         "  /E  strip control codes from line ends    /H  clear the high bit (WordStar)\n"
         "  /J  remove justification's double spaces  /L  cut runs of blank lines to two\n"
         "  /In insert n spaces (0-9) before each non-empty line\n"
         "  /Rn remove the first n characters of each line that long, whatever they are\n"
         "  /U  Unix lines: LF alone ends a line too, and lines are written with LF\n"
         "  /C  write bytes 128-255 as UTF-8 of their code page 437 characters\n"
         "With /H, WordStar's soft returns (141, and 138) end lines, and bit 7 is cleared\n"
         "before the line ends are stripped.\n"
         "\n"
         "An existing output is replaced only after Y (or Enter at a terminal). Without\n"
         "a terminal the answers are read from standard input and the summary is printed\n"
         "at the end; after the end of input every question keeps the existing file.\n"
         "\n"
         "Exit status: 0 when every name found a file, 2 when one matched nothing or was\n"
         "refused (one line each on standard error without a terminal), 1 on a file\n"
         "error (message on standard error), 128 + the signal number on a signal.\n"
         "  -h, --help, /?   this text        -V, --version   the version\n"
         "Manual: man linesweep\n";
}

std::string versionText() {
  // ProgramVersion is a string_view, which + does not join to a literal, so a std::string is made
  // of it first.
  return "linesweep " + std::string(ProgramVersion) + " (byte kernels: " +
         std::string(simdLevelName(activeSimdLevel())) + ")\n";
}
