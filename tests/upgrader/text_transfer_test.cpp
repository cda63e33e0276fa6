// TEXT.DTA as UTF-8 and back: the layout and the XOR byte read from the
// file, the text read back into the very bytes, and every refusal with its
// line and column.  (The exact text of a file is pinned in the end-to-end
// tests of zantext, tests/tools/zantext_test.cpp.)
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "upgrader/text_transfer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using adventure::ImportRefusal;
using adventure::StoredTexts;

// A TEXT.DTA of `count` records of `lines` lines (61 bytes each), every
// byte `fill`, behind the little-endian count.
Bytes text_file(int32_t count, size_t lines, uint8_t fill) {
  const auto u = static_cast<uint32_t>(count);
  Bytes file = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                static_cast<uint8_t>(u >> 24)};
  if (count > 0) file.resize(4 + static_cast<size_t>(count) * lines * 61, fill);
  return file;
}

TEST(TextLayout, TheFormFromTheCountAndTheLength) {
  struct Case {
    Bytes file;
    bool fits;
    int32_t records;
    size_t lines;
  };
  Bytes odd(493, 0);  // a count of 2, one byte more than 2 records of 4 lines
  odd[0] = 2;
  const Case cases[] = {
      {{}, false, 0, 0},
      {{1, 0, 0}, false, 0, 0},
      {{0, 0, 0, 0}, true, 0, 0},
      {{0xFD, 0xFF, 0xFF, 0xFF}, true, 0, 0},       // a count of -3: no record
      {{0, 0, 0, 0, 0}, false, 0, 0},               // a byte behind no record
      {text_file(2, 4, 0), true, 2, 4},             // 4 + 2 x 244 = 492 bytes
      {text_file(2, 16, 0), true, 2, 16},           // 4 + 2 x 976 = 1956 bytes
      {text_file(1, 16, 0), true, 1, 16},
      {odd, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.size());
    StoredTexts texts;
    std::string problem;
    EXPECT_EQ(adventure::read_stored_texts(c.file, texts, problem), c.fits) << problem;
    if (!c.fits) continue;
    EXPECT_EQ(texts.records, c.records);
    EXPECT_EQ(texts.lines, c.lines);
    EXPECT_EQ(texts.xor_byte.has_value(), c.records > 0);
  }
  StoredTexts texts;
  std::string problem;
  adventure::read_stored_texts(odd, texts, problem);
  EXPECT_EQ(problem, "has 493 bytes: expected 492 (2 records of 4 lines) or 1956 (of 16 lines)");
  adventure::read_stored_texts(Bytes{0, 0, 0, 0, 0}, texts, problem);
  EXPECT_EQ(problem, "has 5 bytes: expected 4 for a record count of 0");
}

TEST(TextLayout, TheXorByteIsWhatMostLinesEndIn) {
  // One record of 4 lines: the end bytes at 4 + 60, 4 + 121, 4 + 182, 4 + 243.
  struct Case {
    uint8_t ends[4];
    uint8_t xor_byte;
  };
  const Case cases[] = {
      {{0x5A, 0x5A, 0x5A, 0x5A}, 0x5A},
      {{0x11, 0x22, 0x22, 0x33}, 0x22},
      {{0x11, 0x22, 0x22, 0x11}, 0x11},  // as many: the one met first
      {{0x00, 0x44, 0x00, 0x44}, 0x00},
  };
  for (const Case& c : cases) {
    Bytes file = text_file(1, 4, 0x20);
    for (size_t i = 0; i < 4; ++i) file[4 + 60 + 61 * i] = c.ends[i];
    StoredTexts texts;
    std::string problem;
    ASSERT_TRUE(adventure::read_stored_texts(file, texts, problem));
    EXPECT_EQ(texts.xor_byte, c.xor_byte);
  }
  // This build's kit: 61-byte lines XORed with 96h.
  EXPECT_EQ(adventure::kit_text_xor_byte(), 0x96);
}

