// The file services: records in, the safe replace out.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "e2e.h"
#include "platform/host/files.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Files : public testing::Test {
 protected:
  std::string path(const char* name) const { return dir_.file(name); }
  static Bytes read(const std::string& p) { return e2e::read_file(p); }
  static void write(const std::string& p, const std::string& s) { e2e::write_file(p, e2e::bytes_of(s)); }
  static bool exists(const std::string& p) { return std::filesystem::exists(p); }
  e2e::TempDir dir_;
};

// The bytes run 3, 10, 17 and so on, wrapping past 255 (byte 37 is 262, stored as 6). As 7 is odd,
// 256 bytes in a row all differ, so a byte lost, doubled or out of place shows up in a comparison.
Bytes pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

TEST_F(Files, ReplaceWritesEverythingAndRenamesOverTheTarget) {
  write(path("TARGET"), "old");
  ReplacementFile out;
  ASSERT_TRUE(out.create(path("TEMP"), path("TARGET")));
  const Bytes big = pattern(200000);  // more than one buffer
  const Bytes head = {1, 2, 3, 4};
  ASSERT_TRUE(out.write(std::span<const uint8_t>(head)));
  // Writes of 39 bytes do not divide 200000: after 5128 of them 8 bytes remain, which std::min
  // makes the last write.
  for (size_t at = 0; at < big.size(); at += 39) {
    ASSERT_TRUE(out.write(std::span<const uint8_t>(big).subspan(at, std::min<size_t>(39, big.size() - at))));
  }
  ASSERT_TRUE(out.write(big));
  const Bytes fixed = {9, 9};
  // Goes back over bytes 1 and 2 of the head, where 2 and 3 become 9 and 9, without changing the
  // length: 4 + 200000 + 200000 bytes are expected below.
  ASSERT_TRUE(out.write_at(1, fixed));
  EXPECT_EQ(read(path("TARGET")), Bytes({'o', 'l', 'd'}));  // untouched until commit
  ASSERT_TRUE(out.commit());
  Bytes expected = {1, 9, 9, 4};
  expected.insert(expected.end(), big.begin(), big.end());
  expected.insert(expected.end(), big.begin(), big.end());
  EXPECT_EQ(read(path("TARGET")), expected);
  EXPECT_FALSE(exists(path("TEMP")));
}

TEST_F(Files, TheNewVersionKeepsThePermissionsOfTheOld) {
  namespace fs = std::filesystem;
  write(path("TARGET"), "old");
  // Mode 0640 differs from the 0644 or 0600 that a new file commonly gets, so the check does not
  // pass by chance.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(path("TARGET"), mode);
  ReplacementFile out;
  ASSERT_TRUE(out.create(path("TEMP"), path("TARGET")));
  ASSERT_TRUE(out.write(pattern(10)));
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read(path("TARGET")), pattern(10));
  EXPECT_EQ(fs::status(path("TARGET")).permissions() & fs::perms::all, mode);
}

TEST_F(Files, DiscardAndDestructionLeaveTheTargetAsItWas) {
  write(path("TARGET"), "old");
  {
    // Goes out of scope with neither commit() nor discard(), so removing TEMP is left to the
    // destructor.
    ReplacementFile out;
    ASSERT_TRUE(out.create(path("TEMP"), path("TARGET")));
    ASSERT_TRUE(out.write(pattern(100)));
  }
  EXPECT_FALSE(exists(path("TEMP")));
  ReplacementFile out;
  ASSERT_TRUE(out.create(path("TEMP"), path("TARGET")));
  out.discard();
  EXPECT_FALSE(exists(path("TEMP")));
  EXPECT_EQ(read(path("TARGET")), Bytes({'o', 'l', 'd'}));
}

TEST_F(Files, ALeftoverIsReplacedAndALinkIsNeverFollowed) {
  write(path("victim"), "keep");
  // TEMP is a link to victim: opened through it, the ten bytes would land in victim, so create()
  // has to take the link itself away first.
  std::filesystem::create_symlink(path("victim"), path("TEMP"));
  ReplacementFile out;
  ASSERT_TRUE(out.create(path("TEMP"), path("TARGET")));
  ASSERT_TRUE(out.write(pattern(10)));
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read(path("victim")), Bytes({'k', 'e', 'e', 'p'}));
  EXPECT_EQ(read(path("TARGET")), pattern(10));
}

