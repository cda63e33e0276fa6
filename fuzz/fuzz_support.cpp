/*
 * Reports failed checks and gives the process one temporary directory, which InScratchDirectory
 * empties and makes current for as long as it lives. directory_files and write_file work on the
 * current directory, so such an object must be alive for them to reach the scratch files.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

void fuzz_check_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

void silence_standard_output() {
  std::fflush(stdout);
#ifdef _WIN32
  FUZZ_CHECK(std::freopen("NUL", "wb", stdout) != nullptr);
#else
  FUZZ_CHECK(std::freopen("/dev/null", "wb", stdout) != nullptr);
#endif
}

ScratchDirectory::ScratchDirectory() {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  FUZZ_CHECK(!error);
  // The first name no other run has taken (targets run side by side).
  for (unsigned n = 0;; ++n) {
    const fs::path candidate =
        base / ("zan-fuzz-" + std::to_string(static_cast<unsigned long>(std::rand())) + "-" + std::to_string(n));
    // Creating is also the test: false means that the name is taken or the call failed, so two
    // processes can't both get one directory.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string();
      return;
    }
    FUZZ_CHECK(n < 1000);
  }
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code error;
  fs::remove_all(path_, error);
}

InScratchDirectory::InScratchDirectory() {
  // Made on first use and shared by later objects, so two alive at once would empty each other's
  // files. A failed check ends in abort(), which skips the static's destructor and leaves the
  // directory behind.
  static ScratchDirectory scratch;
  std::error_code error;
  previous_ = fs::current_path(error).string();
  FUZZ_CHECK(!error);
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path())) {
    fs::remove_all(entry.path(), error);
    FUZZ_CHECK(!error);
  }
  fs::current_path(scratch.path(), error);
  FUZZ_CHECK(!error);
}

InScratchDirectory::~InScratchDirectory() {
  std::error_code error;
  fs::current_path(previous_, error);
  FUZZ_CHECK(!error);
}

std::map<std::string, Bytes> directory_files() {
  std::map<std::string, Bytes> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    FUZZ_CHECK(in.good());
    files[entry.path().filename().string()] = Bytes(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void write_file(const std::string& name, std::span<const uint8_t> bytes) {
  std::FILE* out = std::fopen(name.c_str(), "wb");
  FUZZ_CHECK(out != nullptr);
  FUZZ_CHECK(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size());
  // Buffered bytes may reach the file only here, so a failed write can first show in fclose.
  FUZZ_CHECK(std::fclose(out) == 0);
}
