// zanupd when things go wrong: full disks, kills at any point, files shorter
// than their counts or out of format, and a hostile temporary name.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e.h"
#include "fixture.h"

using e2e::Bytes;
using e2e::Snapshot;

namespace {

const std::string ZANUPD = ZAN_BUILD_DIR "/zanupd";
const std::string CURRENT = "Game is already current!\n";

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A sample adventure big enough that its files are written in several
// pieces: world 0 has 3000 objects (117000 bytes), PLAYERS.DTA 80 records.
void make_sample(const std::string& dir, const char* version) {
  const auto made = e2e::run_zansample({"adventure", dir, "--version", version, "--worlds",
                                       "3", "--objects", "3000", "--empty", "2",
                                       "--players", "80", "--texts", "90", "--quiet"});
  ASSERT_EQ(made.status, 0);
}

Snapshot uninterrupted(const char* version) {
  e2e::TempDir dir;
  make_sample(dir.path(), version);
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(result.status, 0);
  return e2e::snapshot(dir.path());
}

// Runs zanupd ! until it reports the adventure current (at most `runs`
// times); false when it never does.
bool run_until_current(const std::string& dir, int runs) {
  for (int i = 0; i < runs; ++i) {
    const auto result = e2e::run(ZANUPD, dir, {"!"});
    if (result.status != 0) return false;
    if (ends_with(result.out, CURRENT)) return true;
  }
  return false;
}

e2e::RunResult run_killed_at(const std::string& dir, int point) {
  return e2e::run(ZANUPD, dir, {"!"}, {{"ZAN_TEST_KILL_AT=" + std::to_string(point)}, -1});
}

// A kill at every point where a file changes, then plain runs until the
// adventure reads current: always the files of one uninterrupted run.
TEST(ZanupdKill, RerunAfterAKillAtAnyPointGivesTheUninterruptedResult) {
  for (const char* version : {"100", "112"}) {
    SCOPED_TRACE(version);
    const Snapshot expected = uninterrupted(version);
    int point = 1;
    for (;; ++point) {
      SCOPED_TRACE(point);
      e2e::TempDir dir;
      make_sample(dir.path(), version);
      const auto killed = run_killed_at(dir.path(), point);
      if (killed.signal == 0) {
        EXPECT_EQ(killed.status, 0);  // ran to the end: no point left
        break;
      }
      ASSERT_EQ(killed.signal, SIGKILL);
      ASSERT_TRUE(run_until_current(dir.path(), 3));
      ASSERT_EQ(e2e::describe_difference(expected, e2e::snapshot(dir.path())), "");
    }
    EXPECT_GT(point, 10);
  }
}

TEST(ZanupdKill, TwoKillsInARowStillEndWithTheUninterruptedResult) {
  const Snapshot expected = uninterrupted("100");
  for (const auto& [first, second] : std::vector<std::pair<int, int>>{{3, 1}, {5, 4}, {9, 2}, {12, 6}}) {
    SCOPED_TRACE(std::to_string(first) + "," + std::to_string(second));
    e2e::TempDir dir;
    make_sample(dir.path(), "100");
    ASSERT_EQ(run_killed_at(dir.path(), first).signal, SIGKILL);
    run_killed_at(dir.path(), second);
    ASSERT_TRUE(run_until_current(dir.path(), 3));
    EXPECT_EQ(e2e::describe_difference(expected, e2e::snapshot(dir.path())), "");
  }
}

// A file that does not fit under the limit cannot be written (EFBIG): the
// run names it and ends with status 1, the file and everything after it
// untouched, no temporary file left.
TEST(ZanupdFullDisk, AFailedWriteLeavesTheFileAsItWas) {
  e2e::TempDir dir;
  make_sample(dir.path(), "112");
  const Snapshot before = e2e::snapshot(dir.path());
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"}, {{}, 100000});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(ends_with(result.out, "Can't write WORLDO.000: File too large; the file is left as it was\n"))
      << result.out.substr(result.out.size() > 200 ? result.out.size() - 200 : 0);
  EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
  // With room again the run completes.
  EXPECT_TRUE(run_until_current(dir.path(), 2));
  EXPECT_EQ(e2e::describe_difference(uninterrupted("112"), e2e::snapshot(dir.path())), "");
}

TEST(ZanupdFullDisk, TheDefaultParametersAreWrittenSafelyToo) {
  e2e::TempDir dir;
  fixture::write_all(dir.path(), fixture::classic(100));
  // Every file fits but PARAMS.DTA (510 bytes).
  e2e::write_file(dir.file("PLAYERS.DTA"), fixture::counted(0));
  e2e::write_file(dir.file("TEXT.DTA"), fixture::old_text(0));
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"}, {{}, 500});
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(ends_with(result.out, "Updated statistics file.               \n"
                                    "Can't write PARAMS.DTA: File too large; the file is left as it was\n"))
      << result.out;
  const Snapshot after = e2e::snapshot(dir.path());
  EXPECT_EQ(after.count("PARAMS.DTA"), 0u);
  EXPECT_EQ(after.count("TEMP$$$$.$$$"), 0u);
  // The next run finds a 1.00 adventure again and completes it.
  const auto again = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(ends_with(again.out, "Updated statistics file.               \n")) << again.out;
  EXPECT_EQ(e2e::snapshot(dir.path()).at("PARAMS.DTA"),
            fixture::default_params());
}

// The stamp is the only write of this run; when it cannot be written the
// run ends with 255, and the next run with room stamps the version.
TEST(ZanupdFullDisk, AFailedStampEndsWith255) {
  e2e::TempDir dir;
  const Snapshot files = {{"WORLD.IDX", fixture::counted(0)}, {"PARAMS.DTA", fixture::params(115)}};
  fixture::write_all(dir.path(), files);
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"}, {{}, 0});
  EXPECT_TRUE(ends_with(result.out, "Converting world object files\nNo file PLAYERS.DTA to convert!\n"))
      << result.out;
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(e2e::describe_difference(files, e2e::snapshot(dir.path())), "");
  EXPECT_EQ(e2e::run(ZANUPD, dir.path(), {"!"}).status, 0);
  EXPECT_EQ(e2e::snapshot(dir.path()).at("PARAMS.DTA"), fixture::params(130));
}

struct Refusal {
  const char* name;
  int version;
  const char* file;
  Bytes content;
  std::string message;
};

Bytes cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// Files shorter than their counts, and values outside the format: a message
// naming the file, status 1, and nothing changed.
TEST(ZanupdRefuses, ShortAndOutOfFormatFilesBeforeChangingAnything) {
  using fixture::classic;
  const Snapshot old = classic(100);
  const Snapshot v115 = classic(115);
  const std::string unchanged = "Nothing has been changed.\n";
  std::vector<int16_t> negative = {5, 0, -2, 3};
  std::vector<int16_t> many(1001, 0);
  const std::vector<Refusal> cases = {
      {"short_text", 100, "TEXT.DTA", cut(old.at("TEXT.DTA"), 400),
       "File TEXT.DTA is too short: expected 492 bytes, found 400\n" + unchanged},
      {"odd_text", 100, "TEXT.DTA", cut(fixture::widened_text(2), 700),
       "File TEXT.DTA has 700 bytes: expected 492 (4 lines of text) or 1956 (16 lines)\n" + unchanged},
      {"text_without_records", 100, "TEXT.DTA", fixture::counted(0, Bytes(5, 32)),
       "File TEXT.DTA has 9 bytes: expected 4\n" + unchanged},
      {"text_header", 100, "TEXT.DTA", Bytes{1, 0},
       "File TEXT.DTA is too short: expected 4 bytes, found 2\n" + unchanged},
      {"short_index", 115, "WORLD.IDX", cut(v115.at("WORLD.IDX"), 1000),
       "File WORLD.IDX is too short: expected 1340 bytes, found 1000\n" + unchanged},
      {"short_objects", 100, "WORLDO.003", cut(old.at("WORLDO.003"), 100),
       "File WORLDO.003 is too short: expected 117 bytes, found 100\n" + unchanged},
      {"short_players", 115, "PLAYERS.DTA", cut(v115.at("PLAYERS.DTA"), 1000),
       "File PLAYERS.DTA is too short: expected 1892 bytes, found 1000\n" + unchanged},
      {"players_header", 115, "PLAYERS.DTA", Bytes{},
       "File PLAYERS.DTA is too short: expected 4 bytes, found 0\n" + unchanged},
      {"short_params", 115, "PARAMS.DTA", cut(v115.at("PARAMS.DTA"), 300),
       "File PARAMS.DTA is too short: expected 510 bytes, found 300\n" + unchanged},
      {"tiny_params", 115, "PARAMS.DTA", Bytes{115, 0, 0},
       "File PARAMS.DTA is too short: expected 510 bytes, found 3\n" + unchanged},
      {"negative_version", 115, "PARAMS.DTA", fixture::params(-5),
       "File PARAMS.DTA holds no valid version number (-5)\n" + unchanged},
      {"too_many_players", 115, "PLAYERS.DTA", fixture::counted(40000),
       "File PLAYERS.DTA counts 40000 statistics records, more than 32767\n" + unchanged},
      {"too_many_worlds", 100, "WORLD.IDX", fixture::world_index(many),
       "File WORLD.IDX counts 1001 worlds, more than 1000\n" + unchanged},
      {"negative_object_count", 100, "WORLD.IDX", fixture::world_index(negative),
       "World 2 in WORLD.IDX has a negative object count (-2)\n" + unchanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::TempDir dir;
    Snapshot files = classic(c.version);
    files[c.file] = c.content;
    fixture::write_all(dir.path(), files);
    const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
    EXPECT_EQ(result.out, fixture::banner() + c.message);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(e2e::describe_difference(files, e2e::snapshot(dir.path())), "");
  }
}

// Bytes behind the counted records of an object file or PLAYERS.DTA come
// through unchanged.
TEST(ZanupdTrailingBytes, AreCarriedThroughUnchanged) {
  e2e::TempDir dir;
  Snapshot files = fixture::classic(115);
  Snapshot expected = fixture::classic_upgraded(115);
  const Bytes tail = {24, 21, 0, 9, 255, 1, 2};
  for (const char* name : {"WORLDO.000", "PLAYERS.DTA"}) {
    files[name].insert(files[name].end(), tail.begin(), tail.end());
    expected[name].insert(expected[name].end(), tail.begin(), tail.end());
  }
  fixture::write_all(dir.path(), files);
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(result.out, fixture::classic_output(115));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(e2e::describe_difference(expected, e2e::snapshot(dir.path())), "");
}

TEST(ZanupdText, AnAlreadyWidenedFileIsLeftAsItIs) {
  e2e::TempDir dir;
  Snapshot files = fixture::classic(100);
  files["TEXT.DTA"] = fixture::widened_text(2);
  fixture::write_all(dir.path(), files);
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  std::string expected = fixture::classic_output(100);
  const std::string updated = "File TEXT.DTA updated to 16 lines of text!\n";
  expected.replace(expected.find(updated), updated.size(), "File TEXT.DTA already has 16 lines of text\n");
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(100), e2e::snapshot(dir.path())), "");
}

