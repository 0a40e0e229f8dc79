#pragma once
// The one place where the byte kernels' level picks the code that runs: each routine
// that works many bytes a step, built once per level, in a table per level. The table
// of the level in use is looked up once per block or line, never per byte.

#include <cstddef>

#include "text/byte_scan.h"
#include "text/line_steps.h"
#include "text/line_survey.h"
#include "text/loop_progress.h"
#include "text/simd_level.h"

// Which sweep a run's settings take: each line through LineSteps (the offsets), the
// trailing trim alone, the compacting sweep for every other setting, or the WordStar
// reading and joined paragraphs.
enum class SweepKind { Steps, TrimOnly, Compacted, WordStar };

using SweepRoutine = size_t (*)(const char* data, size_t size, LineSteps& steps,
                                LoopProgress& progress);

struct LevelRoutines {
  SweepRoutine sweeps[2][4];  // [stripControls][SweepKind]
  // One line as read (length untrimmed) through the trim and the steps.
  void (*convertLine)(LineSteps& steps, const char* line, size_t length);
  // The same with the WordStar reading (in place) when it is on, and the paragraphs
  // joined when they are (wordstar_steps.h); soft when the line ended in a soft return.
  // A line whose extended characters keep bit 7 goes through textSteps, which clear
  // none (and with /C write them as UTF-8); any other through steps.
  void (*wordStarLine)(LineSteps& steps, LineSteps& textSteps, char* line, size_t length,
                       bool soft);
  // findLineByte at this level.
  const char* (*findLineByte)(const char* begin, const char* end, LineMarks marks);
  // surveyLineEndsWith at this level.
  void (*surveyLineEnds)(const char* data, size_t size, bool highBitLines, LineEndSurvey& survey);
};

// The routines of the level in use (activeSimdLevel).
const LevelRoutines& levelRoutines();

// The first byte of [begin, end) for which isLineByte holds, end when there is none,
// at the level in use.
inline const char* findLineByte(const char* begin, const char* end, LineMarks marks) {
  return levelRoutines().findLineByte(begin, end, marks);
}
