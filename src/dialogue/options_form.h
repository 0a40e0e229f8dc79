#pragma once
// The options form: six yes/no fields, the offset popups and the confirmation.

#include <string_view>

#include "text/run_settings.h"
#include "toolkit/toolkit.h"

// Where each answer is shown: columns 64 to 70 of the field's row.
constexpr int AnswerColumn = 64;
constexpr int AnswerWidth = 7;

// The rows of the six fields, in the order they are asked.
constexpr int InsertOffsetRow = 10;
constexpr int RemoveOffsetRow = 12;
constexpr int LimitBlankLinesRow = 14;
constexpr int ClearHighBitRow = 16;
constexpr int UnjustifyRow = 18;
constexpr int StripControlsRow = 20;

// Returns true when the user confirms the form, with every flag set from its own
// field; false when ESC was pressed on the first field or in its popup. `entry`, the
// name entered before, is what each question concerns.
bool runOptionsForm(Toolkit& tk, RunSettings& settings, std::string_view entry);
