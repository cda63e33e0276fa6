// zanhdr on adventures as users have them: opened twice, linked, odd files in
// place of graphics files, names in any case, interrupted by a signal.  Each
// case checks stdout, the exit status and the files inside and outside the
// adventure.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "fixer_support.h"

using e2e::Snapshot;

namespace {

const std::string ZANHDR = ZAN_BUILD_DIR "/zanhdr";
const std::string ZANUPD = ZAN_BUILD_DIR "/zanupd";
const std::string ZANVIEW = ZAN_BUILD_DIR "/zanview";
const TileGeometry VLO = {12, 14, 172, 357};
const std::string SIZE_LINE = "\n\n\n\n\n\n\n X =  12, Y =  14, SIZE =    172\n";

// A VLO pair: two block images and three object images.
Snapshot graphics() {
  return {{"VQBLOCKS.VLO", join({image_record(VLO, 'A', "wall", 1), image_record(VLO, 0, "floor", 2)})},
          {"VQOBJECT.VLO", join({image_record(VLO, 0, "sword", 3), image_record(VLO, 'A', "shield", 4),
                                 image_record(VLO, 5, "food", 5)})}};
}

Snapshot converted() {
  Snapshot files = graphics();
  files["XXBLOCKS.VLO"] = headered(2, 2, files.at("VQBLOCKS.VLO"));
  files["XXOBJECT.VLO"] = headered(3, 3, files.at("VQOBJECT.VLO"));
  return files;
}

void write_all(const TempDir& dir, const Snapshot& files) {
  for (const auto& [name, bytes] : files) dir.write(name, bytes);
}

std::string busy_line(const std::string& dir) {
  return "The adventure in " + std::filesystem::canonical(dir).string() +
         " is in use by another ZANUPD or ZANHDR; try again when it has finished.\n";
}

// A second run while zanhdr holds the directory changes nothing and says so
// in one line; zanview only reads and goes ahead.
TEST(ZanhdrSituations, ASecondRunWhileOneHoldsTheDirectory) {
  for (const std::string& program : {ZANHDR, ZANUPD, ZANVIEW}) {
    SCOPED_TRACE(program);
    TempDir dir;
    write_all(dir, graphics());
    e2e::Process holder(ZANHDR, dir.path(), {"-VLO"}, {.env = {"ZAN_TEST_STOP_AT=1"}});
    ASSERT_TRUE(holder.wait_until_stopped());
    if (program == ZANVIEW) {
      const RunResult view = e2e::run(program, dir.path(), {"VQBLOCKS.VLO"});
      EXPECT_EQ(view.status, 0);
      EXPECT_EQ(view.out.rfind("VQBLOCKS.VLO\n", 0), 0u) << view.out;
    } else {
      const RunResult second = e2e::run(program, dir.path(), {program == ZANHDR ? "-VLO" : "!"});
      const std::string banner = program == ZANUPD ? "ZANUPD - Adventure data upgrader.  (c) The makers of ZANTHAR\n"
                                                     "ZANTHAR Version 1.30\n\n"
                                                   : "";
      EXPECT_EQ(second.out, banner + busy_line(dir.path()));
      EXPECT_EQ(second.status, 1);
    }
    EXPECT_EQ(e2e::describe_difference(graphics(), e2e::snapshot(dir.path())), "");
    const RunResult first = holder.finish();
    EXPECT_EQ(first.out, SIZE_LINE);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(e2e::describe_difference(converted(), e2e::snapshot(dir.path())), "");
  }
}

using e2e::careful;
using e2e::lower_case;
using e2e::mixed_case;
using e2e::Place;
using Arrange = std::function<void(const Place&)>;

// An input that is there but is no readable regular file is refused before
// the display or any file is touched, the object file's as well as the
// block file's; never a wait.
TEST(ZanhdrSituations, OddInputsAreRefusedBeforeAnyChange) {
  const std::vector<std::tuple<const char*, Arrange, std::string>> cases = {
      {"fifo_blocks", [](const Place& p) { p.fifo("VQBLOCKS.VLO"); },
       "File VQBLOCKS.VLO is a FIFO, not a regular file!\n"},
      {"directory_blocks", [](const Place& p) { p.directory("VQBLOCKS.VLO"); },
       "File VQBLOCKS.VLO is a directory, not a regular file!\n"},
      {"device_objects", [](const Place& p) { p.link("VQOBJECT.VLO", "/dev/zero"); },
       "File VQOBJECT.VLO is a device, not a regular file!\n"},
      {"unreadable_objects", [](const Place& p) { p.unreadable("VQOBJECT.VLO"); },
       "File VQOBJECT.VLO can't be opened: Permission denied!\n"},
  };
  for (const auto& [name, arrange, message] : cases) {
    SCOPED_TRACE(name);
    Place place;
    write_all(place.dir, graphics());
    arrange(place);
    const Snapshot inside = e2e::snapshot(place.dir.path());
    const RunResult run = e2e::run(ZANHDR, place.dir.path(), {"-VLO"}, careful());
    EXPECT_EQ(run.out, message);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(e2e::describe_difference(inside, e2e::snapshot(place.dir.path())), "");
  }
}

// Inputs read through a symbolic link convert as the files themselves; the
// files linked to stay as they were.
TEST(ZanhdrSituations, LinkedInputsAreReadThroughTheLink) {
  Place place;
  write_all(place.dir, graphics());
  place.link("VQBLOCKS.VLO");
  place.link("VQOBJECT.VLO");
  const Snapshot outside = e2e::snapshot(place.outside.path());
  const RunResult run = e2e::run(ZANHDR, place.dir.path(), {"-VLO"}, careful());
  EXPECT_EQ(run.out, SIZE_LINE);
  EXPECT_EQ(run.status, 0);
  const Snapshot after = e2e::snapshot(place.dir.path());
  EXPECT_EQ(after.at("XXBLOCKS.VLO"), converted().at("XXBLOCKS.VLO"));
  EXPECT_EQ(after.at("XXOBJECT.VLO"), converted().at("XXOBJECT.VLO"));
  EXPECT_EQ(e2e::describe_difference(outside, e2e::snapshot(place.outside.path())), "");
}

// Graphics files copied in lower or mixed case convert as their upper-case
// twins: the same stdout, status and bytes.  New outputs get the kit's
// names, an output that is there keeps its own, and a leftover temporary
// file in any case goes.
TEST(ZanhdrSituations, NamesInAnyCaseGiveWhatTheUpperCaseTwinGives) {
  for (auto rename : {lower_case, mixed_case}) {
    SCOPED_TRACE(rename("ZANHDR"));
    TempDir dir;
    const Snapshot files = graphics();
    for (const auto& [name, bytes] : files) dir.write(rename(name), bytes);
    dir.write(rename("XXOBJECT.VLO"), {1, 2, 3});  // an older output, replaced
    dir.write(rename("$$BLOCKS.VLO"), std::vector<uint8_t>(999, 0xEE));
    const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
    EXPECT_EQ(run.out, SIZE_LINE);
    EXPECT_EQ(run.status, 0);
    const Snapshot done = converted();
    const Snapshot expected = {{rename("VQBLOCKS.VLO"), done.at("VQBLOCKS.VLO")},
                               {rename("VQOBJECT.VLO"), done.at("VQOBJECT.VLO")},
                               {"XXBLOCKS.VLO", done.at("XXBLOCKS.VLO")},
                               {rename("XXOBJECT.VLO"), done.at("XXOBJECT.VLO")}};
    EXPECT_EQ(e2e::describe_difference(expected, e2e::snapshot(dir.path())), "");
  }
}

// Two names for one graphics file, differing only in case: which one is
// meant is unclear, so nothing is touched.
TEST(ZanhdrSituations, TwoNamesThatDifferOnlyInCaseAreRefused) {
  for (const auto& [extra, message] : std::vector<std::pair<std::string, std::string>>{
           {"vqblocks.vlo", "Files VQBLOCKS.VLO and vqblocks.vlo"},
           {"XXobject.VLO", "Files XXOBJECT.VLO and XXobject.VLO"}}) {
    SCOPED_TRACE(extra);
    TempDir dir;
    write_all(dir, graphics());
    if (extra[0] == 'X') dir.write("XXOBJECT.VLO", {7});
    dir.write(extra, {1, 2});
    const Snapshot before = e2e::snapshot(dir.path());
    const RunResult run = run_zanhdr(dir.path(), {"-VLO"});
    EXPECT_EQ(run.out, message + " differ only in case: rename or remove one of them!\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
  }
}

// Interrupted while it writes an output: zanhdr removes its own temporary
// file, and only that, then ends as the signal ends a program.
TEST(ZanhdrSituations, AnInterruptRemovesOnlyItsOwnTemporaryFile) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    TempDir dir;
    write_all(dir, graphics());
    dir.write("XXBLOCKS.VLO", {1, 2, 3});  // an older output, left whole
    const Snapshot before = e2e::snapshot(dir.path());
    // Point 2 is the first write into $$BLOCKS.VLO.
    e2e::Process run(ZANHDR, dir.path(), {"-VLO"}, {.env = {"ZAN_TEST_STOP_AT=2"}});
    ASSERT_TRUE(run.wait_until_stopped());
    ASSERT_TRUE(e2e::snapshot(dir.path()).count("$$BLOCKS.VLO"));
    run.send(signal_number);
    EXPECT_EQ(run.finish().signal, signal_number);
    EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
  }
}

