#pragma once
// The tones and the two warning sounds built on them.

#include "toolkit/toolkit.h"

// Queues a tone of `frequency` Hz for `ticks` PC clock ticks on the console.
void playTone(Toolkit& tk, int frequency, int ticks);
// One short tone: 100 Hz for one tick.
void alertBeep(Toolkit& tk);
// Two low tones: 75 Hz for four ticks, then 55 Hz for five.
void errorBuzz(Toolkit& tk);