TEST(TextImport, LinesPaddedWithBlanksTheZeroAndTheXorByte) {
  // One record of 4 lines, XOR byte 5Ah: "Hi", then three blank lines.
  Bytes expected = {1, 0, 0, 0};
  for (int line = 0; line < 4; ++line) {
    for (int i = 0; i < 60; ++i) expected.push_back(0x20 ^ 0x5A);
    expected.push_back(0x5A);
  }
  expected[4] = 'H' ^ 0x5A;
  expected[5] = 'i' ^ 0x5A;
  const char* texts[] = {
      "#000\nHi\n\n\n\n",
      "#000\nHi\n\n\n ",                             // no "\n" after the last line
      "#000\r\nHi\r\n\r\n\r\n\r\n",                  // a Windows editor's line ends
      "\xEF\xBB\xBF#000\nHi\n\n\n\n",                // a byte order mark
      "#0\nHi\n\n\n\n",                              // the number without its zeros
      "#000\n\\x48\\x69\n\n\n\n",                    // escapes
      "#000\nHi   \n\\x20\n\n\\z00\n",               // blanks at the end, an end byte of zero
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Bytes file;
    ImportRefusal refusal;
    ASSERT_TRUE(adventure::import_texts(text, 0x5A, 0, file, refusal)) << refusal.what;
    EXPECT_EQ(file, expected);
  }
  // "\zHH" puts the end byte (unscrambled) in place of the zero.
  Bytes file;
  ImportRefusal refusal;
  ASSERT_TRUE(adventure::import_texts("#000\nHi\\z41\n\n\n\n", 0x5A, 0, file, refusal));
  expected[4 + 60] = 0x41 ^ 0x5A;
  EXPECT_EQ(file, expected);
  // No record: the count alone.
  for (const char* text : {"", "\xEF\xBB\xBF"}) {
    ASSERT_TRUE(adventure::import_texts(text, 0x5A, 16, file, refusal));
    EXPECT_EQ(file, (Bytes{0, 0, 0, 0}));
  }
}