// Outside text (here the screenshot's name) is shown with its control
// bytes escaped.
TEST(ZanhdrSituations, AnEscapedName) {
  TempDir dir;
  write_all(dir, graphics());
  RunOptions options;
  options.capture_stderr = true;
  options.env = {"ZANHDR_SCREENSHOT=no/such\033[2J/s.png"};
  const RunResult run = run_zanhdr(dir.path(), {"-VLO"}, options);
  EXPECT_EQ(run.out, SIZE_LINE);
  EXPECT_EQ(run.err.rfind("zanhdr: can't write the screenshot no/such\\x1B[2J/s.png: ", 0), 0u) << run.err;
  EXPECT_EQ(run.status, 0);
}

// A backup made of hard links keeps its own bytes: the outputs are new
// files renamed into place, never rewritten in place.
TEST(ZanhdrSituations, AHardLinkedBackupKeepsItsOwnBytes) {
  Place place;
  Snapshot old = graphics();
  old["XXBLOCKS.VLO"] = {1, 2, 3};
  old["XXOBJECT.VLO"] = {4, 5, 6};
  write_all(place.dir, old);
  for (const auto& [name, bytes] : old) {
    ASSERT_EQ(::link(place.dir.file(name).c_str(), place.outside.file(name).c_str()), 0);
  }
  const RunResult run = run_zanhdr(place.dir.path(), {"-VLO"});
  EXPECT_EQ(run.out, SIZE_LINE);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(e2e::describe_difference(converted(), e2e::snapshot(place.dir.path())), "");
  EXPECT_EQ(e2e::describe_difference(old, e2e::snapshot(place.outside.path())), "");
}

}  // namespace
