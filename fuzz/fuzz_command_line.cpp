// The command line, the two name checks and the output-name rule over arbitrary
// command tails, each against a slow model of its rule; an 8.3 name never gives an
// output name of more than 12 characters.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos_name_checks.h"
#include "platform/dos_output_name.h"
#include "platform/dos_search.h"
#include "run/command_line.h"
#include "text/run_settings.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool blank(char c) { return static_cast<unsigned char>(c) <= 32; }

struct Parsed {
  std::string fileSpec;
  bool e = false, h = false, j = false, l = false;
  bool i = false, r = false;
  int amount = -1;  // -1: no offset switch, the amount is left as it was
};

Parsed slowParse(std::string text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  text.erase(0, start);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (blank(text[i])) {
      text.erase(0, i + 1);
      break;
    }
  }
  while (!text.empty() && blank(text.back())) text.pop_back();
  while (!text.empty() && blank(text.front())) text.erase(0, 1);
  Parsed out;
  out.fileSpec = text.substr(0, text.find('/'));
  out.e = text.find("/E") != std::string::npos;
  out.h = text.find("/H") != std::string::npos;
  out.j = text.find("/J") != std::string::npos;
  out.l = text.find("/L") != std::string::npos;
  // An offset switch takes the digit after it (none: 0); the last one given counts.
  for (std::size_t at = 0; at + 1 < text.size(); ++at) {
    if (text[at] != '/' || (text[at + 1] != 'I' && text[at + 1] != 'R')) continue;
    (text[at + 1] == 'I' ? out.i : out.r) = true;
    const char digit = at + 2 < text.size() ? text[at + 2] : '\0';
    out.amount = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  }
  return out;
}

std::string slowOutputName(const std::string& name) {
  std::size_t dot = name.find('.');
  std::string out = dot == std::string::npos ? std::string() : name.substr(0, dot + 1);
  std::size_t next = out.size();
  for (std::size_t i = next; i < name.size() && i < next + 2; ++i) out += name[i];
  return out + "@";
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return -1;
  const std::string tail(reinterpret_cast<const char*>(data), size);

  RunSettings settings;
  // A flag already on stays on, and an amount no switch gives stays as it was.
  settings.InsertOffset = true;
  settings.OffsetAmount = 7;
  const std::string fileSpec = parseCommandLine(tail, settings);

  const Parsed expected = slowParse(tail);
  check(fileSpec == expected.fileSpec);
  check(settings.StripControls == expected.e && settings.ClearHighBit == expected.h);
  check(settings.Unjustify == expected.j && settings.LimitBlankLines == expected.l);
  check(settings.InsertOffset);
  check(settings.RemoveOffset == expected.r);
  check(settings.OffsetAmount == (expected.amount < 0 ? 7 : expected.amount));

  check(endsInBadWildcard(fileSpec) ==
        (!fileSpec.empty() && (fileSpec.back() == '*' || fileSpec.back() == '?')));
  check(endsInExecutableName(fileSpec) ==
        (endsWith(fileSpec, ".EXE") || endsWith(fileSpec, ".COM")));

  // The output name of the raw tail and of the parsed name.
  for (const std::string* name : {&tail, &fileSpec}) {
    const std::string output = deriveOutputName(*name);
    check(output == slowOutputName(*name));
    check(output.back() == '@');
    if (fitsDosName(*name)) check(output.size() <= 12);
  }
  return 0;
}
