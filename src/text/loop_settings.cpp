/*
 * Turns the run's switches into the loop's flags, in order: clearHighBit, insert and offsetsCancel
 * must be set before later lines read them.
 */
#include "text/loop_settings.h"

LoopSettings loopSettingsFor(const RunSettings& settings) {
  LoopSettings loop;
  loop.offset = static_cast<size_t>(settings.OffsetAmount);  // a digit, 0 to 9
  loop.stripControls = settings.StripControls;
  loop.limitBlankLines = settings.LimitBlankLines;
  loop.clearHighBit = settings.ClearHighBit || settings.wordStar;
  loop.keepBits = loop.clearHighBit ? 0x7F : 0xFF;
  loop.unixLines = settings.unixLines;
  // The WordStar reading forces clearHighBit, so with UTF-8 output this stays false and textUtf8
  // is set instead.
  loop.utf8 = settings.utf8Output && !loop.clearHighBit;
  loop.wordStar = settings.wordStar;
  loop.textUtf8 = settings.wordStar && settings.utf8Output;
  loop.paragraphs = settings.paragraphs && loop.clearHighBit;
  loop.unjustify = settings.Unjustify;
  loop.insert = settings.InsertOffset && loop.offset > 0;
  loop.remove = settings.RemoveOffset;
  // Offset 0 cancels even with remove set; offset 5 cancels only with both.
  loop.offsetsCancel = loop.offset == 0 || (loop.insert && loop.remove);
  loop.trimOnly = !loop.limitBlankLines && !loop.clearHighBit && !loop.unjustify && !loop.utf8 &&
                  loop.offsetsCancel;
  return loop;
}
