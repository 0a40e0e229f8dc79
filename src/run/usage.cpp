#include "run/usage.h"

#include "run/version.h"
#include "text/simd_level.h"

std::string helpText() {
  return "Usage: linesweep 'NAME.TXT/E/H/J/L'   convert one file or a pattern\n"
         "       linesweep                      start the interactive dialogue\n"
         "\n"
         "Copies each text file that matches NAME.TXT (a DOS name: \\ between directories,\n"
         "* and ? in the name and extension) to NAME.TX@ in the current directory,\n"
         "stripping the blanks from every line end. Quote wildcards for the shell.\n"
         "\n"
         "  /E  strip control codes from line ends    /H  clear the high bit (WordStar)\n"
         "  /J  remove justification's double spaces  /L  cut runs of blank lines to two\n"
         "\n"
         "An existing output is replaced only after Y (or Enter). Without a terminal the\n"
         "answers are read from standard input and the summary is printed at the end;\n"
         "after the end of input every question keeps the existing file.\n"
         "\n"
         "Exit status: 0 after the summary, 1 on a file error (message on standard\n"
         "error), 128 + the signal number when stopped by a signal.\n"
         "Manual: man linesweep\n";
}

std::string versionText() {
  return "linesweep " + std::string(ProgramVersion) + " (byte kernels: " +
         std::string(simdLevelName(activeSimdLevel())) + ")\n";
}
