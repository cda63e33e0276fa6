// zansample on a disk that fills up: the file it cannot write is reported,
// the status is 1, and no temporary file is left behind, neither of the file
// that failed nor of the files still open around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"

namespace {

TEST(ZansampleFullDisk, AFailedFileLeavesNoTemporaryFiles) {
  struct Case {
    std::vector<std::string> args;
    const char* failed;  // the file named in the message
    std::vector<std::string> left;
  };
  // An object file of 2000 objects (78000 bytes) fails while WORLD.IDX is
  // still being written; TEXT.DTA came before and stays.
  const Case cases[] = {
      {{"adventure", ".", "--worlds", "2", "--objects", "2000"}, "WORLDO.000", {"TEXT.DTA"}},
      {{"graphics", ".", "--mode", "VHI", "--blocks", "200"}, "VQBLOCKS.VHI", {}},
  };
  for (const Case& c : cases) {
    e2e::TempDir dir;
    e2e::RunOptions options;
    options.file_size_limit = 20000;
    options.capture_stderr = true;
    const e2e::RunResult run = e2e::run(ZAN_BUILD_DIR "/zansample", dir.path(), c.args, options);
    EXPECT_EQ(run.status, 1) << c.failed;
    EXPECT_NE(run.err.find(std::string("zansample: can't write ./") + c.failed + ": "), std::string::npos) << run.err;
    EXPECT_EQ(dir.entries(), c.left) << c.failed;
  }
}

}  // namespace
