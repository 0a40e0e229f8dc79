#pragma once
// The popup that asks how many spaces of page offset to insert or to remove.

#include <string_view>

#include "text/run_settings.h"
#include "toolkit/toolkit.h"

enum class OffsetPopup { Insert, Remove };

// Sets OffsetAmount from a digit and writes "Yes - " and the digit in the answer
// column of fieldRow; F1 and F10 count as 0. The screen under the popup is put back.
// Returns true when ESC was pressed; OffsetAmount is then 0 and the answer column
// keeps its "Yes". `about` names the entry the question concerns.
bool askOffsetAmount(Toolkit& tk, RunSettings& settings, OffsetPopup popup, int fieldRow,
                     std::string_view about = {});