// A symbolic link under the temporary name is removed, never written
// through; the file it points at (or would create) stays as it was.
TEST(ZanupdTemporaryFile, ASymbolicLinkOfThatNameIsNeverFollowed) {
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling);
    e2e::TempDir dir, elsewhere;
    fixture::write_all(dir.path(), fixture::classic(100));
    const std::string victim = elsewhere.file("victim");
    if (!dangling) e2e::write_file(victim, e2e::bytes_of("keep me"));
    std::filesystem::create_symlink(victim, dir.file("TEMP$$$$.$$$"));
    const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
    EXPECT_EQ(result.out, fixture::classic_output(100));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(100), e2e::snapshot(dir.path())), "");
    const Snapshot outside = e2e::snapshot(elsewhere.path());
    if (dangling) {
      EXPECT_TRUE(outside.empty());
    } else {
      EXPECT_EQ(outside.at("victim"), e2e::bytes_of("keep me"));
    }
  }
}

// A leftover of an interrupted run, longer than anything written now, is
// replaced by a fresh file: none of its bytes reach the adventure.
TEST(ZanupdTemporaryFile, ALeftoverIsStartedAfresh) {
  e2e::TempDir dir;
  fixture::write_all(dir.path(), fixture::classic(100));
  e2e::write_file(dir.file("TEMP$$$$.$$$"), Bytes(100000, 0xEE));
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(result.out, fixture::classic_output(100));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(100), e2e::snapshot(dir.path())), "");
}

