/*
 * Derives the loop's flags from the run's settings in dependency order: offset decides insert,
 * insert and remove decide offsetsCancel, and that decides trimOnly.
 */
#include "text/line_loop.h"

LoopSettings loopSettingsFor(const RunSettings& settings) {
  LoopSettings loop;
  loop.offset = static_cast<size_t>(settings.OffsetAmount);  // a digit, 0 to 9
  loop.stripControls = settings.StripControls;
  loop.limitBlankLines = settings.LimitBlankLines;
  loop.clearHighBit = settings.ClearHighBit;
  loop.keepBits = settings.ClearHighBit ? 0x7F : 0xFF;
  loop.unixLines = settings.unixLines;
  loop.utf8 = settings.utf8Output && !settings.ClearHighBit;
  loop.unjustify = settings.Unjustify;
  loop.insert = settings.InsertOffset && loop.offset > 0;
  loop.remove = settings.RemoveOffset;
  // With offset 5, insert and remove together cancel; remove alone does not, which also rules out
  // trimOnly.
  loop.offsetsCancel = loop.offset == 0 || (loop.insert && loop.remove);
  loop.trimOnly = !loop.limitBlankLines && !loop.clearHighBit && !loop.unjustify && !loop.utf8 &&
                  loop.offsetsCancel;
  return loop;
}
