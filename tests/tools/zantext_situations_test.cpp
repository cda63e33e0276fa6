// zantext where the adventure's names are odd (POSIX only): a TEXT.DTA that
// is a symbolic link, and two entries that are TEXT.DTA in some case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e.h"

namespace {

const e2e::Bytes NO_RECORD = {0, 0, 0, 0};

e2e::RunResult zantext(const std::string& dir, const std::vector<std::string>& args) {
  e2e::RunOptions options;
  options.capture_stderr = true;
  return e2e::run(ZAN_BUILD_DIR "/zantext", dir, args, options);
}

// The export reads through a link; the import would part the link from its
// target, and refuses.
TEST(ZantextSituations, ASymbolicLinkIsReadButNotReplaced) {
  e2e::Place place;
  // One record of 4 blank lines, XOR byte 96h: 60 blanks (20h ^ 96h = B6h)
  // and the zero, at 4, 65, 126 and 187.
  e2e::Bytes file = {1, 0, 0, 0};
  for (int line = 0; line < 4; ++line) {
    file.insert(file.end(), 60, 0xB6);
    file.push_back(0x96);
  }
  place.dir.write("TEXT.DTA", file);
  place.link("TEXT.DTA");
  place.dir.write("in.txt", e2e::bytes_of("#000\n\n\n\n\n"));
  const e2e::Snapshot before = e2e::snapshot(place.dir.path());
  const e2e::RunResult out = zantext(place.dir.path(), {"export"});
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "#000\n\n\n\n\n");
  const e2e::RunResult in = zantext(place.dir.path(), {"import", "in.txt"});
  EXPECT_EQ(in.status, 1);
  EXPECT_EQ(in.out, "");
  EXPECT_EQ(in.err, "zantext: TEXT.DTA: is a symbolic link: the new version would be a file of its own; not "
                    "replaced\n");
  EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(place.dir.path())), "");
}

// Which of two names is meant is unclear: neither command goes on.
TEST(ZantextSituations, TwoNamesThatDifferOnlyInCase) {
  const std::vector<std::vector<std::string>> commands = {{"export"}, {"import", "in.txt"}};
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0]);
    e2e::TempDir dir;
    dir.write("TEXT.DTA", NO_RECORD);
    dir.write("text.dta", NO_RECORD);
    dir.write("in.txt", {});
    const e2e::Snapshot before = e2e::snapshot(dir.path());
    const e2e::RunResult run = zantext(dir.path(), args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zantext: TEXT.DTA and text.dta differ only in case: rename or remove one of them, or "
                       "name the file\n");
    EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
  }
}

}  // namespace
