#pragma once
// The /V lines: one for each file of the run, told on standard error afterwards.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 4321 gives "4,321".
std::string groupedNumber(int64_t value);

// "linesweep: A.TXT -> A.TX@: 120 lines, 4,321 -> 4,100 bytes"; when blank lines were
// dropped, both counts: "120 -> 118 lines". The file's kind, when given, comes first
// ("A.TXT -> A.TX@: CP437, 120 lines, ..."), and each note's text after "; ".
std::string convertedReport(const std::string& input, const std::string& output, int64_t linesRead,
                            int64_t linesWritten, int64_t inputBytes, int64_t outputBytes,
                            std::string_view kind = {}, const std::vector<std::string>& notes = {});

// "linesweep: A.TXT: kept A.TX@ (not replaced)"
std::string keptReport(const std::string& input, const std::string& output);
