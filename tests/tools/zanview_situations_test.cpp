// zanview on files as users have them: links, FIFOs, devices, files it may
// not read.  It only reads, so every file stays as it was.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "zanview_support.h"

namespace zanview_test {
namespace {

constexpr int VLO = 1;

RunResult run_careful(const std::string& dir, const std::vector<std::string>& args) {
  e2e::RunOptions options = e2e::careful();
  options.capture_stderr = true;
  return e2e::run(ZAN_BUILD_DIR "/zanview", dir, args, options);
}

// A file that is no readable regular file is told on standard error, never
// waited for or read as endless zeros; the other files are still shown.
TEST(ZanviewSituations, OddFilesAreToldApartAndNothingWaits) {
  TempDir dir;
  dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(2, 0).bytes());
  dir.write("VQHIDDEN.VLO", GraphicsFileBuilder(VLO).records(1, 0).bytes());
  ASSERT_EQ(::chmod(dir.file("VQHIDDEN.VLO").c_str(), 0), 0);
  ASSERT_EQ(::mkfifo(dir.file("VQPIPE.VLO").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", dir.file("VQZERO.VLO").c_str()), 0);
  const e2e::Snapshot before = e2e::snapshot(dir.path());
  const RunResult run = run_careful(dir.path(), {"VQPIPE.VLO", "VQZERO.VLO", "VQHIDDEN.VLO", "VQBLOCKS.VLO"});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.err,
            "zanview: VQPIPE.VLO: cannot open: a FIFO, not a regular file\n"
            "zanview: VQZERO.VLO: cannot open: a device, not a regular file\n"
            "zanview: VQHIDDEN.VLO: cannot open: Permission denied\n");
  EXPECT_EQ(run.out.rfind("VQBLOCKS.VLO\n", 0), 0u) << run.out;
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
}

// A graphics file read through a symbolic link is summed up as the file
// itself.
TEST(ZanviewSituations, ALinkIsReadThroughToItsFile) {
  TempDir dir, outside;
  outside.write("VQOBJECT.VLO", GraphicsFileBuilder(VLO).records(3, 'b').bytes());
  ASSERT_EQ(::symlink(outside.file("VQOBJECT.VLO").c_str(), dir.file("VQOBJECT.VLO").c_str()), 0);
  const RunResult linked = run_careful(dir.path(), {"VQOBJECT.VLO"});
  const RunResult direct = run_careful(outside.path(), {"VQOBJECT.VLO"});
  EXPECT_EQ(linked.out, direct.out);
  EXPECT_EQ(linked.status, 0);
  EXPECT_EQ(linked.err, "");
}

// File names from the command line are outside text: their control bytes
// are shown escaped, on standard output and on standard error.
TEST(ZanviewSituations, EscapedNames) {
  TempDir dir;
  const std::string clears = "VQ\033[2J.VLO";
  dir.write(clears, GraphicsFileBuilder(VLO).records(1, 0).bytes());
  const RunResult run = run_careful(dir.path(), {clears, "VQ\033]0;owned\007.VLO", "-o", "s\033[5m.png"});
  EXPECT_EQ(run.out.rfind("VQ\\x1B[2J.VLO\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("  sheet:       s\\x1B[5m-VQ\\x1B[2J.VLO.png ("), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "zanview: VQ\\x1B]0;owned\\x07.VLO: cannot open: No such file or directory\n");
  EXPECT_EQ(run.out.find('\033'), std::string::npos);
  EXPECT_EQ(run.status, 1);
  const RunResult option = run_careful(dir.path(), {"--\033[2J", clears});
  EXPECT_EQ(option.err, "zanview: unknown option '--\\x1B[2J'\nTry 'zanview --help'.\n");
  EXPECT_EQ(option.status, 2);
}

// Interrupted while it writes a sheet, zanview removes the sheet's
// temporary file and ends as the signal ends a program.
TEST(ZanviewSituations, AnInterruptRemovesTheSheetsTemporaryFile) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    TempDir dir;
    dir.write("VQBLOCKS.VLO", GraphicsFileBuilder(VLO).records(3, 0).bytes());
    const e2e::Snapshot before = e2e::snapshot(dir.path());
    e2e::RunOptions options = e2e::careful();
    options.env = {"ZAN_TEST_STOP_AT=2"};  // the first write into the sheet's temporary file
    e2e::Process run(ZAN_BUILD_DIR "/zanview", dir.path(), {"-o", "sheet.png", "VQBLOCKS.VLO"}, options);
    ASSERT_TRUE(run.wait_until_stopped());
    ASSERT_EQ(e2e::snapshot(dir.path()).size(), 2u);
    run.send(signal_number);
    EXPECT_EQ(run.finish().signal, signal_number);
    EXPECT_EQ(e2e::describe_difference(before, e2e::snapshot(dir.path())), "");
  }
}

}  // namespace
}  // namespace zanview_test
