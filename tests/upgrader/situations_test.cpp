// zanupd on adventures as users have them: opened twice, backed up with hard
// links, linked, odd files in place of data files, names in any case,
// interrupted by a signal.  Each case checks stdout, the exit status and the
// files inside and outside the adventure.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "e2e.h"
#include "fixture.h"

using e2e::Bytes;
using e2e::Snapshot;

namespace {

const std::string ZANUPD = ZAN_BUILD_DIR "/zanupd";
const std::string ZANHDR = ZAN_BUILD_DIR "/zanhdr";
const std::string UNCHANGED = "Nothing has been changed.\n";

std::string busy_line(const std::string& dir) {
  return "The adventure in " + std::filesystem::canonical(dir).string() +
         " is in use by another ZANUPD or ZANHDR; try again when it has finished.\n";
}

// A zanupd ! stopped at its first change, holding the directory.
std::unique_ptr<e2e::Process> stopped_upgrade(const std::string& dir) {
  auto holder = std::make_unique<e2e::Process>(ZANUPD, dir, std::vector<std::string>{"!"},
                                               e2e::RunOptions{.env = {"ZAN_TEST_STOP_AT=1"}});
  EXPECT_TRUE(holder->wait_until_stopped());
  return holder;
}

// A second run while one holds the directory changes nothing and says so in
// one line; once the first has finished, the adventure is as after one run.
TEST(ZanupdSituations, ASecondRunWhileOneHoldsTheDirectory) {
  struct Second {
    std::string program;
    std::vector<std::string> args;
    bool refused;
  };
  const std::vector<Second> seconds = {
      {ZANUPD, {"!"}, true},
      {ZANHDR, {"-VLO"}, true},
      {ZANUPD, {}, false},  // only reads: no hold needed
  };
  for (const Second& second : seconds) {
    SCOPED_TRACE(second.program + (second.args.empty() ? "" : " " + second.args[0]));
    e2e::TempDir dir;
    const Snapshot before = fixture::classic(100);
    fixture::write_all(dir.path(), before);
    auto holder = stopped_upgrade(dir.path());
    const auto run = e2e::run(second.program, dir.path(), second.args);
    if (second.refused) {
      EXPECT_EQ(run.out, (second.program == ZANUPD ? fixture::banner() : "") + busy_line(dir.path()));
      EXPECT_EQ(run.status, 1);
    } else {
      EXPECT_EQ(run.out, fixture::banner() + fixture::warning());
      EXPECT_EQ(run.status, 0);
    }
    EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
    const auto first = holder->finish();
    EXPECT_EQ(first.out, fixture::classic_output(100));
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(100), e2e::snapshot(dir.path())), "");
  }
}

// A directory that cannot be held at all (here one the program may not
// read) is not worked in without the hold.
TEST(ZanupdSituations, ADirectoryThatCannotBeLocked) {
  e2e::TempDir dir;
  fixture::write_all(dir.path(), fixture::classic(115));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0311), 0);
  const auto run = e2e::run(ZANUPD, dir.path(), {"!"}, e2e::careful());
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(run.out, fixture::banner() + "Can't lock the adventure in " +
                         std::filesystem::canonical(dir.path()).string() + ": Permission denied\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(e2e::describe_difference(fixture::classic(115), e2e::snapshot(dir.path())), "");
}

// A killed run leaves no lock behind: the next run goes ahead.
TEST(ZanupdSituations, AKilledHolderLeavesNothingToCleanUp) {
  e2e::TempDir dir;
  fixture::write_all(dir.path(), fixture::classic(115));
  auto holder = stopped_upgrade(dir.path());
  holder->send(SIGKILL);
  EXPECT_EQ(holder->finish().signal, SIGKILL);
  const auto run = e2e::run(ZANUPD, dir.path(), {"!"});
  EXPECT_EQ(run.out, fixture::classic_output(115));
  EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(115), e2e::snapshot(dir.path())), "");
}

using e2e::careful;
using e2e::lower_case;
using e2e::mixed_case;
using e2e::Place;
using Arrange = std::function<void(const Place&)>;

struct Refusal {
  const char* name;
  int version;
  Arrange arrange;
  std::string message;
};

