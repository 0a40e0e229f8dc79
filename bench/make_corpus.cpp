// Writes a deterministic CR LF text corpus of about SIZE bytes:
//   make_corpus OUTPUT SIZE [wordstar]
// Mixed line lengths, justified double spaces, sentence ends, indented lines, trailing
// blanks, runs of blank lines and WordStar-style high-bit bytes (never 26, 138 or 141, so
// that with every option off the output equals sed's trailing-space trim).
// With "wordstar", a WordStar document instead: paragraphs of lines that end in soft
// returns (141 LF) and a hard CR LF, words whose last letter has bit 7 set, soft spaces
// (160), print codes (bold, underline) in some lines, now and then a soft hyphen, a
// binding space or an extended character, and dot commands at the top of each page.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  uint32_t next(uint32_t bound) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>((state >> 11) % bound);
  }
};

void addLine(std::string& out, Random& random) {
  if (random.next(10) == 0) out += "    ";
  size_t width = 8 + random.next(100);
  size_t start = out.size();
  while (out.size() - start < width) {
    size_t letters = 1 + random.next(11);
    for (size_t i = 0; i < letters; ++i) out += static_cast<char>('a' + random.next(26));
    if (random.next(25) == 0) out.back() = static_cast<char>(out.back() | 0x80);  // WordStar
    uint32_t gap = random.next(100);
    if (gap < 6) {
      out += ".  ";
    } else if (gap < 20) {
      out += "  ";  // justified
    } else if (gap < 23) {
      out += "   ";
    } else if (gap < 24) {
      out += static_cast<char>(0xA0);  // a soft space
    } else {
      out += ' ';
    }
  }
  uint32_t tail = random.next(100);
  if (tail < 30)
    out.append(1 + random.next(6), ' ');
  else if (tail < 32)
    out += '\t';
  out += "\r\n";
}

// One WordStar paragraph: lines of about 65 columns, soft-wrapped; a page's dot
// commands now and then before it.
void addWordStarParagraph(std::string& out, Random& random) {
  if (random.next(12) == 0) out += ".pa\r\n.he Report, page #\r\n";
  if (random.next(20) == 0) out += "..a comment\r\n";
  const size_t lines = 1 + random.next(10);
  for (size_t line = 0; line < lines; ++line) {
    const size_t start = out.size();
    if (line == 0 && random.next(3) == 0) out += "     ";
    const bool printCodes = random.next(10) == 0;
    while (out.size() - start < 60) {
      const size_t letters = 1 + random.next(9);
      if (printCodes && random.next(6) == 0) out += '\x02';  // bold on
      for (size_t i = 0; i < letters; ++i) out += static_cast<char>('a' + random.next(26));
      if (printCodes && random.next(6) == 0) out += '\x13';  // underline
      if (random.next(1000) == 0) out += "\x1b\x82\x1c";     // an extended character
      if (random.next(3) == 0) out.back() = static_cast<char>(out.back() | 0x80);  // word end
      const uint32_t gap = random.next(100);
      if (gap < 8)
        out += ".  ";
      else if (gap < 14)
        out += "\xa0 ";  // a soft space, as justification leaves them
      else if (gap == 14 && random.next(10) == 0)
        out += '\x0f';  // a binding space
      else
        out += ' ';
    }
    if (line + 1 == lines) {
      out += "\r\n";
    } else if (random.next(40) == 0) {
      out += "\x1f\x8d\n";  // a soft hyphen at the wrap
    } else {
      out += " \x8d\n";
    }
  }
  if (random.next(3) == 0) out += "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool wordStar = argc == 4 && std::string(argv[3]) == "wordstar";
  if (argc != 3 && !wordStar) {
    std::fprintf(stderr, "usage: make_corpus OUTPUT SIZE [wordstar]\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const unsigned long long size = std::strtoull(argv[2], nullptr, 10);
  Random random;
  std::string chunk;
  unsigned long long written = 0;
  while (written < size) {
    chunk.clear();
    while (chunk.size() < (1u << 20)) {
      if (wordStar) {
        addWordStarParagraph(chunk, random);
      } else if (random.next(100) < 6) {
        for (uint32_t n = 1 + random.next(5); n > 0; --n)
          chunk += random.next(3) ? "\r\n" : "   \r\n";
      } else {
        addLine(chunk, random);
      }
    }
    if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
      std::perror(argv[1]);
      return 1;
    }
    written += chunk.size();
  }
  return std::fclose(file) == 0 ? 0 : 1;
}
