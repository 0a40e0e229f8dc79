// A file's kind from its first bytes, and what the kind does to the settings it is read
// with.

#include "text/file_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "text/kind_reading.h"

namespace {

using namespace std::string_literals;

struct KindCase {
  const char* what;
  std::string sample;
  FileKind kind;
};

const KindCase KindCases[] = {
    {"UTF-16, little-endian mark", "\xFF\xFEh\0i\0\r\0\n\0"s, FileKind::Utf16},
    {"UTF-16, big-endian mark", "\xFE\xFF\0h\0i\0\r\0\n"s, FileKind::Utf16},
    {"binary: NULs and controls",
     "\x7F"
     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0>\0\x01\0"s,
     FileKind::Binary},
    {"binary: more than a tenth", "abcdefgh\x01\x02"s, FileKind::Binary},
    {"a tenth is still text", "abcdefghi\x01"s, FileKind::Cp437},
    {"tab, LF, form feed, CR and ESC are text", "\t\n\x0c\r\x1b\t\n\x0c\r\x1b"s, FileKind::Cp437},
    {"UTF-8 with a byte order mark", "\xEF\xBB\xBFhello\r\n"s, FileKind::Utf8},
    {"a byte order mark decides alone", "\xEF\xBB\xBF\xC4\xC4\r\n"s, FileKind::Utf8},
    {"UTF-8 without a mark", "aren\xE2\x80\x99t\n"s, FileKind::Utf8},
    {"Czech UTF-8: c with caron then LF is no soft return",
     "Dobr\xC3\xBD den, p\xC5\x99\xC3\xADtel\xC3\xAD. M\xC3\xA1m \xC4\x8D\n"s, FileKind::Utf8},
    {"UTF-8 of four bytes", "emoji \xF0\x9F\x98\x80 ok\n"s, FileKind::Utf8},
    // A file shorter than the sample ends where it ends: a lead byte left unfinished there
    // or before the end mark is no UTF-8 (code page 437 text ending in its box line 196).
    {"a lead byte at the end of a short file", "na\xC3\xAFve caf\xC3"s, FileKind::Cp437},
    {"a box line ending a short file", "\xDA\xC4\xC4\xBF\r\n\xC0\xC4"s, FileKind::Cp437},
    {"a sequence left unfinished by the end mark", "caf\xE2\x80\x1a\x80"s, FileKind::Cp437},
    {"a lead byte just before the end mark", "na\xC3\xAFve \xC4\x1a"s, FileKind::Cp437},
    {"overlong form is no UTF-8", "slash \xC0\xAF here\n"s, FileKind::Cp437},
    {"surrogate is no UTF-8", "half \xED\xA0\x80 pair\n"s, FileKind::Cp437},
    {"past U+10FFFF is no UTF-8", "big \xF4\x90\x80\x80 one\n"s, FileKind::Cp437},
    {"a lone continuation byte is no UTF-8", "ok \x80 no\n"s, FileKind::Cp437},
    {"WordStar: soft returns",
     "The quick brown fox jumps over the lazy\x8D\ndog and the stone.\r\n"s, FileKind::WordStar},
    {"WordStar: only marked word ends", "Thi\xF3 i\xF3 th\xE5 en\xE4 of th\xE5 documen\xF4.\r\n"s,
     FileKind::WordStar},
    {"WordStar: marks on punctuation and digits", "end\xAE again\xAC page 1\xB2 so\xA9 ok\r\n"s,
     FileKind::WordStar},
    {"two marked words are not enough", "Thi\xF3 i\xF3 all.\r\n"s, FileKind::Cp437},
    {"a marked word needs an ASCII letter", "\xE1 \xE1 \xE1 12\xE1\r\n"s, FileKind::Cp437},
    {"German CP437: sharp s at word ends among umlauts",
     "Der Fu\xE1 ist gro\xE1 da\xE1 er mu\xE1 f\x81r \x84rger sch\x94n gr\x81n s\x81\xE1\r\n"s,
     FileKind::Cp437},
    {"CP437 box drawing", "\xDA\xC4\xC4\xBF\r\n\xB3 ok \xB3\r\n\xC0\xC4\xC4\xD9\r\n"s,
     FileKind::Cp437},
    {"CP437 accents", "caf\x82 na\x8Bve \xA0 d\x82j\x85 vu\r\n"s, FileKind::Cp437},
    {"LF-only ASCII", "one\ntwo\nthree\n"s, FileKind::Cp437},
    {"empty", ""s, FileKind::Cp437},
    {"the end mark ends the sample", "plain text\r\n\x1a\xFF\xFE\0\0\0\0\0\0"s, FileKind::Cp437},
};

TEST(FileKind, EachSampleReadsAsItsKind) {
  for (const KindCase& c : KindCases)
    EXPECT_EQ(fileKindName(readFileKind(c.sample)), fileKindName(c.kind)) << c.what;
}

TEST(FileKind, OnlyTheFirstMiBCounts) {
  // A sequence cut by the end of the first MiB is well-formed; what lies after it is
  // never looked at.
  std::string sample(KindSampleBytes - 1, 'a');
  sample += "\xE2\x80\x99 and then \xC4\xC4";
  EXPECT_EQ(readFileKind(sample), FileKind::Utf8);
  // Only the cut itself: the same sequence cut by an end mark within the MiB is broken.
  std::string marked(KindSampleBytes - 8, 'a');
  marked += "\xE2\x80\x1a" + std::string(5, 'a');
  EXPECT_EQ(readFileKind(marked), FileKind::Cp437);
  std::string binaryLater(KindSampleBytes, 'a');
  binaryLater += std::string(KindSampleBytes, '\0');
  EXPECT_EQ(readFileKind(binaryLater), FileKind::Cp437);
}

TEST(FileKind, NamesAsTheReportShowsThem) {
  EXPECT_EQ(fileKindName(FileKind::Utf16), "UTF-16");
  EXPECT_EQ(fileKindName(FileKind::Binary), "binary");
  EXPECT_EQ(fileKindName(FileKind::Utf8), "UTF-8");
  EXPECT_EQ(fileKindName(FileKind::WordStar), "WordStar");
  EXPECT_EQ(fileKindName(FileKind::Cp437), "CP437");
}

TEST(FileKind, ByteOrderMarkBytes) {
  EXPECT_EQ(byteOrderMarkBytes("\xEF\xBB\xBFtext"), 3u);
  EXPECT_EQ(byteOrderMarkBytes("\xEF\xBB"), 0u);
  EXPECT_EQ(byteOrderMarkBytes("text"), 0u);
}

// Switches as a short text: H clear high bit, W WordStar, C UTF-8, U Unix lines, E strip
// controls.
RunSettings given(const std::string& switches) {
  RunSettings settings;
  for (char s : switches) {
    if (s == 'H') settings.ClearHighBit = true;
    if (s == 'W') settings.wordStar = true;
    if (s == 'C') settings.utf8Output = true;
    if (s == 'U') settings.unixLines = true;
    if (s == 'E') settings.StripControls = true;
  }
  return settings;
}

std::string switchesOf(const RunSettings& settings) {
  std::string text;
  if (settings.StripControls) text += 'E';
  if (settings.ClearHighBit) text += 'H';
  if (settings.wordStar) text += 'W';
  if (settings.unixLines) text += 'U';
  if (settings.utf8Output) text += 'C';
  return text;
}

struct ReadingCase {
  FileKind kind;
  const char* switches;
  bool autoKind;
  const char* read;  // the switches the file is read with
  bool refused, dropMark, note;
};

const ReadingCase ReadingCases[] = {
    // /A: /U and what the kind needs; /H and /C given beside it are not used.
    {FileKind::Cp437, "", true, "UC", false, false, false},
    {FileKind::Cp437, "EH", true, "EUC", false, false, false},
    {FileKind::WordStar, "", true, "WUC", false, false, false},
    {FileKind::WordStar, "EC", true, "EWUC", false, false, false},
    {FileKind::Cp437, "W", true, "UC", false, false, false},
    {FileKind::Utf8, "HC", true, "U", false, true, false},
    {FileKind::Utf8, "E", true, "EU", false, true, false},
    {FileKind::Utf16, "C", true, "U", true, false, false},
    {FileKind::Binary, "", true, "U", true, false, false},
    // Without /A: as given, but a UTF-8 file is never given /C or /H.
    {FileKind::Cp437, "EHC", false, "EHC", false, false, false},
    {FileKind::WordStar, "H", false, "H", false, false, false},
    {FileKind::Utf16, "C", false, "C", false, false, false},
    {FileKind::Binary, "H", false, "H", false, false, false},
    {FileKind::Utf8, "", false, "", false, false, false},
    {FileKind::Utf8, "EU", false, "EU", false, false, false},
    {FileKind::Utf8, "H", false, "", false, false, true},
    {FileKind::Utf8, "EC", false, "E", false, true, true},
    {FileKind::Utf8, "HUC", false, "U", false, true, true},
    {FileKind::Utf8, "WC", false, "", false, true, true},
};

TEST(KindReading, EachKindWithAndWithoutAuto) {
  for (const ReadingCase& c : ReadingCases) {
    const KindReading reading = readingForKind(c.kind, given(c.switches), c.autoKind);
    const std::string what = std::string(fileKindName(c.kind)) + " /" + c.switches +
                             (c.autoKind ? " with /A" : " without /A");
    EXPECT_EQ(switchesOf(reading.settings), c.read) << what;
    EXPECT_EQ(reading.refused, c.refused) << what;
    EXPECT_EQ(reading.dropByteOrderMark, c.dropMark) << what;
    EXPECT_EQ(reading.alreadyUtf8, c.note) << what;
  }
}

TEST(KindReading, EverythingElseIsKeptAsGiven) {
  RunSettings settings;
  settings.Unjustify = settings.LimitBlankLines = settings.InsertOffset = true;
  settings.OffsetAmount = 4;
  for (bool autoKind : {false, true}) {
    const RunSettings read = readingForKind(FileKind::Cp437, settings, autoKind).settings;
    EXPECT_TRUE(read.Unjustify && read.LimitBlankLines && read.InsertOffset);
    EXPECT_EQ(read.OffsetAmount, 4);
  }
}

}  // namespace