// A file that is not what its name promises is refused before anything is
// written: the reason, "Nothing has been changed.", status 1, and every file
// inside and outside the adventure as it was.  Never a wait.
TEST(ZanupdSituations, OddFilesAreRefusedBeforeAnyChange) {
  const std::string link = " is a symbolic link: an upgrade would replace it with a file of its own\n";
  const std::string twice = " differ only in case: rename or remove one of them\n";
  const std::vector<Refusal> cases = {
      {"linked_world", 115, [](const Place& p) { p.link("WORLDO.000"); }, "File WORLDO.000" + link},
      {"linked_params", 115, [](const Place& p) { p.link("PARAMS.DTA"); }, "File PARAMS.DTA" + link},
      {"linked_text", 100, [](const Place& p) { p.link("TEXT.DTA"); }, "File TEXT.DTA" + link},
      {"linked_players", 100, [](const Place& p) { p.link("PLAYERS.DTA"); }, "File PLAYERS.DTA" + link},
      {"dangling_world", 100, [](const Place& p) { p.link("WORLDO.003", p.outside.file("gone")); },
       "File WORLDO.003" + link},
      {"fifo_text", 100, [](const Place& p) { p.fifo("TEXT.DTA"); },
       "File TEXT.DTA is a FIFO, not a regular file\n"},
      {"fifo_index", 115, [](const Place& p) { p.fifo("WORLD.IDX"); },
       "File WORLD.IDX is a FIFO, not a regular file\n"},
      {"fifo_world", 115, [](const Place& p) { p.fifo("WORLDO.003"); },
       "File WORLDO.003 is a FIFO, not a regular file\n"},
      {"device_index", 100, [](const Place& p) { p.link("WORLD.IDX", "/dev/zero"); },
       "File WORLD.IDX is a device, not a regular file\n"},
      {"directory_players", 115, [](const Place& p) { p.directory("PLAYERS.DTA"); },
       "File PLAYERS.DTA is a directory, not a regular file\n"},
      {"directory_world", 100, [](const Place& p) { p.directory("WORLDO.003"); },
       "File WORLDO.003 is a directory, not a regular file\n"},
      {"unreadable_text", 100, [](const Place& p) { p.unreadable("TEXT.DTA"); },
       "File TEXT.DTA can't be opened: Permission denied\n"},
      {"unreadable_index", 100, [](const Place& p) { p.unreadable("WORLD.IDX"); },
       "File WORLD.IDX can't be opened: Permission denied\n"},
      {"unreadable_world", 115, [](const Place& p) { p.unreadable("WORLDO.000"); },
       "File WORLDO.000 can't be opened: Permission denied\n"},
      // Two names for one file, differing only in case.
      {"two_params", 115, [](const Place& p) { p.dir.write("params.dta", fixture::params(130)); },
       "Files PARAMS.DTA and params.dta" + twice},
      {"two_indexes", 100, [](const Place& p) { p.dir.write("World.Idx", fixture::world_index({})); },
       "Files WORLD.IDX and World.Idx" + twice},
      {"two_texts", 100, [](const Place& p) { p.dir.write("text.DTA", fixture::old_text(1)); },
       "Files TEXT.DTA and text.DTA" + twice},
      {"two_worlds", 115, [](const Place& p) { p.dir.write("worldo.003", {}); }, "Files WORLDO.003 and worldo.003" + twice},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    Place place;
    fixture::write_all(place.dir.path(), fixture::classic(c.version));
    c.arrange(place);
    const Snapshot inside = e2e::snapshot(place.dir.path());
    const Snapshot outside = e2e::snapshot(place.outside.path());
    const auto run = e2e::run(ZANUPD, place.dir.path(), {"!"},
                              careful());
    EXPECT_EQ(run.out, fixture::banner() + c.message + UNCHANGED);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(e2e::describe_difference(inside, e2e::snapshot(place.dir.path())), "");
    EXPECT_EQ(e2e::describe_difference(outside, e2e::snapshot(place.outside.path())), "");
  }
}

// Whatever keeps PARAMS.DTA from being read ends the run at once with the
// kit's words and status 0, with or without "!": never a wait, and never a
// device read as a version.
TEST(ZanupdSituations, AParamsFileThatCannotBeReadEndsTheRunAtOnce) {
  const std::vector<std::pair<const char*, Arrange>> cases = {
      {"fifo", [](const Place& p) { p.fifo("PARAMS.DTA"); }},
      {"device", [](const Place& p) { p.link("PARAMS.DTA", "/dev/zero"); }},
      {"directory", [](const Place& p) { p.directory("PARAMS.DTA"); }},
      {"unreadable", [](const Place& p) { p.unreadable("PARAMS.DTA"); }},
      {"dangling_link", [](const Place& p) { p.link("PARAMS.DTA", p.outside.file("gone")); }},
  };
  for (const auto& [name, arrange] : cases) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"!"}, std::vector<std::string>{}}) {
      SCOPED_TRACE(std::string(name) + (args.empty() ? "" : " !"));
      Place place;
      fixture::write_all(place.dir.path(), fixture::classic(115));
      arrange(place);
      const Snapshot inside = e2e::snapshot(place.dir.path());
      const auto run = e2e::run(ZANUPD, place.dir.path(), args,
                                careful());
      EXPECT_EQ(run.out, fixture::banner() + "File PARAMS.DTA exists, but can't be opened!\n");
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(e2e::describe_difference(inside, e2e::snapshot(place.dir.path())), "");
    }
  }
}

