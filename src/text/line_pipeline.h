#pragma once
// The line format of the input and output files and the per-line conversion loop.
// Files stream through large blocks; lines hold at most 32,767 bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_io.h"
#include "text/run_settings.h"

constexpr size_t MaxLineLength = 32767;

// Told the progress text (" " and the decimal line count) after every line, written
// or dropped. The run control draws it on the per-file screen.
struct ProgressHook {
  void* context = nullptr;
  void (*show)(void* context, std::string_view progressText) = nullptr;
};

struct LineReader;  // defined by the engine
struct LineWriter;

void convertLines(LineReader& reader, LineWriter& writer, const RunSettings& settings,
                  PipelineState& state, ProgressHook progress);
