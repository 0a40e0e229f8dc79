// The bulk path of the conversion loop: which sweep a run's settings take, built once
// for each level of the byte kernels, and the level in use chosen at each call. A block
// is swept in 64-byte chunks, each turned into bit masks of its CRs, LFs, trimmed bytes
// and the bytes only the careful path handles. In ordinary text every CR ends a line
// and the LF after it is its line end, so lines are cut at the CR bits with no
// byte-by-byte work.

#include "text/line_bulk.h"

#include "text/kernel_avx2.h"
#include "text/kernel_scalar.h"
#include "text/kernel_sse2.h"
#include "text/sweep_compacted.h"
#include "text/sweep_lines.h"
#include "text/sweep_trimmed.h"

namespace {

// Which sweep a run's settings take: each line through LineSteps, the trailing trim
// alone, or un-justify with nothing but the high bit and the blank-line limiter.
enum class SweepKind { Steps, TrimOnly, Unjustified };

// How far the sweep of every step goes past a line that the compacting one leaves to
// it, before the compacting one takes over again.
constexpr size_t StepsSpan = 2 * BatchChunks * Chunk;

// Un-justify: the compacting sweep, and for the few lines it leaves (and a writer with a
// tiny block, in tests) the sweep that takes each line through every step.
template <bool Blanks, class Kernel>
[[gnu::always_inline]] inline size_t sweepUnjustifiedLines(const char* data, size_t size, LineSteps& steps,
                                                           LoopProgress& progress) {
  size_t taken = 0;
  for (;;) {
    CompactedEnd end;
    taken += sweepCompacted<Blanks, Kernel>(data + taken, size - taken, steps, progress, end);
    if (end == CompactedEnd::AtEnd) return taken;
    if (end == CompactedEnd::TooSmall)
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
  } else if constexpr (Kind == SweepKind::Unjustified) {
    return sweepUnjustifiedLines<Blanks, Kernel>(data, size, steps, progress);
  } else {
    bool tooSmall = false;
    const size_t taken = sweepTrimmed<Blanks, Kernel>(data, size, steps, progress, tooSmall);
    if (!tooSmall) return taken;
    // A writer with a tiny block (tests): the lines go one by one.
    return taken + sweepLines<Blanks, true, Kernel>(data + taken, size - taken, steps, progress);
  }
}

template <bool Blanks, SweepKind Kind>
size_t sweepScalar(const char* data, size_t size, LineSteps& steps, LoopProgress& progress) {
  return sweepOfKind<Blanks, Kind, ScalarKernel>(data, size, steps, progress);
}

#if defined(LINESWEEP_HAS_SSE2_KERNEL)
template <bool Blanks, SweepKind Kind>
size_t sweepSse2(const char* data, size_t size, LineSteps& steps, LoopProgress& progress) {
  return sweepOfKind<Blanks, Kind, Sse2Kernel>(data, size, steps, progress);
}
#endif

#if defined(LINESWEEP_HAS_AVX2_KERNEL)
template <bool Blanks, SweepKind Kind>
LINESWEEP_AVX2_TARGET size_t sweepAvx2(const char* data, size_t size, LineSteps& steps,
                                       LoopProgress& progress) {
  return sweepOfKind<Blanks, Kind, Avx2Kernel>(data, size, steps, progress);
}
#endif

template <bool Blanks, SweepKind Kind>
size_t sweepAtLevel(const char* data, size_t size, LineSteps& steps, LoopProgress& progress) {
  switch (activeSimdLevel()) {
#if defined(LINESWEEP_HAS_AVX2_KERNEL)
    case SimdLevel::Avx2:
      return sweepAvx2<Blanks, Kind>(data, size, steps, progress);
#endif
#if defined(LINESWEEP_HAS_SSE2_KERNEL)
    case SimdLevel::Sse2:
      return sweepSse2<Blanks, Kind>(data, size, steps, progress);
#endif
    default:
      return sweepScalar<Blanks, Kind>(data, size, steps, progress);
  }
}

template <SweepKind Kind>
size_t sweepFor(const char* data, size_t size, LineSteps& steps, LoopProgress& progress) {
  return steps.settings.stripControls ? sweepAtLevel<true, Kind>(data, size, steps, progress)
                                      : sweepAtLevel<false, Kind>(data, size, steps, progress);
}

}  // namespace

size_t convertBulk(std::string_view bytes, LineWriter& writer, const LoopSettings& settings,
                   PipelineState& state, LoopProgress& progress) {
  thread_local char spare[MaxLineLength + 16 + BlockSlack];
  LineSteps steps{settings, state, writer, spare};
  const char* data = bytes.data();
  if (settings.trimOnly) return sweepFor<SweepKind::TrimOnly>(data, bytes.size(), steps, progress);
  if (settings.unjustify && !settings.insert && !settings.remove)
    return sweepFor<SweepKind::Unjustified>(data, bytes.size(), steps, progress);
  return sweepFor<SweepKind::Steps>(data, bytes.size(), steps, progress);
}
