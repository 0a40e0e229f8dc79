#include "run/standard_streams.h"

#include "platform/closed_pipe.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/file_thread.h"
#include "run/dry_run_report.h"
#include "run/file_notes.h"
#include "run/kind_sample.h"
#include "run/file_streams.h"
#include "run/run_control.h"
#include "text/line_pipeline.h"

FilterEnd convertStandardStreams(RunSettings settings, const RunOptions& options) {
  FileHandle input{0, "standard input"};
  FileHandle output{1, "standard output"};
  // `linesweep - <F >>F` would read its own lines back without end.
  if (!options.dryRun && regularFileSize(input) >= 0 && regularFileSize(output) >= 0 &&
      sameFile(input, output))
    throw FileError{"File already open", "writing", output.name, ""};

  FilterEnd end;
  FileReading reading = readingOfFile(input, settings, options);
  ReportLine line;
  line.input = line.output = "-";
  ReportTotals totals;
  totals.files = 1;
  line.kind = fileKindName(reading.kind);
  if (reading.reading.refused) {
    const std::string refused = refusedKindText(line.kind);
    end.exitCode = ExitNameMissed;
    if (options.dryRun) {
      line.refused = refused;
      totals.refused = 1;
      end.report = {reportLine(line), reportTotals(totals)};
    } else {
      end.told.push_back(fileNote(input.name, refused));
    }
    return end;
  }
  const PipeWatch outputPipe(output.fd);
  try {
    PipelineState state;
    LineReader reader(fileSource(input));
    startReader(reader, reading);
    if (options.dryRun) reader.surveyLineEnds();
    LineWriter writer(options.dryRun ? discardingSink("-") : fileSink(output));
    const InputCounts counts =
        convertLines(reader, writer, reading.reading.settings, state, ProgressHook{});
    writer.close();
    const std::vector<std::string> notes = fileNoteTexts(reading, counts);
    if (options.dryRun) {
      line.lineEnds = lineEndsName(lineEndsOf(counts.lineEnds));
      line.lines = state.LineCount - state.DroppedCount;
      line.inputBytes = reader.bytesRead();  // standard input may be a pipe
      line.outputBytes = writer.size();
      line.notes = notes;
      totals.inputBytes = line.inputBytes;
      totals.outputBytes = line.outputBytes;
      end.report = {reportLine(line), reportTotals(totals)};
      return end;
    }
    for (const std::string& note : notes) end.told.push_back(fileNote(input.name, note));
  } catch (const FileError&) {
    // Whoever read the output has had enough (`linesweep - <F | head -1`): the filter
    // ends as any filter killed by SIGPIPE ends, without a word.
    if (outputPipe.readerGone()) throw closedPipeStop();
    throw;
  }
  return end;
}
