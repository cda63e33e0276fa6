// The manual pages: each renders without a warning, names every option its
// program's --help names, and `cmake --install` puts them (and the README)
// where man and a reader look.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

// Checks the manual pages twice: as built, by rendering each with man and comparing it with the
// help its program prints, and as installed, by running `cmake --install` into a temporary prefix
// and comparing files. Both tests go through the same list of programs and read from the build
// directory, which must already be built, since the install step does not build anything.
const std::string BUILD = ZAN_BUILD_DIR;
const char* const PROGRAMS[] = {"zanupd", "zanhdr", "zansample", "zanview", "zancon", "zanpack", "zantext"};

// The fixed width and locale keep the layout the same on every machine, which the searches for
// headings and indentation rely on; cat as the pager keeps man from waiting for a key.
e2e::RunResult render(const std::string& page) {
  e2e::RunOptions options;
  options.capture_stderr = true;
  options.env = {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat", "LC_ALL=C.UTF-8"};
  return e2e::run("/usr/bin/man", "/", {"-l", "--warnings=w", page}, options);
}

// The long options a help text names ("--output", "--worlds", ...).
std::set<std::string> long_options(const std::string& help) {
  std::set<std::string> options;
  // Stops at the first character that is no lower-case letter or hyphen, so "--mode=VLO" gives
  // "--mode"; short options such as "-o" are not collected.
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
    options.insert(it->str());
  }
  return options;
}

TEST(ZanManual, EachPageRendersWithoutAWarningAndNamesEveryOption) {
  for (const char* program : PROGRAMS) {
    SCOPED_TRACE(program);
    const e2e::RunResult page = render(BUILD + "/man/" + program + ".1");
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.err, "");
    EXPECT_NE(page.out.find(std::string("NAME\n       ") + program + " "), std::string::npos) << page.out;
    for (const char* section : {"SYNOPSIS", "DESCRIPTION", "OPTIONS", "DIAGNOSTICS", "EXIT STATUS"}) {
      // The newlines on both sides demand a heading alone at the left margin; the same word inside
      // a paragraph does not count.
      EXPECT_NE(page.out.find(std::string("\n") + section + "\n"), std::string::npos) << section;
    }
    std::vector<std::vector<std::string>> helps = {{"--help"}};
    // Subcommands have help texts of their own, and the options named there must be in the one
    // page too.
    if (std::string(program) == "zansample") helps = {{"--help"}, {"adventure", "--help"}, {"graphics", "--help"}};
    if (std::string(program) == "zantext") helps = {{"--help"}, {"export", "--help"}, {"import", "--help"}};
    for (const auto& args : helps) {
      const e2e::RunResult help = e2e::run(BUILD + "/" + program, "/", args);
      ASSERT_EQ(help.status, 0);
      for (const std::string& option : long_options(help.out)) {
        EXPECT_NE(page.out.find(option), std::string::npos) << option << " is not in the page";
      }
    }
  }
}

TEST(ZanManual, InstalledWithTheProgramsAndTheReadme) {
  e2e::TempDir prefix;
  e2e::RunOptions quiet;
  quiet.capture_stderr = true;
  const e2e::RunResult install = e2e::run(ZAN_CMAKE, "/", {"--install", BUILD, "--prefix", prefix.path()}, quiet);
  ASSERT_EQ(install.status, 0) << install.err;
  for (const char* program : PROGRAMS) {
    SCOPED_TRACE(program);
    EXPECT_FALSE(e2e::read_file(prefix.file(std::string("bin/") + program)).empty());
    const e2e::Bytes page = e2e::read_file(prefix.file(std::string("share/man/man1/") + program + ".1"));
    EXPECT_EQ(page, e2e::read_file(BUILD + "/man/" + program + ".1"));
    // Two empty results would compare equal above, so the page must also have content.
    EXPECT_FALSE(page.empty());
  }
  EXPECT_EQ(e2e::read_file(prefix.file("share/doc/zanthar/README.md")), e2e::read_file(ZAN_SOURCE_DIR "/README.md"));
}

}  // namespace
