#include "platform/screen_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A name of `length` characters whose every cell tells where it stood, ending in
// ".TXT": "N0123456789N0123...TXT".
std::string nameOfLength(std::size_t length) {
  std::string name;
  for (std::size_t i = 0; name.size() + 4 < length; ++i)
    name += i % 11 == 0 ? 'N' : char('0' + i % 11 - 1);
  return name + ".TXT";
}

TEST(ShortenedName, NamesOfEveryLengthFitTheirRoom) {
  // The rooms the screens give: the "UNABLE TO LOCATE" popup, the per-file screen's
  // CREATING and READING rows, half the summary's names row and the whole of it.
  const std::size_t rooms[] = {38, 45, 46, 26, 53};
  for (std::size_t length : {12u, 38u, 39u, 46u, 56u, 90u, 255u}) {
    const std::string name = nameOfLength(length);
    ASSERT_EQ(name.size(), length);
    for (std::size_t room : rooms) {
      const std::string shown = shortenedName(name, room);
      SCOPED_TRACE(std::to_string(length) + " in " + std::to_string(room) + ": " + shown);
      if (length <= room) {
        EXPECT_EQ(shown, name);  // a name that fits is never cut
        continue;
      }
      EXPECT_EQ(shown.size(), room);
      const std::string::size_type dots = shown.find("...");
      ASSERT_NE(dots, std::string::npos);
      EXPECT_GE(dots, 1u);
      EXPECT_EQ(name.compare(0, dots, shown, 0, dots), 0) << "the start is the name's start";
      const std::string end = shown.substr(dots + 3);
      EXPECT_EQ(name.substr(name.size() - end.size()), end) << "the end is the name's end";
      EXPECT_GE(end.size(), 4u) << "the whole extension stays";
      EXPECT_GT(dots, end.size()) << "the start keeps the larger part";
    }
  }
}

TEST(ShortenedName, TheMiddleGoesAndTheExtensionStays) {
  const struct {
    const char* name;
    std::size_t room;
    const char* shown;
  } cases[] = {
      {"MEETING-NOTES-2024-SEPTEMBER-AND-OCTOBER.TXT", 32, "MEETING-NOTES-2024...OCTOBER.TXT"},
      {"MEETING-NOTES.TXT", 17, "MEETING-NOTES.TXT"},
      {"MEETING-NOTES.TXT", 16, "MEETING-...S.TXT"},
      // A long extension is kept whole while a start of one character is left.
      {"A-LONG-NAME.MARKDOWN", 14, "A-....MARKDOWN"},
      {"AB.MARKDOWN-FILE", 8, "AB....LE"},
      // No extension: three fifths of the room to the start.
      {"README-WITHOUT-ANY-DOT-IN-IT", 13, "README...N-IT"},
      // A dot in a directory is no extension; a dot that begins the name neither.
      {"..\\DOCS.OLD\\NAME-WITHOUT-DOT", 14, "..\\DOCS...-DOT"},
      {".hidden-settings-file", 12, ".hidde...ile"},
      {"ABCDEF", 3, "ABC"},
      {"ABCDEF", 0, ""},
      {"", 10, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shortenedName(c.name, c.room), c.shown) << c.name << " in " << c.room;
}

TEST(ScreenName, Utf8NamesAreShownInCodePage437) {
  const struct {
    const char* what;
    std::string name;
    std::string cells;
  } cases[] = {
      {"A umlaut", "\xc3\x84rger.txt", "\x8erger.txt"},
      {"e acute", "caf\xc3\xa9.txt", "caf\x82.txt"},
      {"sharp s and box line", "\xc3\x9f\xe2\x95\x90", "\xe1\xcd"},
      {"a smiley, a glyph of the code page", "\xe2\x98\xba.txt", "\x01.txt"},
      {"euro: no such glyph", "\xe2\x82\xac.txt", "?.txt"},
      {"CJK: one ? a character", "\xe6\x97\xa5\xe6\x9c\xac.txt", "??.txt"},
      {"emoji", "\xf0\x9f\x98\x80.txt", "?.txt"},
      {"a code page 437 name stays",
       "\x8e"
       "RGER.TXT",
       "\x8e"
       "RGER.TXT"},
      {"overlong form: not UTF-8", "\xc0\xaf.txt", "\xc0\xaf.txt"},
      {"cut short at the end", "a\xc3", "a\xc3"},
      {"plain", "NOTES.TXT", "NOTES.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(screenNameCells(c.name), c.cells) << c.what;
  // Shortened by the cells shown, not by the bytes of the name.
  EXPECT_EQ(screenName("\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84.TXT", 9),
            "\x8e\x8e\x8e\x8e\x8e.TXT");
  EXPECT_EQ(screenName("\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84.TXT", 8), "\x8e...\x2eTXT");
}

}  // namespace
