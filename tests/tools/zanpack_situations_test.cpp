// zanpack where POSIX alone can make the situation: a symbolic link in the
// file's place, and two pictures whose names differ only in case.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/picture/png_image.h"
#include "zanview_support.h"

namespace {

using namespace zanview_test;

// Standard error is captured because both halves of the test compare zanpack's messages word for
// word; the relative names in `args` are looked up from `dir`.
RunResult run_zanpack(const std::string& dir, const std::vector<std::string>& args) {
  e2e::RunOptions options;
  options.capture_stderr = true;
  return e2e::run(ZAN_BUILD_DIR "/zanpack", dir, args, options);
}

// Nothing is drawn on the picture. It has the 12 x 14 size of a CLO image, so its size can't be
// the reason for a refusal and the situation under test is the one left.
Bytes plain_png() {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(encode_png(RgbImage(12, 14), bytes));
  return bytes;
}

TEST(ZanpackSituations, ALinkInTheFilesPlaceAndTwoNamesForOnePicture) {
  e2e::Place place;
  const Bytes file = GraphicsFileBuilder(CLO).records(2, 0).bytes();
  place.dir.write("VQBLOCKS.CLO", file);
  place.link("VQBLOCKS.CLO");
  std::filesystem::create_directories(place.dir.file("pics"));
  place.dir.write("pics/001.png", plain_png());
  RunResult run = run_zanpack(place.dir.path(), {"VQBLOCKS.CLO", "pics"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "zanpack: VQBLOCKS.CLO: is a symbolic link: packing would replace it with a file of its own\n");

  e2e::TempDir dir;
  dir.write("VQBLOCKS.CLO", file);
  std::filesystem::create_directories(dir.file("pics"));
  dir.write("pics/001.png", plain_png());
  // Needs a file system that tells case apart, or this would overwrite the picture just written.
  // Image 1 exists in the file of two records, so neither name is out of range by itself.
  dir.write("pics/001.PNG", plain_png());
  run = run_zanpack(dir.path(), {"VQBLOCKS.CLO", "pics"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "zanpack: pics/001.PNG and 001.png name the same image: rename or remove one of them\n"
            "zanpack: VQBLOCKS.CLO is left as it was\n");
  EXPECT_EQ(dir.read("VQBLOCKS.CLO"), file);
}

}  // namespace
