// zanupd end to end: each version path, byte-exact output, exit status and
// every file it leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e.h"
#include "fixture.h"

using e2e::Snapshot;

namespace {

// Each test lays out an adventure's files in a temporary directory, runs the zanupd program in
// that directory, and compares the printed text, the exit status or a snapshot of the files with
// what is expected. Most expectations come from the fixture functions, which give both the files
// before the run and those after it. zanupd converts in place, so anything needed from the old
// files has to be taken before the run. The last two tests look at the progress lines, which
// differ between a terminal and redirected output.
const std::string ZANUPD = ZAN_BUILD_DIR "/zanupd";

// Takes the snapshot by value, so the caller's copy keeps its own PARAMS.DTA and one base set can
// serve several cases.
Snapshot with_params(Snapshot files, int32_t version) {
  files["PARAMS.DTA"] = fixture::params(version);
  return files;
}

// One run that ends before any conversion: the files and arguments going in, and the output,
// status and files expected afterwards. The name only labels a failure.
struct PathCase {
  const char* name;
  Snapshot before;
  std::vector<std::string> args;
  std::string out;
  int status;
  Snapshot after;
};

// The parameter is the version number the adventure starts from, as an integer: 115 stands for
// 1.15.
class ZanupdVersionPath : public testing::TestWithParam<int> {};

// The cases pin which check wins. A missing WORLD.IDX ends the run even when PARAMS.DTA is there
// and "!" is given; a current or newer game gets its own message with "!" given; an old one gets
// the warning unless "!" is the single argument, so two of them do not confirm.
std::vector<PathCase> early_ends() {
  using namespace fixture;
  const Snapshot old = classic(100);
  Snapshot no_index = old;
  no_index.erase("WORLD.IDX");
  const Snapshot current = with_params(old, 130);
  const Snapshot newer = with_params(old, 131);
  const Snapshot zero = with_params(old, 0);
  const Snapshot v115 = classic(115);
  const std::string none = banner() + "There is no game to upgrade!\n";
  const std::string is_current = banner() + "Game is already current!\n";
  // The 1.31 here is the version of the `newer` files (131), so the two must change together.
  const std::string too_new = banner() + "This game requires at least version 1.31 of ZANTHAR\n";
  return {
      {"no_world_index", no_index, {"!"}, none, 0, no_index},
      {"no_world_index_with_params", with_params(no_index, 115), {"!"}, none, 0,
       with_params(no_index, 115)},
      {"empty_directory", {}, {}, none, 0, {}},
      {"old_unconfirmed", old, {}, banner() + warning(), 0, old},
      {"old_other_argument", old, {"?"}, banner() + warning(), 0, old},
      {"old_two_arguments", old, {"!", "!"}, banner() + warning(), 0, old},
      {"v115_unconfirmed", v115, {}, banner() + warning(), 0, v115},
      {"current", current, {}, is_current, 0, current},
      {"current_confirmed", current, {"!"}, is_current, 0, current},
      {"too_new", newer, {"!"}, too_new, 0, newer},
      {"version_zero", zero, {"!"}, banner(), 0, zero},
  };
}

TEST(ZanupdEarlyEnd, PrintsItsMessageAndChangesNothing) {
  for (const auto& c : early_ends()) {
    SCOPED_TRACE(c.name);
    e2e::TempDir dir;
    fixture::write_all(dir.path(), c.before);
    const auto result = e2e::run(ZANUPD, dir.path(), c.args);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.status, c.status);
    // The difference comes back as text, empty when the snapshots agree, so a failure shows what
    // differs. Comparing whole snapshots also catches a file that was added or removed.
    EXPECT_EQ(e2e::describe_difference(c.after, e2e::snapshot(dir.path())), "");
  }
}

TEST_P(ZanupdVersionPath, UpgradesEveryFileExactly) {
  const int version = GetParam();
  e2e::TempDir dir;
  fixture::write_all(dir.path(), fixture::classic(version));
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(result.out, fixture::classic_output(version));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(version), e2e::snapshot(dir.path())),
            "");

  // A second run on the upgraded files must stop at the version check; converting them twice would
  // show up as a difference below.
  const auto again = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(again.out, fixture::banner() + "Game is already current!\n");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(version), e2e::snapshot(dir.path())),
            "");
}

