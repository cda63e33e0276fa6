// The data and file helpers of the console library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "conlib/conlib.h"
#include "e2e.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies by length through the string's iterators, so zero bytes inside a std::string are kept; a
// plain literal has already ended at its first zero.
Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PadString, LengthensWithBlanksAndNeverCuts) {
  const std::vector<std::tuple<std::string, uint16_t, std::string>> cases = {
      {"AB", 5, "AB   "}, {"ABCDEF", 5, "ABCDEF"}, {"ABC", 0, "ABC"}, {"", 3, "   "}, {"ABCDE", 5, "ABCDE"}};
  for (const auto& [in, n, out] : cases) {
    std::string s = in;
    // The addresses are compared to show that the string is padded in place and that the reference
    // returned is the caller's own string.
    EXPECT_EQ(&pad_string(s, n), &s);
    EXPECT_EQ(s, out) << in << " to " << n;
  }
}

TEST(ScrambleBuffer, TwiceWithTheSameCountRestores) {
  Bytes text = bytes_of("A line of text, sixty characters long, padded out to sixty.\0");
  // The literal's conversion to std::string stops at its zero, leaving 59 bytes; the resize adds
  // two zeros to make up the 61 that are scrambled.
  text.resize(61);
  const Bytes plain = text;
  EXPECT_EQ(scramble_buffer(text, 61), 0);
  // Without this check a routine that changed nothing would pass the round trip.
  EXPECT_NE(text, plain);
  scramble_buffer(text, 61);
  EXPECT_EQ(text, plain);
}

// The scramble constant is part of every stored TEXT.DTA: a line of 61 bytes
// is XORed with 96h, so this line must always be stored as these bytes.
TEST(ScrambleBuffer, AStoredTextLineHasTheseBytes) {
  Bytes line = bytes_of("A dark hall.");
  line.resize(60, ' ');
  line.push_back(0);
  // Each byte is the text's XOR 96h: 'A' is 41h and gives D7h, a blank (20h) gives B6h, and the
  // closing zero gives 96h itself.
  Bytes stored = {0xD7, 0xB6, 0xF2, 0xF7, 0xE4, 0xFD, 0xB6, 0xFE, 0xF7, 0xFA, 0xFA, 0xB8};
  stored.resize(60, 0xB6);
  stored.push_back(0x96);
  scramble_buffer(line, 61);
  EXPECT_EQ(line, stored);
}

TEST(ScrambleBuffer, CountsOfZeroOrBelowChangeNothing) {
  for (int16_t count : {int16_t{0}, int16_t{-1}, int16_t{-300}}) {
    Bytes b = bytes_of("unchanged");
    EXPECT_EQ(scramble_buffer(b, count), 0);
    EXPECT_EQ(b, bytes_of("unchanged"));
  }
}

TEST(ScrambleBuffer, TheXorByteDependsOnTheCount) {
  Bytes a(62, 'x'), b(62, 'x');
  scramble_buffer(a, 61);
  scramble_buffer(b, 62);
  for (size_t i = 0; i < 61; ++i) EXPECT_NE(a[i], b[i]) << i;
  Bytes line(61, ' ');
  const Bytes plain = line;
  scramble_buffer(line, 61);
  scramble_buffer(line, 60);
  // Undoing with another count leaves both XOR bytes combined in the text. Only the first 60 bytes
  // are compared, since the second call does not reach the last one.
  EXPECT_NE(Bytes(line.begin(), line.begin() + 60), Bytes(plain.begin(), plain.begin() + 60));
  // The same byte for every buffer of one length, modulo 256.
  Bytes c(5, 0), d(5, 0);
  scramble_buffer(c, 5);
  // 261 modulo 256 is 5, so both calls use the same XOR byte; on zeroed buffers the result is that
  // byte itself. The count may exceed the span's five bytes.
  scramble_buffer(std::span<uint8_t>(d), static_cast<int16_t>(5 + 256));
  EXPECT_EQ(c[0], d[0]);
}

TEST(ScrambleBuffer, NeverTouchesBytesBeyondTheBuffer) {
  Bytes storage = {1, 2, 3, 4, 5, 6, 7, 8};
  // The span covers only half of the storage, so a write past its end would show in the bytes 5 to
  // 8.
  scramble_buffer(std::span<uint8_t>(storage).first(4), 200);
  EXPECT_EQ(Bytes(storage.begin() + 4, storage.end()), (Bytes{5, 6, 7, 8}));
  EXPECT_NE(storage[0], 1);
}

