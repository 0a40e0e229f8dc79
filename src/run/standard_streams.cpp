#include "run/standard_streams.h"

#include "platform/closed_pipe.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/file_thread.h"
#include "run/run_control.h"
#include "text/line_pipeline.h"

int convertStandardStreams(RunSettings settings) {
  FileHandle input{0, "standard input"};
  FileHandle output{1, "standard output"};
  // `linesweep - <F >>F` would read its own lines back without end.
  if (regularFileSize(input) >= 0 && regularFileSize(output) >= 0 && sameFile(input, output))
    throw FileError{"File already open", "writing", output.name, ""};

  const PipeWatch outputPipe(output.fd);
  try {
    PipelineState state;
    LineReader reader(input);
    LineWriter writer(output);
    convertLines(reader, writer, settings, state, ProgressHook{});
    writer.close();
  } catch (const FileError&) {
    // Whoever read the output has had enough (`linesweep - <F | head -1`): the filter
    // ends as any filter killed by SIGPIPE ends, without a word.
    if (outputPipe.readerGone()) throw closedPipeStop();
    throw;
  }
  return 0;
}
