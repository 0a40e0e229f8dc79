// The routines of each level of the byte kernels, each sweep written once as a template
// over the kernel and built here for every level the build has, in functions built for
// the level's target (text/at_level.h), which only a processor that has it is given.

#include "text/level_routines.h"

#include <cstddef>

#include "text/at_level.h"
#include "text/sweep_compacted.h"
#include "text/sweep_lines.h"
#include "text/sweep_trimmed.h"
#include "text/sweep_wordstar_chunks.h"

namespace {

// How far the sweep of every step goes past a line that the compacting one leaves to
// it, before the compacting one takes over again.
constexpr size_t StepsSpan = 2 * BatchChunks * Chunk;
// How far the compacting sweep goes past a NUL that stops the trim-only sweep: NULs
// come in long runs, and the compacting sweep is nearly as fast on the text between.
constexpr size_t NulSpan = 64 * BatchChunks * Chunk;

// Every setting but the offsets: the compacting sweep, and for the few lines it leaves
// (and a writer with a tiny block, in tests) the sweep that takes each line through
// every step.
template <bool Blanks, bool Justify, bool Utf8, class Kernel>
[[gnu::always_inline]] inline size_t sweepCompactedLines(const char* data, size_t size,
                                                         LineSteps& steps, LoopProgress& progress) {
  size_t taken = 0;
  for (;;) {
    SweepEnd end;
    taken += sweepCompacted<Blanks, Justify, Utf8, Kernel>(data + taken, size - taken, steps,
                                                           progress, end);
    if (end == SweepEnd::AtEnd) return taken;
    if (end == SweepEnd::TooSmall)
      return taken + sweepLines<Blanks, false, Kernel>(data + taken, size - taken, steps, progress);
    const size_t span = std::min(size - taken, StepsSpan);
    const size_t more = sweepLines<Blanks, false, Kernel>(data + taken, span, steps, progress);
    taken += more;
    if (more == 0) return taken;
  }
}

template <bool Blanks, SweepKind Kind, class Kernel>
[[gnu::always_inline]] inline size_t sweepOfKind(const char* data, size_t size, LineSteps& steps,
                                                 LoopProgress& progress) {
  if constexpr (Kind == SweepKind::Steps) {
    return sweepLines<Blanks, false, Kernel>(data, size, steps, progress);
  } else if constexpr (Kind == SweepKind::Compacted) {
    const LoopSettings& settings = steps.settings;
    if (settings.unjustify)
      return settings.utf8
                 ? sweepCompactedLines<Blanks, true, true, Kernel>(data, size, steps, progress)
                 : sweepCompactedLines<Blanks, true, false, Kernel>(data, size, steps, progress);
    return settings.utf8
               ? sweepCompactedLines<Blanks, false, true, Kernel>(data, size, steps, progress)
               : sweepCompactedLines<Blanks, false, false, Kernel>(data, size, steps, progress);
  } else if constexpr (Kind == SweepKind::WordStar) {
    return sweepWordStarLines<Blanks, Kernel>(data, size, steps, progress);
  } else if constexpr (Kernel::PacksAtOnce) {
    // Where a chunk is packed in one instruction, the compacting sweep is the faster
    // (256 MB of ordinary text, one processor: 96 ms against the trim-only sweep's 110).
    return sweepCompactedLines<Blanks, false, false, Kernel>(data, size, steps, progress);
  } else {
    // The trim-only sweep stops at a NUL, which the compacting sweep drops: the lines
    // from there go through it, a span at a time, until neither takes any.
    size_t taken = 0;
    for (;;) {
      SweepEnd end;
      taken += sweepTrimmed<Blanks, Kernel>(data + taken, size - taken, steps, progress, end);
      // A writer with a tiny block (tests): the lines go one by one.
      if (end == SweepEnd::TooSmall)
        return taken +
               sweepLines<Blanks, true, Kernel>(data + taken, size - taken, steps, progress);
      const size_t span = std::min(size - taken, NulSpan);
      const size_t more =
          sweepCompacted<Blanks, false, false, Kernel>(data + taken, span, steps, progress, end);
      taken += more;
      if (more == 0) return taken;
    }
  }
}

template <class Kernel>
[[gnu::always_inline]] inline void lineOf(LineSteps& steps, const char* line, size_t length) {
  const LoopSettings& settings = steps.settings;
  steps.template convert<Kernel>(
      line, trimmedLength(line, length, settings.stripControls, settings.keepBits));
}

template <class Kernel>
[[gnu::always_inline]] inline void wordStarLineOf(LineSteps& steps, LineSteps& textSteps,
                                                  char* line, size_t length, bool soft) {
  bool softHyphen = false;
  LineSteps* through = &steps;
  if (steps.settings.wordStar) {
    if (isDotCommand(line, length)) return;  // neither written nor counted
    const WordStarText text = readWordStarText(steps.scratch, line, length, true);
    line = steps.scratch;
    length = text.length;
    softHyphen = text.softHyphen;
    if (text.bitsCleared) through = &textSteps;
  }
  const LoopSettings& settings = through->settings;
  wordStarLine<Kernel>(*through, line,
                       trimmedLength(line, length, settings.stripControls, settings.keepBits), soft,
                       softHyphen);
}

// Each level's routines, as plain functions so that the table can point at them, built
// for the level's target (Target: the attribute, or nothing), so that the kernel's
// instructions may be inlined into them.
#define LEVEL_ROUTINES(Name, Kernel, Target)                                              \
  struct Name {                                                                           \
    template <bool Blanks, SweepKind Kind>                                                \
    Target static size_t sweep(const char* data, size_t size, LineSteps& steps,           \
                               LoopProgress& progress) {                                  \
      return sweepOfKind<Blanks, Kind, Kernel>(data, size, steps, progress);              \
    }                                                                                     \
    Target static void line(LineSteps& steps, const char* bytes, size_t length) {         \
      lineOf<Kernel>(steps, bytes, length);                                               \
    }                                                                                     \
    Target static void wordStar(LineSteps& steps, LineSteps& textSteps, char* bytes,      \
                                size_t length, bool soft) {                               \
      wordStarLineOf<Kernel>(steps, textSteps, bytes, length, soft);                      \
    }                                                                                     \
    Target static const char* find(const char* begin, const char* end, LineMarks marks) { \
      return Kernel::findLineByte(begin, end, marks);                                     \
    }                                                                                     \
    Target static void survey(const char* data, size_t size, bool highBitLines,           \
                              LineEndSurvey& found) {                                     \
      surveyLineEndsWith<Kernel>(data, size, highBitLines, found);                        \
    }                                                                                     \
  }

template <class R>
constexpr LevelRoutines tableOf() {
  return LevelRoutines{
      {{&R::template sweep<false, SweepKind::Steps>, &R::template sweep<false, SweepKind::TrimOnly>,
        &R::template sweep<false, SweepKind::Compacted>,
        &R::template sweep<false, SweepKind::WordStar>},
       {&R::template sweep<true, SweepKind::Steps>, &R::template sweep<true, SweepKind::TrimOnly>,
        &R::template sweep<true, SweepKind::Compacted>,
        &R::template sweep<true, SweepKind::WordStar>}},
      &R::line,
      &R::wordStar,
      &R::find,
      &R::survey};
}

// Every level's routines and table, in the order of the levels. (Plain functions in a
// record a level, not AtLevel's templates: the compiler inlines the largest sweeps a
// little differently into those.)
#define LINESWEEP_LEVEL_ROUTINES(Name, Kernel, name, ...) \
  LEVEL_ROUTINES(Name##Level, KernelAt<SimdLevel::Name>, LINESWEEP_TARGET(__VA_ARGS__));
LINESWEEP_SIMD_LEVELS(LINESWEEP_LEVEL_ROUTINES)
#undef LINESWEEP_LEVEL_ROUTINES

#define LINESWEEP_LEVEL_TABLE(Name, ...) tableOf<Name##Level>(),
constexpr LevelRoutines Tables[] = {LINESWEEP_SIMD_LEVELS(LINESWEEP_LEVEL_TABLE)};
#undef LINESWEEP_LEVEL_TABLE

}  // namespace

const LevelRoutines& levelRoutines() { return Tables[static_cast<size_t>(activeSimdLevel())]; }
