#include "run/standard_streams.h"

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/file_thread.h"
#include "run/file_streams.h"
#include "run/run_control.h"
#include "text/line_pipeline.h"

int convertStandardStreams(RunSettings settings) {
  FileHandle input{0, "standard input"};
  FileHandle output{1, "standard output"};
  // `linesweep - <F >>F` would read its own lines back without end.
  if (regularFileSize(input) >= 0 && regularFileSize(output) >= 0 && sameFile(input, output))
    throw FileError{"File already open", "writing", output.name, ""};

  PipelineState state;
  LineReader reader(fileSource(input));
  LineWriter writer(fileSink(output));
  convertLines(reader, writer, settings, state, ProgressHook{});
  writer.close();
  return 0;
}
