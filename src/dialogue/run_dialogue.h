#pragma once
// The interactive start: the introduction, the file-entry screen and the options
// form, in that order, each shown once per pass and never gone back to.

#include "text/run_settings.h"
#include "toolkit/toolkit.h"

// Returns true with FileSpec, the OutputName preview, the six flags and OffsetAmount
// filled in; false when the user left with ESC.
bool runDialogue(Toolkit& tk, RunSettings& settings);
