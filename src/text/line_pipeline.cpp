#include "text/line_pipeline.h"

#include <cerrno>
#include <memory>
#include <new>

#include "platform/file_error.h"
#include "text/line_bulk.h"
#include "text/line_loop.h"
#include "text/line_steps.h"

namespace {

InputCounts convertEveryLine(LineReader& reader, LineWriter& writer, const RunSettings& settings,
                             PipelineState& state, ProgressHook progress) {
  const LoopSettings loop = loopSettingsFor(settings);
  reader.useRules(ReadRules{settings.ClearHighBit, settings.unixLines});
  // A line end may gain an LF, and UTF-8 takes up to three bytes a byte.
  const int64_t input = reader.sizeAtOpen();
  writer.expectBytes(input < 0 ? -1 : input * (loop.utf8 ? 3 : 2));
  LoopProgress count(progress, state.LineCount);
  std::unique_ptr<char[]> spare;  // for a writer with a tiny block; made on first use
  LineSteps steps{loop, state, writer, reader.name(), spare};

  while (!reader.atEnd()) {
    size_t taken = convertBulk(reader.unreadBytes(), steps, count);
    if (taken > 0) {
      reader.skipBytes(taken);
      continue;
    }
    // The careful way: the reader's rules make the line, the same steps convert it.
    ++state.LineCount;  // first, should the line be too long
    const LineSpan line = reader.takeLine();
    convertCarefulLine(steps, line.data, line.size);
    count.afterLines(state.LineCount);
  }
  count.finish(state.LineCount);
  InputCounts counts;
  counts.lfAsData = reader.lfAsData();
  counts.afterEndMark = reader.bytesAfterEndMark();
  counts.lineEnds = reader.lineEndCounts();
  return counts;
}

}  // namespace

InputCounts convertLines(LineReader& reader, LineWriter& writer, const RunSettings& settings,
                         PipelineState& state, ProgressHook progress) {
  try {
    return convertEveryLine(reader, writer, settings, state, progress);
  } catch (const std::bad_alloc&) {
    // A block the writer grows, a line held whole: the failure names its file.
    throw fileErrorFromErrno(ENOMEM, "converting", reader.name());
  }
}
