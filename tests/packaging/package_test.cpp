// The packages of `make package` as a user gets them: the Debian package
// unpacked with dpkg-deb, the tarball with tar, each into a fresh
// directory, and the programs run from there (each finding its data from
// where it is); the Debian package's fields, owners and modes, and what
// lintian says of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e.h"

namespace {

const std::string BUILD = ZAN_BUILD_DIR;
const std::string SOURCE = ZAN_SOURCE_DIR;
const std::string PACKAGES = ZAN_PACKAGE_DIR;
const std::string DEB = PACKAGES + "/zanthar_1.30-1_amd64.deb";
const std::string TARBALL = PACKAGES + "/zanthar-1.30-linux-x86_64.tar.gz";
const std::string TARBALL_FOLDER = "zanthar-1.30-linux-x86_64";
// The programs of today; the packages hold whatever the install rules
// install, these among them.
const char* const PROGRAMS[] = {"zanupd", "zanhdr", "zansample", "zanview", "zancon"};

e2e::RunResult run_tool(const std::string& tool, const std::vector<std::string>& args, const std::string& dir = "/",
                        int timeout_seconds = 120) {
  e2e::RunOptions options;
  options.capture_stderr = true;
  options.timeout_seconds = timeout_seconds;
  options.env = {"LC_ALL=C.UTF-8"};
  return e2e::run(tool, dir, args, options);
}

std::string gunzip(const std::string& path) {
  const e2e::RunResult run = run_tool("/usr/bin/gzip", {"-dc", path});
  EXPECT_EQ(run.status, 0) << path << ": " << run.err;
  return run.out;
}

std::string text_of(const std::string& path) {
  const e2e::Bytes bytes = e2e::read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

// The names in a directory (empty when there is none).
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Every regular file below a directory, by its path from there.
std::set<std::string> files_below(const std::string& dir) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_directory()) files.insert(std::filesystem::relative(entry.path(), dir).string());
  }
  return files;
}

// A package unpacked as its tool unpacks it; `root` is where bin/ and
// share/ are (usr/ of the Debian package, the tarball's one folder).
struct Unpacked {
  e2e::TempDir dir;
  std::string root;
  bool debian = false;
};

struct Package {
  const char* name;
  void (*unpack)(Unpacked&);
};

void PrintTo(const Package& package, std::ostream* out) { *out << package.name; }