TEST_F(Files, AFailedRenameRemovesTheTemporaryFile) {
  // A file cannot be renamed over a directory, so create() and write() succeed and the failure
  // comes at commit().
  ASSERT_TRUE(std::filesystem::create_directory(path("TARGET")));
  write(path("TARGET/inside"), "x");
  ReplacementFile out;
  ASSERT_TRUE(out.create(path("TEMP"), path("TARGET")));
  ASSERT_TRUE(out.write(pattern(10)));
  EXPECT_FALSE(out.commit());
  EXPECT_NE(out.error(), 0);
  EXPECT_FALSE(exists(path("TEMP")));
  EXPECT_TRUE(exists(path("TARGET/inside")));
}

TEST_F(Files, CreateFailsWhenTheNameCannotBeFreed) {
  // With a file inside, the directory cannot be removed by a plain delete, so the name TEMP stays
  // taken.
  ASSERT_TRUE(std::filesystem::create_directory(path("TEMP")));
  write(path("TEMP/inside"), "x");
  ReplacementFile out;
  EXPECT_FALSE(out.create(path("TEMP"), path("TARGET")));
  // After a failed create() there is no file to write to, and both calls must say so by returning
  // false.
  EXPECT_FALSE(out.write(pattern(3)));
  EXPECT_FALSE(out.commit());
  EXPECT_TRUE(exists(path("TEMP/inside")));
}

// Small reads come out of the file's own buffer, large ones straight from
// the file: mixed, they still give every byte once, in order.
TEST_F(Files, InputFileGivesEveryByteInOrderWhateverTheSizeOfItsReads) {
  const Bytes data = pattern(300007);
  e2e::write_file(path("DATA"), data);
  InputFile in;
  ASSERT_TRUE(in.open(path("DATA").c_str()));
  Bytes got;
  // The first nine sizes add up to 219322 bytes; the last asks for 262144 and gets the 80685 that
  // are left.
  for (const size_t size : {3, 39, 100000, 1, 65536, 20000, 16383, 16384, 976, 262144}) {
    Bytes part(size);
    // read() sees part at its full size; the count it returns then cuts off the unfilled end.
    part.resize(in.read(part));
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_EQ(got, data);
  Bytes more(10);
  EXPECT_EQ(in.read(more), 0u);
  EXPECT_FALSE(in.failed());
}

TEST_F(Files, InputFileReadsRecordsAndRefusesDirectories) {
  write(path("DATA"), "abcdefg");
  InputFile in;
  ASSERT_TRUE(in.open(path("DATA").c_str()));
  EXPECT_EQ(in.size(), 7);
  Bytes record(3);
  EXPECT_EQ(in.read(record), 3u);
  EXPECT_EQ(in.read(record), 3u);
  EXPECT_EQ(in.read(record), 1u);  // a short last record
  EXPECT_EQ(in.read(record), 0u);
  EXPECT_FALSE(in.failed());
  // The same object is opened again from here on; open_type() follows the latest attempt, going
  // from directory to device and back to missing.
  EXPECT_FALSE(in.open(path("missing").c_str()));
  EXPECT_FALSE(in.open(dir_.path().c_str()));
  EXPECT_EQ(in.open_type(), FileType::directory);
#ifdef _WIN32
  // A device is refused, never read (the console's input would wait).
  EXPECT_FALSE(in.open("NUL"));
  EXPECT_EQ(in.open_type(), FileType::device);
#else
  // A FIFO is refused at once, never opened (which would wait for a writer).
  ASSERT_EQ(::mkfifo(path("PIPE").c_str(), 0644), 0);
  EXPECT_FALSE(in.open(path("PIPE").c_str()));
  EXPECT_EQ(in.open_type(), FileType::fifo);
  EXPECT_FALSE(in.open("/dev/zero"));
  EXPECT_EQ(in.open_type(), FileType::device);
#endif
  EXPECT_FALSE(in.open(path("missing").c_str()));
  EXPECT_EQ(in.open_type(), FileType::missing);
  EXPECT_TRUE(file_exists(path("DATA").c_str()));
  EXPECT_FALSE(file_exists(path("missing").c_str()));
}

}  // namespace
