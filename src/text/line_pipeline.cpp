#include "text/line_pipeline.h"

#include <string>

#include "text/byte_scan.h"
#include "text/line_bulk.h"
#include "text/line_loop.h"
#include "text/text_ops.h"
#include "text/unjustify.h"

namespace {

[[noreturn]] void throwTooLong(const LineReader& reader) { throwLineGrownTooLong(reader.name()); }

// With the high bit cleared (WordStar text), each byte 138 becomes CR LF and the rest
// of the line is kept; the result goes into
// work, which was reserved for the longest line.
void mendByte138(const LineReader& reader, char*& data, size_t& length, std::string& work) {
  size_t marks = 0;
  for (size_t i = 0; i < length; ++i) marks += static_cast<unsigned char>(data[i]) == 138;
  if (length + marks > MaxLineLength) throwTooLong(reader);
  work.resize(length + marks);
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(data[i]) == 138) {
      work[out++] = '\r';
      work[out++] = '\n';
    } else {
      work[out++] = data[i];
    }
  }
  data = work.data();
  length = out;
}

// Puts amount spaces in front of the line, in work.
void insertOffset(char*& data, size_t& length, size_t amount, std::string& work) {
  if (data == work.data()) {
    work.resize(length);
    work.insert(0, amount, ' ');
  } else {
    work.assign(amount, ' ');
    work.append(data, length);
  }
  data = work.data();
  length = work.size();
}

// One line the careful way: read through the reader's rules, then every step.
void convertOneLine(LineReader& reader, LineWriter& writer, const LoopSettings& settings,
                    PipelineState& state, std::string& work) {
  ++state.LineCount;
  LineSpan line = reader.takeLine();
  char* data = line.data;
  size_t length = line.size;

  if (line.held138 && settings.clearHighBit) {
    if (work.capacity() < MaxLineLength + 16) work.reserve(MaxLineLength + 16);
    mendByte138(reader, data, length, work);
  }

  length = settings.stripControls ? lengthWithoutTrailingBlanks(data, length)
                                  : lengthWithoutTrailingSpaces(data, length);

  if (settings.limitBlankLines && !passesBlankLimiter(state, length)) return;

  if (settings.clearHighBit) clearHighBitInPlace(data, length);
  if (settings.unjustify) length = unjustifyInPlace(data, length);
  size_t lead = 0;  // spaces the offset puts in front
  if (settings.insert && length > 0) {
    if (length + settings.offset > MaxLineLength) throwTooLong(reader);
    lead = settings.offset;
  }
  if (settings.remove && lead + length >= settings.offset) {
    // Spaces just put in front go first, then bytes of the line itself.
    size_t fromLead = settings.offset < lead ? settings.offset : lead;
    lead -= fromLead;
    data += settings.offset - fromLead;
    length -= settings.offset - fromLead;
  }
  if (lead > 0) {
    if (work.capacity() < MaxLineLength + 16) work.reserve(MaxLineLength + 16);
    insertOffset(data, length, lead, work);
  }
  writer.writeLine(std::string_view(data, length));
}

}  // namespace

void convertLines(LineReader& reader, LineWriter& writer, const RunSettings& settings,
                  PipelineState& state, ProgressHook progress) {
  const LoopSettings loop = loopSettingsFor(settings);
  // The bulk path builds a line with its offset in one piece; an offset beyond the
  // settings' range goes the careful way only.
  const bool bulk = loop.offset <= 16;
  LoopProgress count(progress, state.LineCount);
  std::string work;  // for lines that grow; reserved once, on first use

  while (!reader.atEnd()) {
    if (bulk) {
      size_t taken = convertBulk(reader.unreadBytes(), writer, loop, state, count);
      if (taken > 0) {
        reader.skipBytes(taken);
        continue;
      }
    }
    convertOneLine(reader, writer, loop, state, work);
    count.afterLines(state.LineCount, 1);
  }
  count.finish(state.LineCount);
}
