// The 8.3 fit, the pattern template and the wildcard matcher.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/dos_search.h"

namespace {

// One name and whether it fits the 8.3 form. Upper and lower case both fit, so a name needs no
// folding before the test.
struct FitCase {
  const char* name;
  bool fits;
};

// A base of one to eight characters may stand alone, or be followed by one dot and an extension of
// one to three. ABCDEFGH.ABC is therefore the longest name that fits, and one more character on
// either side, or a second dot, fails.
TEST(FitsDosName, FollowsTheEightDotThreeRules) {
  const FitCase cases[] = {
      {"A", true},
      {"README", true},
      {"REPORT.TXT", true},
      {"report.txt", true},
      {"ABCDEFGH.ABC", true},
      {"A.B", true},
      {"NAME.TX@", true},
      {"AB@", true},
      {"CAF\xC3\xA9.TXT", true},  // high bytes are allowed
      {"", false},
      {".TXT", false},       // no base
      {".profile", false},   // hidden here
      {"A.", false},         // a dot with no extension
      {"ABCDEFGHI", false},  // base of 9
      {"ABCDEFGHI.TXT", false},
      {"A.ABCD", false},  // extension of 4
      {"A.B.C", false},   // second dot
      {"archive.tar.gz", false},
      {"A B.TXT", false},
      {"A\tB", false},
      {"A\x7F", false},
      {"A*.TXT", false},
      {"A?.TXT", false},
      {"A+B", false},
      {"A,B", false},
      {"A;B", false},
      {"A<B", false},
      {"A=B", false},
      {"A>B", false},
      {"A[B", false},
      {"A]B", false},
      {"A|B", false},
      {"A\"B", false},
      {"A:B", false},
      {"A\\B", false},
      {"A/B", false},
  };
  for (const FitCase& c : cases) EXPECT_EQ(fitsDosName(c.name), c.fits) << c.name;
}

struct ExpandCase {
  const char* pattern;
  // Eight places for the base and three for the extension, upper-cased and padded with blanks,
  // with the dot left out. It is nullopt when the pattern cannot be put in that form.
  std::optional<std::string> dosTemplate;
};

// A '*' fills the rest of its own part with '?'. In AB*CD.T*X the base becomes AB and six '?', CD
// is dropped, and the extension becomes T and two '?'. A pattern without a dot gets a blank
// extension, which is why "*" and "*." give the same template.
TEST(ExpandDosPattern, BuildsTheElevenCharacterTemplate) {
  const ExpandCase cases[] = {
      {"*.*", "???????????"},
      {"*.TXT", "????????TXT"},
      {"*.txt", "????????TXT"},
      {"NAME.???", "NAME    ???"},
      {"?.TXT", "?       TXT"},
      {"*.D?C", "????????D?C"},
      {"*.", "????????   "},
      {"*", "????????   "},
      {"README", "README     "},
      {"README.", "README     "},
      // What follows '*' in its part is ignored.
      {"AB*CD.T*X", "AB??????T??"},
      {"*.*M", "???????????"},
      {"", std::nullopt},
      {".TXT", std::nullopt},
      {"ABCDEFGHI.TXT", std::nullopt},
      {"A.TEXT", std::nullopt},
      {"A.B.C", std::nullopt},
      {"A B.TXT", std::nullopt},
      {"A|B.*", std::nullopt},
  };
  // Both sides are optionals, so a refused pattern has to give nullopt; an empty string would fail
  // the comparison.
  for (const ExpandCase& c : cases)
    EXPECT_EQ(expandDosPattern(c.pattern), c.dosTemplate) << c.pattern;
}

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(MatchesDosPattern, AppliesTheWildcardRules) {
  const MatchCase cases[] = {
      {"*.*", "REPORT.TXT", true},
      {"*.*", "README", true},
      {"*.*", "a.b", true},
      {"*.TXT", "REPORT.TXT", true},
      {"*.TXT", "report.txt", true},  // letters compare case-blind
      {"*.txt", "REPORT.TXT", true},
      {"*.TXT", "REPORT.TX", false},
      {"*.TXT", "REPORT.TXX", false},
      {"*.TXT", "REPORT", false},
      {"NAME.???", "NAME.TXT", true},
      {"NAME.???", "NAME.T", true},  // '?' also matches no character
      {"NAME.???", "NAME", true},
      {"NAME.???", "NAMES.TXT", false},
      {"?.TXT", "A.TXT", true},
      {"?.TXT", "AB.TXT", false},
      {"??.TXT", "A.TXT", true},
      {"A?C", "AC", false},  // only trailing absences match
      {"*.D?C", "LETTER.DOC", true},
      {"*.D?C", "LETTER.DXC", true},
      {"*.D?C", "LETTER.DO", false},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"*", "README", true},
      {"*", "README.TXT", false},
      {"README", "readme", true},
      {"README", "README.TXT", false},
      {"*.*M", "PROG.COM", true},
      {"*.*", "archive.tar.gz", false},  // two dots never fit
      {"*.*", "A B.TXT", false},         // nor forbidden characters
      {"*.*", "A+B.TXT", false},
      {"*.*", "LONGERNAME.TXT", false},
      {"*.*", ".hidden", false},
      {"LONGERNAME.TXT", "LONGERNAME.TXT", false},  // a name in full that does not fit
      {"", "A", false},
  };
  // The name is passed first and the pattern second, the reverse of the field order above. Both
  // are strings, so swapping them would still compile.
  for (const MatchCase& c : cases)
    EXPECT_EQ(matchesDosPattern(c.name, c.pattern), c.matches) << c.pattern << " vs " << c.name;
}

}  // namespace
