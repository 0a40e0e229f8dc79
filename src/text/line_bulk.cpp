// The bulk path of the conversion loop: which sweep a run's settings take, at the level
// in use. A block is swept in 64-byte chunks, each turned into bit masks of its CRs,
// LFs, trimmed bytes and the bytes only the careful path handles. In ordinary text
// every line end is a CR (or with Unix lines an LF) and lines are cut at those bits
// with no byte-by-byte work.

#include "text/line_bulk.h"

#include "text/level_routines.h"

size_t convertBulk(std::string_view bytes, LineSteps& steps, LoopProgress& progress) {
  const LoopSettings& settings = steps.settings;
  SweepKind kind = SweepKind::Steps;
  if (settings.wordStar || settings.paragraphs)
    kind = SweepKind::WordStar;
  else if (settings.trimOnly)
    kind = SweepKind::TrimOnly;
  else if (settings.offsetsCancel)
    kind = SweepKind::Compacted;
  return levelRoutines().sweeps[settings.stripControls][static_cast<int>(kind)](
      bytes.data(), bytes.size(), steps, progress);
}

void convertCarefulLine(LineSteps& steps, const char* line, size_t length) {
  levelRoutines().convertLine(steps, line, length);
}

void convertCarefulWordStarLine(LineSteps& steps, LineSteps& textSteps, char* line, size_t length,
                                bool soft) {
  levelRoutines().wordStarLine(steps, textSteps, line, length, soft);
}
