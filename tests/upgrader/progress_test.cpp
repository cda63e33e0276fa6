// Progress lines: exactly the bytes printf writes for the same line and
// record number, and in order with everything else printed; passes over
// records that span several chunks.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e.h"
#include "upgrader/file_steps.h"

namespace {

// Everything `print` writes to standard output.
template <typename Print>
std::string captured(Print print) {
  std::fflush(stdout);
  std::FILE* file = std::tmpfile();
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(::fileno(file), STDOUT_FILENO);
  print();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// Every record number a 16-bit index reaches, through every carry, and a
// prefix that ends in a digit, which the count never touches.
TEST(ProgressLines, WriteWhatPrintfWrites) {
  struct Case {
    const char* prefix;
    int width;
    const char* format;
    int count;
  };
  for (const Case& c : {Case{"Update World 999, Object ", 3, "Update World 999, Object %3d\r", 32767},
                        Case{"Updating statistics record ", 1, "Updating statistics record %d\r", 32767},
                        Case{"x9", 5, "x9%5d\r", 1001}, Case{"", 0, "%0d\r", 12}}) {
    SCOPED_TRACE(c.format);
    std::string expected;
    for (int n = 0; n < c.count; ++n) {
      char line[64];
      std::snprintf(line, sizeof line, c.format, n);
      expected += line;
    }
    const std::string out = captured([&] {
      ProgressLines progress(c.prefix, c.width, c.count);
      for (int n = 0; n < c.count; ++n) progress.line();
    });
    EXPECT_EQ(out, expected);
  }
}

// What the C stream prints goes out in its place: before the lines when
// printed before them, after them when printed after flush_progress() or
// once they have ended; the closing line comes right after the last.
TEST(ProgressLines, KeepTheirPlaceAmongOtherOutput) {
  const std::string out = captured([] {
    std::printf("before\n");
    {
      ProgressLines progress("n ", 1, 4);
      progress.line();
      progress.line();
      flush_progress();
      std::printf("between\n");
      progress.line();
      progress.line();
      progress.closing_line("%d lines\n", 4);
    }
    std::printf("after\n");
  });
  EXPECT_EQ(out, "before\nn 0\rn 1\rbetween\nn 2\rn 3\r4 lines\nafter\n");
}

class RecordPassTest : public testing::Test {
 protected:
  std::string path(const char* name) const { return dir_.file(name); }
  e2e::TempDir dir_;
};

e2e::Bytes numbered(size_t records, size_t size) {
  e2e::Bytes bytes(records * size);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i / size * 31 + i % size);
  return bytes;
}

// A million bytes in records of 39, several chunks: each record handed out
// once, in order, changed in place, everything written back.
TEST_F(RecordPassTest, ConvertsInPlaceAcrossChunks) {
  constexpr size_t count = 25641;
  const e2e::Bytes in_bytes = numbered(count, 39);
  e2e::write_file(path("IN"), in_bytes);
  InputFile in;
  ASSERT_TRUE(in.open(path("IN").c_str()));
  ReplacementFile out;
  ASSERT_TRUE(out.create(path("TEMP"), path("OUT")));
  e2e::Bytes expected = in_bytes;
  {
    RecordPass pass(in, out, "IN", count, 39);
    for (size_t n = 0; n < count; ++n) {
      const std::span<uint8_t> record = pass.next();
      ASSERT_EQ(record.size(), 39u);
      ASSERT_EQ(record[1], in_bytes[n * 39 + 1]);
      record[0] = static_cast<uint8_t>(n);
      expected[n * 39] = static_cast<uint8_t>(n);
      ASSERT_EQ(pass.output().data(), record.data());
    }
    ASSERT_TRUE(pass.finish());
  }
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(e2e::read_file(path("OUT")), expected);
}

// Widening: every output record starts as the blank, the input record put
// over its start; the blank's tail stays in every record.
TEST_F(RecordPassTest, WidensIntoBlankRecordsAcrossChunks) {
  constexpr size_t count = 1000;  // 976000 bytes out
  const e2e::Bytes in_bytes = numbered(count, 244);
  e2e::write_file(path("IN"), in_bytes);
  e2e::Bytes blank(976);
  for (size_t i = 0; i < blank.size(); ++i) blank[i] = static_cast<uint8_t>(200 + i % 7);
  InputFile in;
  ASSERT_TRUE(in.open(path("IN").c_str()));
  ReplacementFile out;
  ASSERT_TRUE(out.create(path("TEMP"), path("OUT")));
  e2e::Bytes expected;
  {
    RecordPass pass(in, out, "IN", count, 244, blank);
    for (size_t n = 0; n < count; ++n) {
      const std::span<uint8_t> record = pass.next();
      ASSERT_EQ(record.size(), 244u);
      const std::span<uint8_t> wide = pass.output();
      ASSERT_EQ(wide.size(), 976u);
      std::copy(record.begin(), record.end(), wide.begin());
      expected.insert(expected.end(), record.begin(), record.end());
      expected.insert(expected.end(), blank.begin() + 244, blank.end());
    }
    ASSERT_TRUE(pass.finish());
  }
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(e2e::read_file(path("OUT")), expected);
}

// A file shorter than its count: the whole records come first, then the
// message, after the progress lines printed so far.
TEST_F(RecordPassTest, AShortFileEndsThePassAtItsFirstMissingRecord) {
  e2e::write_file(path("IN"), numbered(10000, 39));
  InputFile in;
  ASSERT_TRUE(in.open(path("IN").c_str()));
  ReplacementFile out;
  ASSERT_TRUE(out.create(path("TEMP"), path("OUT")));
  size_t handed = 0;
  const std::string printed = captured([&] {
    ProgressLines progress("", 1, 10002);
    RecordPass pass(in, out, "IN", 10002, 39);
    for (;;) {
      progress.line();
      if (pass.next().empty()) break;
      ++handed;
    }
  });
  EXPECT_EQ(handed, 10000u);
  const std::string tail = "9998\r9999\r10000\rFile IN ended before its last record\n";
  ASSERT_GE(printed.size(), tail.size());
  EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
}

}  // namespace