// After a backup made of hard links, upgrading either copy leaves every
// byte of the other as it was: the stamp too writes a new PARAMS.DTA.
TEST(ZanupdSituations, AHardLinkedBackupKeepsItsOwnBytes) {
  for (int version : {100, 115}) {
    SCOPED_TRACE(version);
    Place place;
    const Snapshot old = fixture::classic(version);
    fixture::write_all(place.dir.path(), old);
    for (const auto& [name, bytes] : old) {
      ASSERT_EQ(::link(place.dir.file(name).c_str(), place.outside.file(name).c_str()), 0);
    }
    const auto first = e2e::run(ZANUPD, place.dir.path(), {"!"});
    EXPECT_EQ(first.out, fixture::classic_output(version));
    EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(version), e2e::snapshot(place.dir.path())), "");
    EXPECT_EQ(e2e::describe_difference(old, e2e::snapshot(place.outside.path())), "");
    // The backup is still the old adventure, and upgrades as one.
    const auto second = e2e::run(ZANUPD, place.outside.path(), {"!"});
    EXPECT_EQ(second.out, fixture::classic_output(version));
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(version), e2e::snapshot(place.outside.path())), "");
  }
}

Snapshot renamed(const Snapshot& files, std::string (*rename)(std::string), const std::string& keep = "") {
  Snapshot out;
  for (const auto& [name, bytes] : files) out[name == keep ? name : rename(name)] = bytes;
  return out;
}

// DOS names have no case: an adventure copied in lower or mixed case comes
// out with the same bytes, stdout and status as its upper-case twin.  Each
// replaced file keeps its name; a new PARAMS.DTA gets the kit's; a leftover
// temporary file in any case goes.
TEST(ZanupdSituations, NamesInAnyCaseGiveWhatTheUpperCaseTwinGives) {
  for (auto rename : {lower_case, mixed_case}) {
    for (int version : {100, 115}) {
      for (const std::vector<std::string>& args : {std::vector<std::string>{"!"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(rename("ZANUPD") + " " + std::to_string(version) + (args.empty() ? "" : " !"));
        e2e::TempDir upper, twin;
        fixture::write_all(upper.path(), fixture::classic(version));
        fixture::write_all(twin.path(), renamed(fixture::classic(version), rename));
        twin.write(rename("TEMP$$$$.$$$"), Bytes(5000, 0xEE));
        const auto expected = e2e::run(ZANUPD, upper.path(), args);
        const auto run = e2e::run(ZANUPD, twin.path(), args);
        EXPECT_EQ(run.out, expected.out);
        EXPECT_EQ(run.status, expected.status);
        Snapshot after = renamed(e2e::snapshot(upper.path()), rename, version == 100 ? "PARAMS.DTA" : "");
        if (args.empty()) after[rename("TEMP$$$$.$$$")] = Bytes(5000, 0xEE);  // nothing written without "!"
        EXPECT_EQ(e2e::describe_difference(after, e2e::snapshot(twin.path())), "");
      }
    }
  }
}

// Interrupted while it writes a new version: the program removes the
// temporary file it created, and only that, then ends as the signal ends a
// program.  Every file stays as it was; a later run completes the job.
TEST(ZanupdSituations, AnInterruptRemovesOnlyItsOwnTemporaryFile) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    e2e::TempDir dir;
    const Snapshot before = fixture::classic(115);
    fixture::write_all(dir.path(), before);
    // Point 2 is the first write into the new WORLDO.000.
    e2e::Process run(ZANUPD, dir.path(), {"!"}, {.env = {"ZAN_TEST_STOP_AT=2"}});
    ASSERT_TRUE(run.wait_until_stopped());
    ASSERT_TRUE(e2e::snapshot(dir.path()).count("TEMP$$$$.$$$"));
    run.send(signal_number);
    const auto ended = run.finish();
    EXPECT_EQ(ended.signal, signal_number);
    EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
    EXPECT_EQ(e2e::run(ZANUPD, dir.path(), {"!"}).out, fixture::classic_output(115));
    EXPECT_EQ(e2e::describe_difference(fixture::classic_upgraded(115), e2e::snapshot(dir.path())), "");
  }
  // Before it has created one, a leftover of an earlier run is not its own.
  e2e::TempDir dir;
  Snapshot before = fixture::classic(115);
  before["TEMP$$$$.$$$"] = Bytes(100, 0xEE);
  fixture::write_all(dir.path(), before);
  e2e::Process run(ZANUPD, dir.path(), {"!"}, {.env = {"ZAN_TEST_STOP_AT=1"}});
  ASSERT_TRUE(run.wait_until_stopped());
  run.send(SIGTERM);
  EXPECT_EQ(run.finish().signal, SIGTERM);
  EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
}

// A directory name is outside text: its control bytes are shown escaped,
// never sent to the terminal.
TEST(ZanupdSituations, AnEscapedDirectoryName) {
  e2e::TempDir base;
  const std::string dir = base.file("adv\033[2J\033]0;x\007");
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  fixture::write_all(dir, fixture::classic(115));
  auto holder = stopped_upgrade(dir);
  const auto run = e2e::run(ZANUPD, dir, {"!"});
  EXPECT_EQ(run.out, fixture::banner() + "The adventure in " + std::filesystem::canonical(base.path()).string() +
                         "/adv\\x1B[2J\\x1B]0;x\\x07 is in use by another ZANUPD or ZANHDR; try again when it "
                         "has finished.\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(holder->finish().status, 0);
}

}  // namespace