TEST(WrapAdd, WrapsToTheOppositeEnd) {
  // A sum outside the range lands on the opposite bound, however far it overshoots: 3 + 10 in 1..5
  // gives 1, not 3. With low 5 and high 1, 0 is below low and gives high, while 9 is above high
  // and gives low.
  const std::vector<std::tuple<int16_t, int16_t, int16_t, int16_t, int16_t>> cases = {
      // value, step, low, high, result
      {3, 1, 1, 5, 4},     {5, 1, 1, 5, 1},          {1, -1, 1, 5, 5},
      {3, 10, 1, 5, 1},    {3, -10, 1, 5, 5},        {5, 0, 1, 5, 5},
      {32767, 1, -5, 5, 5},  // the sum wraps to -32768, below low
      {0, 0, 5, 1, 1},     {9, 0, 5, 1, 5},  // low above high
  };
  for (const auto& [value, step, low, high, result] : cases) {
    EXPECT_EQ(wrap_add(value, step, low, high), result)
        << value << "+" << step << " in " << low << ".." << high;
  }
}

TEST(CompareNocase, FoldsOnlyTheLettersAToZ) {
  struct Case {
    std::string a, b;
    int16_t n;
    int sign;
  };
  // The strings with a zero inside are built with an explicit length, so that the differing x and
  // y after it take part: the comparison goes by count and does not end at a zero.
  const std::vector<Case> cases = {
      {"abc", "ABC", 3, 0},
      {"abc", "ABD", 3, -1},
      {"A[", "a{", 2, -1},  // 91 against 123: not letters
      {std::string("ab\0x", 4), std::string("ab\0y", 4), 4, -1},
      {"\x82", "A", 1, -1},  // 130 counts as -126
      {"xyz", "abc", 0, 0},
      {"xyz", "abc", -2, 0},
      {"b", "A", 1, 1},
  };
  for (const auto& c : cases) {
    const int16_t r = compare_nocase(bytes_of(c.a), bytes_of(c.b), c.n);
    // Reduces the result to -1, 0 or 1, as the table gives only the sign.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  // The result is the difference of the folded letters, -1 here; unfolded, 'c' - 'D' would be 31.
  EXPECT_EQ(compare_nocase(bytes_of("abc"), bytes_of("ABD"), 3), 'C' - 'D');
}

// GoogleTest builds a new fixture object for each test, so each has its own dir_ and the file
// names can repeat.
class CopyFile : public testing::Test {
 protected:
  std::string path(const char* name) const { return dir_.file(name); }
  static Bytes read(const std::string& p) { return e2e::read_file(p); }
  static void write(const std::string& p, const Bytes& b) { e2e::write_file(p, b); }
  e2e::TempDir dir_;
};

TEST_F(CopyFile, CopiesEveryByteOverAnExistingFile) {
  // 70000 bytes is more than a 16-bit count can hold, so a size or offset cut to 16 bits would
  // show.
  Bytes content(70000);
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 13);
  write(path("src"), content);
  write(path("dst"), bytes_of("old and longer than nothing"));
  EXPECT_EQ(copy_file(path("src").c_str(), path("dst").c_str()), 1);
  EXPECT_EQ(read(path("dst")), content);
}

TEST_F(CopyFile, EmptySourceGivesAnEmptyCopy) {
  write(path("src"), {});
  EXPECT_EQ(copy_file(path("src").c_str(), path("dst").c_str()), 1);
  // Existence is checked apart from the content, since a copy of nothing must still create the
  // file.
  EXPECT_EQ(::access(path("dst").c_str(), F_OK), 0);
  EXPECT_TRUE(read(path("dst")).empty());
}

TEST_F(CopyFile, MissingSourceCreatesNothing) {
  EXPECT_EQ(copy_file(path("missing").c_str(), path("dst").c_str()), 0);
  EXPECT_NE(::access(path("dst").c_str(), F_OK), 0);
}

TEST_F(CopyFile, AFailedWriteIsNotReportedAsACopy) {
  write(path("src"), bytes_of("some bytes"));
  // On Linux /dev/full opens normally but fails writes for lack of space. With so few bytes,
  // buffered output may meet the error only at the flush or close, which must count as well.
  EXPECT_EQ(copy_file(path("src").c_str(), "/dev/full"), 0);
  // Here the destination cannot even be opened, as its directory does not exist.
  EXPECT_EQ(copy_file(path("src").c_str(), path("no/such/dir").c_str()), 0);
}

}  // namespace