// Started without standard output, the program's messages must never land
// in a data file that was given the free descriptor.
TEST(ZanupdStandardStreams, AClosedOutputNeverReachesAFile) {
  e2e::TempDir dir;
  fixture::write_all(dir.path(), fixture::classic(100));
  e2e::RunOptions closed;
  closed.stdout_closed = true;
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"}, closed);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(100), e2e::snapshot(dir.path())), "");
}

// When the temporary file cannot be created at all (here a directory is in
// the way), the kit's message and status 0.
TEST(ZanupdTemporaryFile, CannotBeCreated) {
  struct Case {
    int version;
    std::string message;
  };
  const std::vector<Case> cases = {
      {100, "Converting files from Version 1.00 to 1.01\nCan't create temporary file\n"},
      {115, "Converting files from Version 1.15 to 1.30\n"
            "\nWARNING: Graphics files (VQBLOCKS.xxx and VQOBJECT.xxx) will not be"
            "\n         converted.  Use the new graphics files provided with this"
            "\n         version, or run ZANHDR.EXE to fix the graphics files.\n\n"
            "Converting world object files\n"
            "Can't create temporary file!\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    e2e::TempDir dir;
    const Snapshot files = fixture::classic(c.version);
    fixture::write_all(dir.path(), files);
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("TEMP$$$$.$$$")));
    e2e::write_file(dir.file("TEMP$$$$.$$$/inside"), {});
    const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
    EXPECT_EQ(result.out, fixture::banner() + c.message);
    EXPECT_EQ(result.status, 0);
    Snapshot expected = files;
    expected["TEMP$$$$.$$$"] = e2e::bytes_of("<dir>");
    EXPECT_EQ(e2e::describe_difference(expected, e2e::snapshot(dir.path())), "");
  }
}

