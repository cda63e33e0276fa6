// What both kinds of sample share: their files and their options.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "sample.h"

SampleFile::SampleFile(const std::string& dir, const char* name, void (*on_failure)())
    : path_(dir + "/" + name), on_failure_(on_failure) {
  if (!out_.create(path_ + ".new", path_)) fail();
}

void SampleFile::write(std::span<const uint8_t> bytes) {
  if (!out_.write(bytes)) fail();
}

void SampleFile::commit() {
  if (!out_.commit()) fail();
}

void SampleFile::fail() {
  std::fprintf(stderr, "zansample: can't write %s: %s\n", path_.c_str(), std::strerror(out_.error()));
  if (on_failure_ != nullptr) on_failure_();
  std::exit(1);
}

bool parse_number(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

bool make_sample_directory(const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (!error) return true;
  std::fprintf(stderr, "zansample: can't create %s: %s\n", dir.c_str(), error.message().c_str());
  return false;
}
