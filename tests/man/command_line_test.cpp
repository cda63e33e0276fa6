// Every program's command line: --help and --version, a wrong option, and the
// reason given on standard error beside a message of the kit's that has
// none.  Each case names the stream its text goes to, the text's first line
// (or a line it must hold) and the exit status; the other stream must hold
// nothing but what the case allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

// Runs every program's command line against one table of expectations. Each row of the table is a
// Case; the single test walks the rows, giving each a fresh temporary directory, an optional setup
// that puts files there, and one run of the program with both streams kept apart. The exit status
// is compared first, then the expected line in the named stream, then what the other stream may
// hold. Which of the last checks apply follows from the row alone: its stream, its status and
// whether stdout_has is filled.
const std::string BUILD = ZAN_BUILD_DIR;

// Picks the stream that `line` is looked for in; the same choice decides which rule the other
// stream is held to.
enum class Stream { out, err };

// The rows fill this by position, so the order of the fields matters: a row that needs only a
// later field must spell out the ones before it, as in `world_index_only, {}, true`. The defaults
// let a plain row stop after the status.
struct Case {
  std::string program;
  std::vector<std::string> args;
  Stream stream;
  std::string line;  // the first line of that stream, or with `anywhere` a line in it
  int status;
  // Runs in the case's directory before the program starts; null when the program needs no files.
  std::function<void(const e2e::TempDir&)> setup = nullptr;
  std::vector<std::string> env = {};
  bool anywhere = false;        // `line` may be any line of the stream
  // Read only when `stream` is err. Empty there means stdout must be empty too; filled, it is a
  // text stdout must contain, and stderr must then be exactly one line.
  std::string stdout_has = "";  // with a reason line: the kit's message, still on stdout
};

// Splits at newlines and drops them. A closing newline adds no empty last line, but blank lines
// inside are kept: "a\n\nb\n" gives "a", "", "b", and empty text gives no lines at all.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then becomes size + 1,
    // which ends the loop.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void world_index_only(const e2e::TempDir& dir) { dir.write("WORLD.IDX", {0, 0, 0, 0}); }

// Puts a directory where a program expects a file, to make its open or create fail. Unlike
// permission bits, this also stops a test run as root. The file inside keeps the directory from
// being removed as an empty one.
void make_directory(const e2e::TempDir& dir, const char* name) {
  // A failure here leaves only this helper, not the test, so the case would still run, without the
  // file inside.
  ASSERT_TRUE(std::filesystem::create_directory(dir.file(name)));
  dir.write(std::string(name) + "/inside", {});
}