TEST(ZanupdTemporaryFile, CannotBeCreatedForStatistics) {
  // PLAYERS.DTA is the only file to replace, so the directory is put in the
  // way of the statistics pass alone.
  e2e::TempDir dir;
  Snapshot files = fixture::classic(115);
  files["WORLD.IDX"] = fixture::counted(0);
  fixture::write_all(dir.path(), files);
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("TEMP$$$$.$$$")));
  e2e::write_file(dir.file("TEMP$$$$.$$$/inside"), {});
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_TRUE(ends_with(result.out, "Converting world object files\nCan't create temporary file\n"))
      << result.out;
  EXPECT_EQ(result.status, 0);
}

TEST(ZanupdParams, ExistsButCannotBeOpened) {
  e2e::TempDir dir;
  fixture::write_all(dir.path(), fixture::classic(100));
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("PARAMS.DTA")));
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(result.out, fixture::banner() + "File PARAMS.DTA exists, but can't be opened!\n");
  EXPECT_EQ(result.status, 0);
}

// A WORLD.IDX that is there but cannot be read is refused before anything is
// written: an old adventure keeps its 4-line texts and is not marked current.
TEST(ZanupdWorldIndex, ThereButNotReadableIsRefusedBeforeAnyChange) {
  for (int version : {100, 115}) {
    SCOPED_TRACE(version);
    e2e::TempDir dir;
    Snapshot files = fixture::classic(version);
    files.erase("WORLD.IDX");
    fixture::write_all(dir.path(), files);
    ASSERT_TRUE(std::filesystem::create_directory(dir.file("WORLD.IDX")));
    const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
    EXPECT_EQ(result.out, fixture::banner() + "File WORLD.IDX is a directory, not a regular file\n"
                                              "Nothing has been changed.\n");
    EXPECT_EQ(result.status, 1);
    files["WORLD.IDX"] = e2e::bytes_of("<dir>");
    EXPECT_EQ(e2e::describe_difference(files, e2e::snapshot(dir.path())), "");
  }
}

}  // namespace