// From 1.00 up to 129, the last number below the current 130.
INSTANTIATE_TEST_SUITE_P(Versions, ZanupdVersionPath, testing::Values(100, 101, 115, 129));

// Only the first character of the argument counts, so the run must match one confirmed with a
// plain "!".
TEST(Zanupd, ConfirmsWithAnArgumentStartingWithBang) {
  e2e::TempDir dir;
  fixture::write_all(dir.path(), fixture::classic(120));
  const auto result = e2e::run(ZANUPD, dir.path(), {"!please"});
  EXPECT_EQ(result.out, fixture::classic_output(120));
  EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(120), e2e::snapshot(dir.path())), "");
}

// An adventure in a folder whose name is not ASCII, as users name them.
TEST(Zanupd, AnAdventureInAFolderOfAnyName) {
  e2e::TempDir dir;
  // The literal is split before "code" because a \x escape takes every hex digit that follows:
  // unsplit, the c would be read as part of \xaf.
  const std::string folder = dir.file("\xc3\x84ventyr \xc3\xbcn\xc3\xaf" "code");  // "Äventyr ünïcode" in UTF-8
  std::filesystem::create_directory(std::filesystem::path(dir.path()) /
                                    std::filesystem::path(u8"\u00c4ventyr \u00fcn\u00efcode"));
  fixture::write_all(folder, fixture::classic(120));
  const auto result = e2e::run(ZANUPD, folder, {"!"});
  EXPECT_EQ(result.out, fixture::classic_output(120));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(120), e2e::snapshot(folder)), "");
  // The sample generator makes its folder of such a name too.
  const std::string made = dir.file("\xc3\x9c" "bung");  // "Übung"
  const auto sample = e2e::run_zansample({"adventure", made, "--format", "120", "--quiet"});
  EXPECT_EQ(sample.status, 0) << sample.err;
  // Reading a file back through the same name shows that the folder was made under that name, not
  // a garbled one.
  EXPECT_FALSE(e2e::read_file(made + "/PARAMS.DTA").empty());
}

// With no PARAMS.DTA the adventure counts as version 1.00 and goes through both conversion steps.
// Missing TEXT.DTA and PLAYERS.DTA are reported, and the run still ends with status 0.
TEST(Zanupd, OldAdventureWithoutTextOrStatistics) {
  e2e::TempDir dir;
  const std::vector<int16_t> no_worlds;
  e2e::write_file(dir.file("WORLD.IDX"), fixture::world_index(no_worlds));
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(result.out, fixture::banner() +
                            "Converting files from Version 1.00 to 1.01\n"
                            "No file TEXT.DTA to convert!\n"
                            "Converting files from Version 1.00 to 1.30\n"
                            "\nWARNING: Graphics files (VQBLOCKS.xxx and VQOBJECT.xxx) will not be"
                            "\n         converted.  Use the new graphics files provided with this"
                            "\n         version, or run ZANHDR.EXE to fix the graphics files.\n\n"
                            "Converting world object files\n"
                            "No file PLAYERS.DTA to convert!\n");
  EXPECT_EQ(result.status, 0);
  const Snapshot after = e2e::snapshot(dir.path());
  // The two files are the index written above and the PARAMS.DTA that the run creates; no empty
  // TEXT.DTA or PLAYERS.DTA may appear.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after.at("PARAMS.DTA"),
            fixture::default_params());
}

TEST(Zanupd, EmptyCountsGiveHeadersAlone) {
  e2e::TempDir dir;
  e2e::write_file(dir.file("WORLD.IDX"), fixture::counted(-3));
  e2e::write_file(dir.file("TEXT.DTA"), fixture::counted(0));
  e2e::write_file(dir.file("PLAYERS.DTA"), fixture::counted(-1));
  e2e::write_file(dir.file("PARAMS.DTA"), fixture::params(101));
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(result.status, 0);
  // The closing message follows the heading directly, so no progress line was printed for a
  // record.
  EXPECT_NE(result.out.find("Converting file PLAYERS.DTA\nUpdated statistics file."),
            std::string::npos);
  const Snapshot after = e2e::snapshot(dir.path());
  EXPECT_EQ(after.at("PLAYERS.DTA"), fixture::counted(-1));
  EXPECT_EQ(after.at("TEXT.DTA"), fixture::counted(0));
  EXPECT_EQ(after.at("PARAMS.DTA"), fixture::params(130));
}

