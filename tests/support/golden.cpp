/*
 * Compares a test's picture with a stored PNG and returns a gtest result that says how they
 * differ. The reference lies in the source tree, while a differing picture goes to the build tree.
 * The comparison runs from the missing reference through the unreadable one to the pixels, and
 * each stage returns with its own message.
 */
#include "golden.h"

#include <filesystem>

namespace {

std::filesystem::path reference_path(const std::string& folder, const std::string& name) {
  return std::filesystem::path(ZAN_SOURCE_DIR) / "tests" / folder / "golden" / (name + ".png");
}

std::filesystem::path actual_path(const std::string& name) {
  return std::filesystem::path(ZAN_BUILD_DIR) / "tests" / (name + "-ACTUAL.png");
}

}  // namespace

::testing::AssertionResult matches_golden(const std::string& folder, const std::string& name,
                                          const RgbImage& picture) {
  std::filesystem::path reference = reference_path(folder, name);
  std::filesystem::path actual = actual_path(name);
  if (!std::filesystem::exists(reference)) {
    std::error_code ignored;
    std::filesystem::create_directories(reference.parent_path(), ignored);
    if (!write_png(reference.string().c_str(), picture)) {
      return ::testing::AssertionFailure() << "cannot write the reference " << reference;
    }
    // A failure even though the write worked: the next run finds the file and compares against it.
    return ::testing::AssertionFailure() << "no reference yet: written " << reference << ", look at it";
  }
  RgbImage expected;
  if (!read_png(reference.string().c_str(), expected)) {
    return ::testing::AssertionFailure() << "cannot read the reference " << reference;
  }
  if (expected == picture) {
    std::error_code ignored;
    // Removes the picture an earlier failing run may have left, so that an ACTUAL file always
    // belongs to a current failure.
    std::filesystem::remove(actual, ignored);
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << name << " differs from its reference";
  // Pixels are compared only when the sizes agree, so that both pictures can be indexed by the
  // same x and y.
  if (expected.width != picture.width || expected.height != picture.height) {
    failure << ": " << picture.width << " x " << picture.height << " instead of " << expected.width << " x "
            << expected.height;
  } else {
    int differing = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (picture.pixel(x, y) == expected.pixel(x, y)) continue;
        // The old count is tested, so only the first difference, in row order, sets the position.
        if (differing++ == 0) {
          first_x = x;
          first_y = y;
        }
      }
    }
    failure << ": " << differing << " pixels, the first at (" << first_x << ", " << first_y << ")";
  }
  if (write_png(actual.string().c_str(), picture)) failure << "; see " << actual;
  return failure;
}
