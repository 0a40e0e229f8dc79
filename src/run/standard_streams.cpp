/*
 * Runs the conversion as a filter from descriptor 0 to descriptor 1, handing texts and exit code
 * back to the caller. The input's kind is settled first, since the refusal, the report and the
 * conversion all depend on it. A refused kind returns before any conversion starts.
 */
#include "run/standard_streams.h"

#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/file_thread.h"
#include "run/dry_run_report.h"
#include "run/file_notes.h"
#include "run/file_streams.h"
#include "run/kind_sample.h"
#include "run/report_conversion.h"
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
  // Set before the refusal test, so a refused input still counts: one file, one refused.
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
  PipelineState state;
  if (options.dryRun) {
    // Fills the line's byte counts, so the totals can be taken only after it.
    convertForReport(input, reading, "-", state, line);
    totals.inputBytes = line.inputBytes;
    totals.outputBytes = line.outputBytes;
    end.report = {reportLine(line), reportTotals(totals)};
    return end;
  }
  LineReader reader(fileSource(input));
  // Hands over what the kind check already read: a pipe cannot be rewound.
  startReader(reader, reading);
  LineWriter writer(fileSink(output));
  const InputCounts counts =
      convertLines(reader, writer, reading.reading.settings, state, ProgressHook{});
  // A full disk may be told only at close; an unclosed writer would drop its sink without
  // throwing.
  writer.close();
  for (const std::string& note : fileNoteTexts(reading, counts))
    end.told.push_back(fileNote(input.name, note));
  return end;
}