void unpack_deb(Unpacked& into) {
  const e2e::RunResult run = run_tool("/usr/bin/dpkg-deb", {"-x", DEB, into.dir.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(names_in(into.dir.path()), std::set<std::string>{"usr"});
  into.root = into.dir.file("usr");
  into.debian = true;
}

void unpack_tarball(Unpacked& into) {
  const e2e::RunResult run = run_tool("/usr/bin/tar", {"-xzf", TARBALL, "-C", into.dir.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(names_in(into.dir.path()), std::set<std::string>{TARBALL_FOLDER});
  into.root = into.dir.file(TARBALL_FOLDER);
}

class ZanPackage : public ::testing::TestWithParam<Package> {
 protected:
  void SetUp() override {
    GetParam().unpack(unpacked_);
    ASSERT_FALSE(unpacked_.root.empty());
    for (const std::string& name : names_in(unpacked_.root + "/bin")) programs_.push_back(name);
  }
  std::string root() const { return unpacked_.root; }
  std::string program(const std::string& name) const { return unpacked_.root + "/bin/" + name; }

  Unpacked unpacked_;
  std::vector<std::string> programs_;  // what the package has in bin/
};

// Every program and manual page an install puts there (no list of them to
// keep in step), today's five among them, the pages gzipped; the font, the
// README and the copyright; in the Debian package its changelog; nothing
// else.
TEST_P(ZanPackage, HoldsWhatAnInstallHoldsThePagesGzipped) {
  e2e::TempDir prefix;
  const e2e::RunResult install = run_tool(ZAN_CMAKE, {"--install", BUILD, "--prefix", prefix.path()});
  ASSERT_EQ(install.status, 0) << install.err;
  const std::set<std::string> installed_programs = names_in(prefix.file("bin"));
  for (const char* name : PROGRAMS) EXPECT_EQ(installed_programs.count(name), 1u) << name;
  EXPECT_EQ(std::set<std::string>(programs_.begin(), programs_.end()), installed_programs);

  // Every page of man/, as the build made it.
  std::set<std::string> pages;
  for (const std::string& source : names_in(SOURCE + "/man")) {
    if (source.size() > 5 && source.substr(source.size() - 5) == ".1.in") pages.insert(source.substr(0, source.size() - 3));
  }
  for (const char* name : PROGRAMS) EXPECT_EQ(pages.count(std::string(name) + ".1"), 1u) << name;
  EXPECT_EQ(names_in(prefix.file("share/man/man1")), pages);

  std::set<std::string> expected;
  for (const std::string& name : programs_) expected.insert("bin/" + name);
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    expected.insert("share/man/man1/" + page + ".gz");
    EXPECT_EQ(e2e::bytes_of(gunzip(root() + "/share/man/man1/" + page + ".gz")), e2e::read_file(BUILD + "/man/" + page));
  }
  expected.insert({"share/zanthar/VQFONTS.7x5", "share/doc/zanthar/README.md", "share/doc/zanthar/copyright"});
  if (unpacked_.debian) expected.insert("share/doc/zanthar/changelog.Debian.gz");
  EXPECT_EQ(files_below(root()), expected);

  EXPECT_EQ(e2e::read_file(root() + "/share/zanthar/VQFONTS.7x5"), e2e::read_file(BUILD + "/VQFONTS.7x5"));
  EXPECT_EQ(e2e::read_file(root() + "/share/doc/zanthar/README.md"), e2e::read_file(SOURCE + "/README.md"));
}

// Each program answers --version from where it was unpacked, and carries
// no symbol table or debugging sections.
TEST_P(ZanPackage, ProgramsRunStrippedAndTellTheirVersion) {
  ASSERT_FALSE(programs_.empty());
  for (const std::string& name : programs_) {
    SCOPED_TRACE(name);
    const e2e::RunResult version = run_tool(program(name), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, name + " (ZANTHAR tools) 1.30\n");
    const e2e::RunResult sections = run_tool("/usr/bin/readelf", {"--section-headers", "--wide", program(name)});
    ASSERT_EQ(sections.status, 0) << sections.err;
    EXPECT_NE(sections.out.find(" .text "), std::string::npos) << sections.out;
    EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << sections.out;
    EXPECT_EQ(sections.out.find(".debug_"), std::string::npos) << sections.out;
  }
}

// A sample adventure made and upgraded by the package's programs: the same
// output and the same files as the build's programs make.
TEST_P(ZanPackage, UpgradesASampleAsTheBuildDoes) {
  e2e::TempDir packaged;
  e2e::TempDir built;
  struct Side {
    const e2e::TempDir& dir;
    std::string bin;
    e2e::Snapshot sample;
    e2e::RunResult upgrade;
  };
  Side sides[] = {{packaged, root() + "/bin", {}, {}}, {built, BUILD, {}, {}}};
  for (Side& side : sides) {
    const e2e::RunResult sample = run_tool(side.bin + "/zansample", {"adventure", side.dir.file("adventure")});
    ASSERT_EQ(sample.status, 0) << side.bin << ": " << sample.err;
    side.sample = e2e::snapshot(side.dir.file("adventure"));
    side.upgrade = run_tool(side.bin + "/zanupd", {"!"}, side.dir.file("adventure"));
  }
  EXPECT_EQ(e2e::describe_difference(sides[1].sample, sides[0].sample), "") << "the samples";
  EXPECT_EQ(sides[0].upgrade.status, 0);
  EXPECT_EQ(sides[0].upgrade.status, sides[1].upgrade.status);
  EXPECT_EQ(sides[0].upgrade.out, sides[1].upgrade.out);
  EXPECT_EQ(sides[0].upgrade.err, sides[1].upgrade.err);
  EXPECT_FALSE(sides[0].upgrade.out.empty());
  const e2e::Snapshot upgraded = e2e::snapshot(packaged.file("adventure"));
  EXPECT_EQ(upgraded.count("PARAMS.DTA"), 1u);
  EXPECT_EQ(e2e::describe_difference(e2e::snapshot(built.file("adventure")), upgraded), "");
}

// zanview run in a directory without the font finds the package's own in
// share/zanthar/: the sheet, captions and all, is the build's byte for byte.
TEST_P(ZanPackage, DrawsTheSheetWithTheFontFoundFromItself) {
  e2e::TempDir packaged;
  e2e::TempDir built;
  for (const e2e::TempDir* dir : {&packaged, &built}) {
    const e2e::RunResult sample = run_tool(BUILD + "/zansample", {"graphics", dir->path(), "--mode", "VLO"});
    ASSERT_EQ(sample.status, 0) << sample.err;
    for (const std::string& name : dir->entries()) ASSERT_NE(e2e::lower_case(name), "vqfonts.7x5");
  }
  const e2e::RunResult from_package = run_tool(program("zanview"), {"-o", "sheet.png", "VQBLOCKS.VLO"}, packaged.path());
  const e2e::RunResult from_build = run_tool(BUILD + "/zanview", {"-o", "sheet.png", "VQBLOCKS.VLO"}, built.path());
  EXPECT_EQ(from_package.status, 0);
  EXPECT_EQ(from_package.err, "");  // no "font ... not found"
  EXPECT_EQ(from_build.err, "");
  EXPECT_EQ(from_package.out, from_build.out);
  const e2e::Bytes sheet = packaged.read("sheet.png");
  EXPECT_FALSE(sheet.empty());
  EXPECT_TRUE(sheet == built.read("sheet.png")) << "the sheets differ";
}

INSTANTIATE_TEST_SUITE_P(Packages, ZanPackage,
                         ::testing::Values(Package{"deb", unpack_deb}, Package{"tarball", unpack_tarball}),
                         [](const ::testing::TestParamInfo<Package>& param) { return std::string(param.param.name); });

// The control fields, as `dpkg-deb --info` shows them: " Name: value", a
// long value's further lines indented by one more space.
std::string field(const std::string& info, const std::string& name) {
  const std::string start = "\n " + name + ": ";
  const size_t at = info.find(start);
  if (at == std::string::npos) return {};
  std::string value;
  size_t line_end = info.find('\n', at + start.size());
  value = info.substr(at + start.size(), line_end - at - start.size());
  while (line_end != std::string::npos && info.compare(line_end, 3, "\n  ") == 0) {
    const size_t next = info.find('\n', line_end + 1);
    value += "\n" + info.substr(line_end + 3, next - line_end - 3);
    line_end = next;
  }
  return value;
}

TEST(ZanPackageDeb, FieldsAreTheOnesDebianExpects) {
  const e2e::RunResult run = run_tool("/usr/bin/dpkg-deb", {"--info", DEB});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& info = run.out;
  EXPECT_EQ(field(info, "Package"), "zanthar");
  EXPECT_EQ(field(info, "Version"), "1.30-1");
  EXPECT_EQ(field(info, "Architecture"), "amd64");
  EXPECT_EQ(field(info, "Section"), "utils");
  EXPECT_EQ(field(info, "Priority"), "optional");
  EXPECT_EQ(field(info, "Maintainer"), "The ZANTHAR tools authors <zanthar-tools@example.org>");
  EXPECT_EQ(field(info, "Recommends"), "libsdl2-2.0-0");
  // Worked out from the programs: the C and C++ libraries, terminfo.
  const std::string depends = field(info, "Depends");
  for (const char* library : {"libc6 (>= ", "libstdc++6 (>= ", "libgcc-s1 (>= ", "libtinfo6 (>= "}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  EXPECT_EQ(depends.find("sdl"), std::string::npos) << depends;
  // A synopsis line, then an extended description of whole lines.
  const std::string description = field(info, "Description");
  const size_t synopsis_end = description.find('\n');
  ASSERT_NE(synopsis_end, std::string::npos) << description;
  EXPECT_EQ(description.substr(0, synopsis_end), "maintenance tools of the ZANTHAR adventure construction kit");
  EXPECT_NE(description.find("\nZANTHAR is an adventure-game construction kit for MS-DOS."), std::string::npos)
      << description;
}

// Every entry root's, below ./usr/, directories and programs 0755, the rest
// 0644.
TEST(ZanPackageDeb, EntriesAreRootsWithTheUsualModes) {
  const e2e::RunResult run = run_tool("/usr/bin/dpkg-deb", {"--contents", DEB});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex entry(R"(([-d][rwx-]{9}) (\S+) +\d+ \S+ \S+ (\./\S*))");
  size_t entries = 0, programs = 0;
  size_t start = 0;
  for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = run.out.substr(start, end - start);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
    ++entries;
    const std::string mode = m[1], owner = m[2], path = m[3];
    EXPECT_EQ(owner, "root/root") << line;
    EXPECT_EQ(path.rfind("./usr/", 0), 0u) << line;
    if (mode[0] == 'd') {
      EXPECT_EQ(mode, "drwxr-xr-x") << line;
    } else if (path.rfind("./usr/bin/", 0) == 0) {
      EXPECT_EQ(mode, "-rwxr-xr-x") << line;
      ++programs;
    } else {
      EXPECT_EQ(mode, "-rw-r--r--") << line;
    }
  }
  EXPECT_GE(programs, std::size(PROGRAMS));
  EXPECT_GT(entries, programs);
}

// The copyright file: the licence of LICENSE in Debian's machine-readable
// format; the changelog's one entry is this package's version.
TEST(ZanPackageDeb, CopyrightIsTheLicenceAndTheChangelogNamesTheVersion) {
  const std::string licence = text_of(SOURCE + "/LICENSE");
  ASSERT_EQ(licence.rfind("MIT License\n\nCopyright (c) 2026 The ZANTHAR tools authors\n\nPermission is hereby granted", 0), 0u);
  Unpacked deb;
  unpack_deb(deb);
  const std::string copyright = text_of(deb.root + "/share/doc/zanthar/copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
      << copyright;
  EXPECT_NE(copyright.find("\n\nFiles: *\nCopyright: 2026 The ZANTHAR tools authors\nLicense: Expat\n"),
            std::string::npos)
      << copyright;
  // The standalone licence paragraph, its lines unindented and " ." blank.
  const std::string head = "\n\nLicense: Expat\n";
  const size_t at = copyright.find(head);
  ASSERT_NE(at, std::string::npos) << copyright;
  std::string text;
  size_t start = at + head.size();
  for (size_t end; (end = copyright.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = copyright.substr(start, end - start);
    ASSERT_EQ(line.rfind(" ", 0), 0u) << line;
    text += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  EXPECT_EQ(start, copyright.size());
  EXPECT_EQ(text, licence.substr(licence.find("Permission is hereby granted")));

  const std::string changelog = gunzip(deb.root + "/share/doc/zanthar/changelog.Debian.gz");
  EXPECT_EQ(changelog.rfind("zanthar (1.30-1) unstable; urgency=medium\n", 0), 0u) << changelog;
  EXPECT_EQ(changelog.find("\nzanthar ("), std::string::npos) << "one entry";
}

// The warnings the README's packaging table names, each with its reason.
std::set<std::string> warnings_the_readme_names() {
  const std::string readme = text_of(SOURCE + "/README.md");
  const std::string head = "\n| lintian warning | why it stays |\n|---|---|\n";
  const size_t at = readme.find(head);
  EXPECT_NE(at, std::string::npos) << "no table of lintian warnings in the README";
  std::set<std::string> tags;
  if (at == std::string::npos) return tags;
  const std::regex row(R"(\| `([a-z0-9.+-]+)` \| .+ \|)");
  size_t start = at + head.size();
  for (size_t end; (end = readme.find('\n', start)) != std::string::npos && readme[start] == '|'; start = end + 1) {
    const std::string line = readme.substr(start, end - start);
    std::smatch m;
    EXPECT_TRUE(std::regex_match(line, m, row)) << line;
    tags.insert(m[1].str());
  }
  return tags;
}

TEST(ZanPackageDeb, LintianFindsNoErrorAndOnlyTheWarningsTheReadmeNames) {
  const e2e::RunResult run = run_tool("/usr/bin/lintian", {DEB}, "/", 600);
  ASSERT_FALSE(run.timed_out);
  std::set<std::string> warnings;
  const std::regex tag(R"(([EWIPXON]): zanthar: ([a-z0-9.+-]+)( .*)?)");
  size_t start = 0;
  for (size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = run.out.substr(start, end - start);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, tag)) << line;
    EXPECT_NE(m[1].str(), "E") << line;
    if (m[1].str() == "W") warnings.insert(m[2].str());
  }
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(warnings, warnings_the_readme_names()) << run.out;
}

}  // namespace
