#pragma once
// The interactive start: the introduction, the file-entry screen and the options
// form, in that order, each shown once per pass and never gone back to.

#include "dialogue/file_entry.h"
#include "text/run_settings.h"
#include "toolkit/toolkit.h"

// Returns true with the entry (FileSpec and its OutputName preview), the six flags and
// OffsetAmount filled in; false when the user left with ESC, the entry as the
// file-entry screen left it.
bool runDialogue(Toolkit& tk, FileEntry& entry, RunSettings& settings);
