#include "text/line_pipeline.h"

#include <string>

#include "platform/file_error.h"
#include "text/byte_scan.h"
#include "text/progress_text.h"
#include "text/text_ops.h"

namespace {

[[noreturn]] void throwTooLong(const LineReader& reader) {
  throw FileError{"Illegal function call", "reading", reader.name(), ""};
}

// Each byte 138 becomes CR LF and the rest of the line is kept; the result goes into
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

}  // namespace

void convertLines(LineReader& reader, LineWriter& writer, const RunSettings& settings,
                  PipelineState& state, ProgressHook progress) {
  const ByteTable table = expandTable(state.HighBitTable);
  const bool highBitOnly = clearsHighBitOnly(table);
  const size_t offset = static_cast<size_t>(settings.OffsetAmount < 0 ? 0 : settings.OffsetAmount);
  std::string work;  // for lines that grow; reserved once, on first use
  ProgressText count(state.LineCount);
  // Read once: the settings do not change during a run.
  const bool stripControls = settings.StripControls;
  const bool limitBlankLines = settings.LimitBlankLines;
  const bool clearHighBit = settings.ClearHighBit;
  const bool unjustifyLines = settings.Unjustify;
  const bool insert = settings.InsertOffset && offset > 0;
  const bool remove = settings.RemoveOffset;

  while (!reader.atEnd()) {
    ++state.LineCount;
    LineSpan line = reader.takeLine();
    char* data = line.data;
    size_t length = line.size;

    if (line.held138) {
      if (work.capacity() < MaxLineLength + 16) work.reserve(MaxLineLength + 16);
      mendByte138(reader, data, length, work);
    }

    length = stripControls ? lengthWithoutTrailingBlanks(data, length)
                           : lengthWithoutTrailingSpaces(data, length);

    bool dropped = false;
    if (limitBlankLines) {
      BlankHistory& history = state.History;
      if (length == 0 && history.olderEmpty && history.newerEmpty) {
        dropped = true;
        ++state.DroppedCount;
      } else {
        history.olderEmpty = history.newerEmpty;
        history.newerEmpty = length == 0;
      }
    }

    if (!dropped) {
      if (clearHighBit) {
        if (highBitOnly)
          clearHighBitInPlace(data, length);
        else
          translateInPlace(data, length, table);
      }
      if (unjustifyLines) length = unjustifyInPlace(data, length);
      size_t lead = 0;  // spaces the offset puts in front
      if (insert && length > 0) {
        if (length + offset > MaxLineLength) throwTooLong(reader);
        lead = offset;
      }
      if (remove && lead + length >= offset) {
        // Spaces just put in front go first, then bytes of the line itself.
        size_t fromLead = offset < lead ? offset : lead;
        lead -= fromLead;
        data += offset - fromLead;
        length -= offset - fromLead;
      }
      if (lead > 0) {
        if (work.capacity() < MaxLineLength + 16) work.reserve(MaxLineLength + 16);
        insertOffset(data, length, lead, work);
      }
      writer.writeLine(std::string_view(data, length));
    }

    count.increment();
    if (progress.show != nullptr) progress.show(progress.context, count.view());
  }
}
