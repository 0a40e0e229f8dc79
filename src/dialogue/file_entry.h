#pragma once
// The file-entry screen: the input name or wildcard, its output-name preview and the
// confirmation.

#include "text/run_settings.h"
#include "toolkit/toolkit.h"

// Runs the screen until an entry is confirmed (returns true; FileSpec upper-cased and
// OutputName holding its preview) or ESC ends the edit of the name (returns false).
bool enterFileSpec(Toolkit& tk, RunSettings& settings);