// Sample adventures of every older kind come out as the format's rules make
// them (worked out here, not by the upgrader's functions), and as the
// generator's 1.30 sample of the same seed (PARAMS.DTA apart, for 1.00).
TEST(Zanupd, UpgradesSampleAdventuresByTheFormatsRules) {
  e2e::TempDir base;
  const std::vector<std::string> size = {"--worlds", "6", "--objects", "300", "--empty", "4",
                                         "--players", "9", "--texts", "40", "--seed", "7",
                                         "--quiet"};
  // Makes a sample of the given version in its own folder and returns the path. Size and seed are
  // the same for each call, which is what makes the samples comparable across versions. The check
  // inside is an EXPECT because ASSERT macros work only in functions that return void.
  auto make = [&](const std::string& name, const char* version) {
    std::vector<std::string> args = {"adventure", base.file(name), "--version", version};
    args.insert(args.end(), size.begin(), size.end());
    const auto made = e2e::run_zansample(args, base.path());
    EXPECT_EQ(made.status, 0);
    return base.file(name);
  };
  const Snapshot current = e2e::snapshot(make("current", "130"));
  for (const char* version : {"100", "101", "117"}) {
    SCOPED_TRACE(version);
    const std::string dir = make(std::string("from") + version, version);
    // Worked out before the run, because zanupd overwrites the files it is computed from.
    const Snapshot expected = fixture::upgraded_by_hand(e2e::snapshot(dir));
    const auto result = e2e::run(ZANUPD, dir, {"!"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(e2e::describe_difference(expected, e2e::snapshot(dir)), "");
    Snapshot sample = current;
    // An upgrade from 1.00 ends with the default parameters, not those of the generator's 1.30
    // sample, so they are swapped in before comparing.
    if (std::string(version) == "100") sample["PARAMS.DTA"] = fixture::default_params();
    // Compares the two expectations with each other; together with the check above, the upgraded
    // files equal the 1.30 sample too.
    EXPECT_EQ(e2e::describe_difference(expected, sample), "");
  }
}

}  // namespace

namespace {

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa". The phrases counted below cannot overlap themselves.
size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// On a terminal the progress lines are thinned out, but the last one of
// each pass is always shown; redirected, every one is there.
TEST(ZanupdProgress, ThinnedOnATerminalWithTheLastLineAlwaysShown) {
  e2e::TempDir dir;
  const auto made = e2e::run_zansample({"adventure", dir.path(), "--version", "120",
                                       "--worlds", "2", "--objects", "20000",
                                       "--players", "5000", "--quiet"});
  ASSERT_EQ(made.status, 0);
  e2e::RunOptions options;
  options.terminal = true;
  const auto shown = e2e::run(ZANUPD, dir.path(), {"!"}, options);
  EXPECT_EQ(shown.status, 0);
  // World 1 alone has 20000 objects, so staying under 2000 means that fewer than one line in ten
  // was shown. The 500 for 5000 players is the same ratio.
  EXPECT_LT(occurrences(shown.out, "Update World"), 2000u);
  EXPECT_LT(occurrences(shown.out, "Updating statistics record"), 500u);
  // Objects count from 0, so 19999 is the last of 20000. The progress line ends in a bare \r so
  // that the next text overwrites it, while the closing line ends in \r\n because the terminal
  // puts a \r before each \n.
  EXPECT_NE(shown.out.find("Update World   1, Object 19999\rWorld   1 with 20000 objects is now current\r\n"),
            std::string::npos);
  EXPECT_NE(shown.out.find("Updating statistics record 4999\rUpdated statistics file."),
            std::string::npos);
}

// Redirected output has exactly one line per object and per player, still ended by \r. Object 1234
// stands for a line from the middle of the pass, where thinning would show.
TEST(ZanupdProgress, EveryLineWhenRedirected) {
  e2e::TempDir dir;
  const auto made = e2e::run_zansample({"adventure", dir.path(), "--version", "120",
                                       "--worlds", "1", "--objects", "3000",
                                       "--players", "700", "--quiet"});
  ASSERT_EQ(made.status, 0);
  const auto result = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(occurrences(result.out, "Update World"), 3000u);
  EXPECT_EQ(occurrences(result.out, "Updating statistics record"), 700u);
  EXPECT_NE(result.out.find("Update World   0, Object 1234\r"), std::string::npos);
}

}  // namespace
