// The tones and the two warning sounds.
#include "toolkit/sounds.h"

void playTone(Toolkit& tk, int frequency, int ticks) { tk.console.playTone(frequency, ticks); }

void alertBeep(Toolkit& tk) { playTone(tk, 100, 1); }

void errorBuzz(Toolkit& tk) {
  playTone(tk, 75, 4);
  playTone(tk, 55, 5);
}
