// zanhdr on adventures as users have them: opened twice, linked, odd files in
// place of graphics files, names in any case, interrupted by a signal.  Each
// case checks stdout, the exit status and the files inside and outside the
// adventure.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
