#pragma once
// The DOS name rules: which names fit 8.3, and how a wildcard pattern matches them.

#include <optional>
#include <string>

// True for a name that fits 8.3: a base of 1 to 8 characters, optionally a dot and an
// extension of 1 to 3, no second dot, no blank, control character or any of
// " * + , / : ; < = > ? [ \ ] |. Bytes of 128 and above are allowed.
bool fitsDosName(const std::string& name);

// The 11-character name-and-extension template of a pattern: base and extension
// upper-cased and padded with blanks, '*' filling the rest of its part with '?' (the
// characters after it in that part are ignored). A trailing dot means "no extension".
// Empty when the pattern cannot stand for an 8.3 name (no base, a part too long, a
// second dot, a forbidden character).
std::optional<std::string> expandDosPattern(const std::string& pattern);

// True when `name` fits 8.3 and matches the template of `pattern`: '?' matches any
// character or the absence of one, letters compare without regard to case.
bool matchesDosPattern(const std::string& name, const std::string& pattern);

// The same test against a template made by expandDosPattern, for a search that
// compares many names with one pattern.
bool matchesDosTemplate(const std::string& name, const std::string& dosTemplate);
