/*
 * Runs the ordinary conversion on an open input with a writer that discards its output, then
 * copies the counts, sizes and notes into the report line.
 */
#include "run/report_conversion.h"

#include "run/file_notes.h"
#include "run/file_streams.h"
#include "text/line_pipeline.h"

void convertForReport(FileHandle input, FileReading& reading, const std::string& outputName,
                      PipelineState& state, ReportLine& line) {
  LineReader reader(fileSource(input));
  startReader(reader, reading);
  reader.surveyLineEnds();
  LineWriter writer(discardingSink(outputName));
  // Cleared per file, so that the subtraction below covers this one alone: 10 lines counted and 3
  // dropped give 7.
  state.LineCount = state.DroppedCount = 0;
  const InputCounts counts =
      convertLines(reader, writer, reading.reading.settings, state, ProgressHook{});
  writer.close();
  line.lineEnds = lineEndsName(lineEndsOf(counts.lineEnds));
  line.lines = state.LineCount - state.DroppedCount;
  line.inputBytes = reader.bytesRead();  // what was read, from a pipe too
  line.outputBytes = writer.size();
  line.notes = fileNoteTexts(reading, counts);
}