TEST(ZanCommandLine, HelpVersionWrongOptionAndReasons) {
  const std::vector<Case> cases = {
      // --help and --version
      {"zanupd", {"--help"}, Stream::out, "Usage: zanupd [!]", 0},
      {"zanhdr", {"--help"}, Stream::out, "Usage: zanhdr -MODE", 0},
      {"zansample", {"--help"}, Stream::out, "Usage: zansample adventure DIR [options]   sample adventure data files", 0},
      {"zansample", {"adventure", "--help"}, Stream::out, "Usage: zansample adventure DIR [options]", 0},
      {"zansample", {"graphics", "--help"}, Stream::out, "Usage: zansample graphics DIR --mode MODE [options]", 0},
      {"zanview", {"--help"}, Stream::out, "Usage: zanview [-o SHEET.png] [--export DIR] FILE...", 0},
      {"zancon", {"--help"}, Stream::out, "Usage: zancon", 0},
      {"zanpack", {"--help"}, Stream::out, "Usage: zanpack FILE DIR", 0},
      {"zanupd", {"--version"}, Stream::out, "zanupd (ZANTHAR tools) 1.30", 0},
      {"zanhdr", {"--version"}, Stream::out, "zanhdr (ZANTHAR tools) 1.30", 0},
      {"zansample", {"--version"}, Stream::out, "zansample (ZANTHAR tools) 1.30", 0},
      {"zanview", {"--version"}, Stream::out, "zanview (ZANTHAR tools) 1.30", 0},
      {"zancon", {"--version"}, Stream::out, "zancon (ZANTHAR tools) 1.30", 0},
      {"zanpack", {"--version"}, Stream::out, "zanpack (ZANTHAR tools) 1.30", 0},
      {"zanpack", {"-h"}, Stream::out, "Usage: zanpack FILE DIR", 0},
      {"zancon", {"-h"}, Stream::out, "Usage: zancon", 0},
      {"zantext", {"--help"}, Stream::out, "Usage: zantext export [-o OUT] [FILE]   the texts of TEXT.DTA as UTF-8", 0},
      {"zantext", {"-h"}, Stream::out, "Usage: zantext export [-o OUT] [FILE]   the texts of TEXT.DTA as UTF-8", 0},
      {"zantext", {"export", "--help"}, Stream::out, "Usage: zantext export [-o OUT] [FILE]", 0},
      {"zantext", {"import", "-h"}, Stream::out, "Usage: zantext import IN [FILE]", 0},
      {"zantext", {"--version"}, Stream::out, "zantext (ZANTHAR tools) 1.30", 0},
      {"zansample", {"-h"}, Stream::out, "Usage: zansample adventure DIR [options]   sample adventure data files", 0},
      // The kit's programs keep the kit's rules for everything else.
      {"zanupd", {"--bogus"}, Stream::out, "         ZANUPD !", 0, world_index_only, {}, true},
      {"zanupd", {"--help", "!"}, Stream::out, "         ZANUPD !", 0, world_index_only, {}, true},
      {"zanhdr", {"--bogus"}, Stream::out, "Usage: ZANHDR [-CLO|-CHI|-VHI|-VLO|..]", 0},
      {"zanhdr", {"--help", "-VLO"}, Stream::out, "Usage: ZANHDR [-CLO|-CHI|-VHI|-VLO|..]", 0},
      {"zanhdr", {"-h"}, Stream::out, "Usage: ZANHDR [-CLO|-CHI|-VHI|-VLO|..]", 0},
      {"zanupd", {"-h"}, Stream::out, "         ZANUPD !", 0, world_index_only, {}, true},
      // The other programs: one line naming what is wrong, and where to look.
      {"zanview", {"--bogus", "X.VLO"}, Stream::err, "zanview: unknown option '--bogus'", 2},
      {"zanview", {"-q", "X.VLO"}, Stream::err, "zanview: unknown option '-q'", 2},
      {"zanview", {}, Stream::err, "zanview: no graphics file given", 2},
      {"zansample", {}, Stream::err, "zansample: no command given", 2},
      {"zansample", {"--bogus"}, Stream::err, "zansample: unknown option '--bogus'", 2},
      {"zansample", {"maps", "d"}, Stream::err, "zansample: unknown command 'maps'", 2},
      {"zansample", {"adventure", "d", "--bogus"}, Stream::err, "zansample adventure: unknown option '--bogus'", 2},
      {"zansample", {"adventure"}, Stream::err, "zansample adventure: no directory given", 2},
      {"zansample", {"adventure", "d", "--worlds"}, Stream::err, "zansample adventure: --worlds needs a value", 2},
      {"zansample", {"graphics", "d", "--mode=TDY"}, Stream::err,
       "zansample graphics: unknown mode 'TDY' (VHI, VLO, ELO, MGA, CLO, CHI)", 2},
      {"zansample", {"graphics", "d", "--blocks", "many", "--mode", "VLO"}, Stream::err,
       "zansample graphics: --blocks takes a number from 0 to 1000", 2},
      {"zancon", {"--bogus"}, Stream::err, "zancon: unknown option '--bogus'", 2},
      {"zanpack", {"--bogus", "X.VLO", "d"}, Stream::err, "zanpack: unknown option '--bogus'", 2},
      {"zanpack", {"X.VLO"}, Stream::err, "zanpack: needs a graphics file and a folder of images", 2},
      {"zantext", {}, Stream::err, "zantext: no command given", 2},
      {"zantext", {"--bogus"}, Stream::err, "zantext: unknown option '--bogus'", 2},
      {"zantext", {"show"}, Stream::err, "zantext: unknown command 'show'", 2},
      {"zantext", {"export", "--bogus"}, Stream::err, "zantext export: unknown option '--bogus'", 2},
      {"zantext", {"export", "-o"}, Stream::err, "zantext export: -o needs the name of a file", 2},
      {"zantext", {"export", "--output="}, Stream::err, "zantext export: --output needs the name of a file", 2},
      {"zantext", {"export", "a", "b"}, Stream::err, "zantext export: takes one TEXT.DTA ('a' and 'b' given)", 2},
      {"zantext", {"import"}, Stream::err, "zantext import: no text file given", 2},
      {"zantext", {"import", "-o", "x", "in"}, Stream::err, "zantext import: unknown option '-o'", 2},
      {"zantext", {"import", "in", "a", "b"}, Stream::err,
       "zantext import: takes a text file and one TEXT.DTA ('b' given as well)", 2},
      {"zancon", {"extra"}, Stream::err, "zancon: takes no arguments ('extra' given)", 2},
      {"zancon", {}, Stream::err, "zancon: standard input and output must be a terminal; nothing to show", 1},
      // Reasons beside the kit's reasonless messages.
      {"zanupd", {"!"}, Stream::err, "zanupd: PARAMS.DTA: Is a directory", 0,
       [](const e2e::TempDir& dir) {
         world_index_only(dir);
         // Opening a directory for writing fails with "Is a directory", which is the reason the
         // row expects on stderr, while the kit's own message stays on stdout.
         make_directory(dir, "PARAMS.DTA");
       },
       {}, false, "File PARAMS.DTA exists, but can't be opened!\n"},
      {"zanupd", {"!"}, Stream::err, "zanupd: TEMP$$$$.$$$: File exists", 0,
       [](const e2e::TempDir& dir) {
         world_index_only(dir);
         dir.write("TEXT.DTA", {0, 0, 0, 0});
         // The name of the temporary file is already taken, so creating it fails with "File
         // exists".
         make_directory(dir, "TEMP$$$$.$$$");
       },
       {}, false, "Can't create temporary file\n"},
      // A file that is there but no regular file: the reason is the message.
      {"zanhdr", {"-VLO"}, Stream::out, "File VQBLOCKS.VLO is a directory, not a regular file!", 1,
       [](const e2e::TempDir& dir) { make_directory(dir, "VQBLOCKS.VLO"); }},
      {"zanhdr", {"-VLO"}, Stream::err, "zanhdr: can't write the screenshot no/such/dir/s.png: No such file or directory",
       0, nullptr, {"ZANHDR_SCREENSHOT=no/such/dir/s.png"}, false, "File VQBLOCKS.VLO not found!\n"},
      {"zanview", {"-o", "no/such/dir/s.png", "VQBLOCKS.VLO"}, Stream::err,
       "zanview: no/such/dir/s.png: the sheet could not be written: No such file or directory", 1,
       [](const e2e::TempDir& dir) { dir.write("VQBLOCKS.VLO", std::vector<uint8_t>(357, 0)); }, {}, false,
       "  problems:    none\n"},
  };
  // Failed EXPECT checks let the remaining rows run; a failed ASSERT in this loop ends the whole
  // test, and later rows go unchecked.
  for (const Case& c : cases) {
    std::string command = c.program;
    // Joined with spaces only to label failures; the program receives the arguments as a list, not
    // through this string.
    for (const std::string& arg : c.args) command += " " + arg;
    SCOPED_TRACE(command);
    // Made anew for each row, so that files from one setup or run can't change the outcome of the
    // next.
    e2e::TempDir dir;
    // Calling an empty std::function would throw, so rows without a setup are skipped here.
    if (c.setup) c.setup(dir);
    e2e::RunOptions options;
    options.capture_stderr = true;
    options.env = c.env;
    const e2e::RunResult run = e2e::run(BUILD + "/" + c.program, dir.path(), c.args, options);
    EXPECT_EQ(run.status, c.status);
    const std::string& text = c.stream == Stream::out ? run.out : run.err;
    const std::vector<std::string> lines = lines_of(text);
    if (c.anywhere) {
      // The whole line must match, leading spaces included; a line that merely contains the text
      // does not count.
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << text;
    } else {
      // Guards lines[0] below: a silent program yields no lines.
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], c.line);
    }
    if (c.stream == Stream::out) {
      // Help, versions and the kit's own messages on stdout must come without a word on stderr.
      EXPECT_EQ(run.err, "");
    } else if (c.stdout_has.empty()) {
      EXPECT_EQ(run.out, "");
      // A usage error is two lines: what is wrong, and where to look.
      const bool subcommand = !c.args.empty() && (c.args[0] == "adventure" || c.args[0] == "graphics" ||
                                                   c.args[0] == "export" || c.args[0] == "import");
      // The hint names the subcommand only when it is a known one: `zantext export --bogus` must
      // point to 'zantext export --help', but `zantext show` to 'zantext --help'.
      const std::string try_command = c.program + (subcommand ? " " + c.args[0] : "");
      // Status 2 marks a usage error. A row with another status, such as zancon without a terminal
      // (1), has no such hint to check.
      if (c.status == 2) {
        // Compares the complete text, so a third line or a missing final newline fails as well.
        EXPECT_EQ(text, c.line + "\nTry '" + try_command + " --help'.\n");
      }
    } else {
      EXPECT_NE(run.out.find(c.stdout_has), std::string::npos) << run.out;
      // The reason must be the only line on stderr, with no usage hint after it.
      EXPECT_EQ(lines.size(), 1u) << text;
    }
  }
}

}  // namespace