TEST(TextImport, RefusedWithLineAndColumn) {
  const std::string four_blank = "\n\n\n\n";
  const std::string long_line(61, 'a');
  std::string sixty_e;
  for (int i = 0; i < 60; ++i) sixty_e += "\xC3\xA9";  // é, one character of two bytes
  struct Case {
    std::string text;
    size_t lines;
    size_t line;
    size_t column;
    std::string what;
  };
  const Case cases[] = {
      {"#000\n" + long_line + "\n\n\n\n", 0, 2, 61, "the line is longer than 60 characters"},
      {"#000\n" + sixty_e + "x\n\n\n\n", 0, 2, 61, "the line is longer than 60 characters"},
      {"\xEF\xBB\xBF#000\n" + long_line + "\n\n\n\n", 0, 2, 61, "the line is longer than 60 characters"},
      {"#000\nA\xE2\x82\xAC\n\n\n\n", 0, 2, 2, "the character U+20AC is not in code page 437"},
      {"#000\na\xEF\xBB\xBF\n\n\n\n", 0, 2, 2, "the character U+FEFF is not in code page 437"},
      {"#000\n\xC3(\n\n\n\n", 0, 2, 1, "not UTF-8"},
      {"#000\nab\xED\xA0\x80\n\n\n\n", 0, 2, 3, "not UTF-8"},  // a surrogate
      {"#000\na\tb\n\n\n\n", 0, 2, 2, "a control character (U+0009): the byte is written \\x09"},
      {"#000\na\rb\n\n\n\n", 0, 2, 2, "a control character (U+000D): the byte is written \\x0D"},
      {"#000\n\n\n\n", 0, 1, 1, "#000 has 3 lines: a record has 4 or 16"},
      {"#000\n" + four_blank + "#001\n\n", 0, 6, 1, "#001 has 1 lines, not 4"},
      {"#000\n" + four_blank, 16, 1, 1, "#000 has 4 lines, not 16"},
      {"#000\n" + std::string(17, '\n'), 0, 18, 1,
       "#000 has more than 16 lines (a line that begins with # is written \\x23)"},
      {"#000\n" + four_blank + "x\n", 4, 6, 1,
       "#000 has more than 4 lines (a line that begins with # is written \\x23)"},
      {"#000\na\\q\n\n\n\n", 0, 2, 2, "a malformed escape: \\\\, \\xHH or \\zHH (HH two hex digits)"},
      {"#000\n\\x4\n\n\n\n", 0, 2, 1, "a malformed escape: \\\\, \\xHH or \\zHH (HH two hex digits)"},
      {"#000\n\\xG1\n\n\n\n", 0, 2, 1, "a malformed escape: \\\\, \\xHH or \\zHH (HH two hex digits)"},
      {"#000\nab\\\n\n\n\n", 0, 2, 3, "a malformed escape: \\\\, \\xHH or \\zHH (HH two hex digits)"},
      {"#000\n\\z41x\n\n\n\n", 0, 2, 1, "\\z and its two hex digits come only at the end of a line"},
      {"#001\n" + four_blank, 0, 1, 1, "record #001 out of order: #000 comes here"},
      {"#000\n" + four_blank + "#002\n" + four_blank, 0, 6, 1, "record #002 out of order: #001 comes here"},
      {"#000\n" + four_blank + "#000\n" + four_blank, 0, 6, 1, "record #000 out of order: #001 comes here"},
      {"#0x0\n" + four_blank, 0, 1, 3, "a record begins with a line of # and its number alone (#000 here)"},
      {"#\n" + four_blank, 0, 1, 2, "a record begins with a line of # and its number alone (#000 here)"},
      {"#000 \n" + four_blank, 0, 1, 5, "a record begins with a line of # and its number alone (#000 here)"},
      {"hello\n#000\n" + four_blank, 0, 1, 1, "text before the first record: the texts begin with the line #000"},
      {"\n", 0, 1, 1, "text before the first record: the texts begin with the line #000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Bytes file = {1, 2, 3};
    ImportRefusal refusal;
    EXPECT_FALSE(adventure::import_texts(c.text, 0x5A, c.lines, file, refusal));
    EXPECT_EQ(refusal.line, c.line);
    EXPECT_EQ(refusal.column, c.column);
    EXPECT_EQ(refusal.what, c.what);
    EXPECT_TRUE(file.empty());
  }
}

// Files of both forms with random bytes in their lines, most of them ending
// in one XOR byte, some in another: written out and read back, the bytes
// are the file's.
TEST(TextRoundTrip, RandomLinesComeBackByteForByte) {
  std::mt19937 random(20);
  for (int sample = 0; sample < 200; ++sample) {
    const size_t lines = sample % 2 == 0 ? 4 : 16;
    const auto count = static_cast<int32_t>(random() % 6);
    const auto xor_byte = static_cast<uint8_t>(random());
    Bytes file = text_file(count, lines, 0);
    for (size_t at = 4; at < file.size(); ++at) {
      const bool end = (at - 4) % 61 == 60;
      const unsigned roll = random() % 8;
      uint8_t plain;
      if (end) {
        plain = roll == 0 ? static_cast<uint8_t>(random()) : 0;  // now and then an end byte that disagrees
      } else {
        plain = roll < 2 ? 0x20 : static_cast<uint8_t>(random());  // blanks, and any byte
      }
      file[at] = static_cast<uint8_t>(plain ^ xor_byte);
    }
    SCOPED_TRACE(sample);
    std::string text;
    std::vector<adventure::LineDisagreement> disagreements;
    std::string problem;
    ASSERT_TRUE(adventure::export_texts(file, text, disagreements, problem)) << problem;
    StoredTexts stored;
    ASSERT_TRUE(adventure::read_stored_texts(file, stored, problem));
    Bytes back;
    ImportRefusal refusal;
    ASSERT_TRUE(adventure::import_texts(text, stored.xor_byte.value_or(0x96), stored.lines, back, refusal))
        << refusal.line << ":" << refusal.column << ": " << refusal.what << "\n"
        << text;
    EXPECT_EQ(back, file);
    // With no form given, the first record's form is every record's.
    ASSERT_TRUE(adventure::import_texts(text, stored.xor_byte.value_or(0x96), 0, back, refusal));
    EXPECT_EQ(back, file);
  }
}

}  // namespace
