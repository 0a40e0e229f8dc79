// The two warning sounds.
#include "toolkit/screen_toolkit.h"

void alertBeep(Toolkit& tk) { playTone(tk, 100, 1); }

void errorBuzz(Toolkit& tk) {
  playTone(tk, 75, 4);
  playTone(tk, 55, 5);
}
