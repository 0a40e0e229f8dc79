#pragma once
// Bytes through the engine's reader, writer and conversion loop, in memory: the
// helpers the engine's tests share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/file_error.h"
#include "memory_streams.h"
#include "text/line_pipeline.h"

// Settings from a short switch text: E strip controls, H high-bit, J un-justify, L limit blank
// lines, U Unix lines, C UTF-8, W WordStar, P paragraphs, I<n> / R<n> insert / remove offset n.
inline RunSettings settingsFrom(const std::string& switches, PipelineState& /*state*/) {
  RunSettings settings;
  for (size_t i = 0; i < switches.size(); ++i) {
    switch (switches[i]) {
      case 'E': settings.StripControls = true; break;
      case 'H': settings.ClearHighBit = true; break;
      case 'J': settings.Unjustify = true; break;
      case 'L': settings.LimitBlankLines = true; break;
      case 'U': settings.unixLines = true; break;
      case 'C': settings.utf8Output = true; break;
      case 'W': settings.wordStar = true; break;
      case 'P': settings.paragraphs = true; break;
      case 'I':
        settings.InsertOffset = true;
        settings.OffsetAmount = switches[++i] - '0';
        break;
      case 'R':
        settings.RemoveOffset = true;
        settings.OffsetAmount = switches[++i] - '0';
        break;
      default: break;
    }
  }
  return settings;
}

// Every line the reader gives for `bytes`, read through blocks of blockSize.
inline std::vector<std::string> readAllLines(const std::string& bytes, size_t blockSize,
                                             ReadRules rules = {}) {
  MemoryInput input{.bytes = bytes};
  LineReader reader(memorySource(input), blockSize);
  reader.useRules(rules);
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.emplace_back(reader.readLine());
  return lines;
}

// Converts `input` with the given settings and state into `output`, through a reader
// and a writer with blocks of blockSize; throws what convertLines throws, and `output`
// then holds what was written before.
inline void convertInto(MemoryOutput& output, const std::string& input, const RunSettings& settings,
                        PipelineState& state, size_t blockSize = DefaultBlockSize,
                        ProgressHook progress = {}) {
  MemoryInput in{.bytes = input};
  LineReader reader(memorySource(in), blockSize);
  LineWriter writer(memorySink(output), blockSize);
  state.LineCount = 0;
  state.DroppedCount = 0;
  convertLines(reader, writer, settings, state, progress);
  writer.close();
}

// The same, giving the output's bytes.
inline std::string convertText(const std::string& input, const RunSettings& settings,
                               PipelineState& state, size_t blockSize = DefaultBlockSize,
                               ProgressHook progress = {}) {
  MemoryOutput output;
  convertInto(output, input, settings, state, blockSize, progress);
  return output.bytes;
}

// A readable form of bytes for failure messages: printable ASCII as is, the rest as \xNN.
inline std::string shown(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : bytes) {
    if (b >= 32 && b < 127 && b != '\\') {
      text += static_cast<char>(b);
    } else {
      text += "\\x";
      text += digits[b >> 4];
      text += digits[b & 15];
    }
  }
  return text;
}

// Block sizes that put every block boundary somewhere else, and the real one.
inline const std::vector<size_t>& testBlockSizes() {
  static const std::vector<size_t> sizes = {1, 2, 3, 5, 7, DefaultBlockSize};
  return sizes;
}
