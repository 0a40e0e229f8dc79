#pragma once
// The program's name and version as the user sees them.

#include <string_view>

constexpr std::string_view ProgramName = "LINE-SWEEP";
constexpr std::string_view ProgramVersion = "1.0.0";
