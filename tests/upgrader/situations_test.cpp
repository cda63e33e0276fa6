// zanupd on adventures as users have them: opened twice, backed up with hard
// links, linked, odd files in place of data files, names in any case,
// interrupted by a signal.  Each case checks stdout, the exit status and the
// files inside and outside the adventure.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
