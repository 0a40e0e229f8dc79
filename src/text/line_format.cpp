/*
 * Builds the errors for lines over the length limit and throws them as FileError, so control never
 * returns to the caller.
 */
#include "text/line_format.h"

#include "errors/file_error.h"

void throwLineTooLong(const std::string& fileName, bool unixLines) {
  // Here a lone LF already ends lines, so advising /U would not help.
  if (unixLines)
    throw FileError{"Illegal function call", "reading", fileName,
                    "a line is longer than 32,767 bytes"};
  throw FileError{"Illegal function call", "reading", fileName,
                  "a line is longer than 32,767 bytes; only CR ends a line, so the file's "
                  "lines may end in LF alone; /U reads them as lines"};
}

void throwLineGrownTooLong(const std::string& fileName) {
  throw FileError{"Illegal function call", "reading", fileName,
                  "a converted line would be longer than 32,767 bytes"};
}
