#include "text/line_pipeline.h"

#include <memory>
#include <new>

#include "errors/file_error.h"
#include "text/bulk_limits.h"
#include "text/line_bulk.h"
#include "text/line_steps.h"
#include "text/loop_progress.h"
#include "text/loop_settings.h"
#include "text/wordstar_steps.h"

namespace {

InputCounts convertEveryLine(LineReader& reader, LineWriter& writer, const RunSettings& settings,
                             PipelineState& state, ProgressHook progress) {
  const LoopSettings loop = loopSettingsFor(settings);
  reader.useRules(ReadRules{loop.clearHighBit, settings.unixLines, loop.wordStar});
  // A line end may gain an LF, and UTF-8 takes up to three bytes a byte.
  const int64_t input = reader.sizeAtOpen();
  const bool utf8 = loop.utf8 || (loop.wordStar && settings.utf8Output);
  writer.expectBytes(input, input < 0 ? -1 : input * (utf8 ? 3 : 2));
  LoopProgress count(progress, state.LineCount);
  std::unique_ptr<char[]> spare;  // for a writer with a tiny block; made on first use
  Paragraph paragraph;
  std::unique_ptr<char[]> scratch;
  if (loop.wordStar) scratch.reset(new char[MaxLineLength + 2 * BlockSlack]);
  LineSteps steps{loop, state, writer, reader.name(), spare, paragraph, scratch.get()};
  // The WordStar reading clears bit 7 itself, sparing the extended characters, whose
  // bytes 128-255 are then written as UTF-8 with /C; the bulk path meets none.
  LoopSettings text = loop;
  text.keepBits = 0xFF;
  text.utf8 = settings.utf8Output;
  LineSteps textSteps{text, state, writer, reader.name(), spare, paragraph, scratch.get()};
  const bool wordStarReading = loop.wordStar || loop.paragraphs;

  while (!reader.atEnd()) {
    size_t taken = convertBulk(reader.unreadBytes(), steps, count);
    if (taken > 0) {
      reader.skipBytes(taken);
      continue;
    }
    // The careful way: the reader's rules make the line, the same steps convert it.
    if (!wordStarReading) {
      ++state.LineCount;  // first, should the line be too long
      const LineSpan line = reader.takeLine();
      convertCarefulLine(steps, line.data, line.size);
    } else {
      const int64_t counted = state.LineCount;
      LineSpan line;
      try {
        line = reader.takeLine();
      } catch (const FileError&) {
        if (!paragraph.open) ++state.LineCount;  // the line too long counts, as above
        throw;
      }
      convertCarefulWordStarLine(steps, textSteps, line.data, line.size, line.softReturn);
      // (A dot command or a joined line counts none.)
      if (state.LineCount != counted) count.afterLines(state.LineCount);
      continue;
    }
    count.afterLines(state.LineCount);
  }
  if (loop.paragraphs) finishParagraph(steps);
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
    throw outOfMemoryError("converting", reader.name());
  }
}
