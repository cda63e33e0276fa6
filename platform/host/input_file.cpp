// The buffered reading of InputFile, the same on every system; the system's
// own reads are read_into()'s.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/files.h"

namespace {

constexpr size_t READ_BUFFER_SIZE = 1 << 16;
// Reads of this much or more go straight into the caller's memory.
constexpr size_t DIRECT_READ_SIZE = 1 << 14;

}  // namespace

size_t InputFile::read(std::span<uint8_t> buffer) {
  if (fd_ < 0 || buffer.empty()) return 0;
  if (!buffer_) buffer_.reset(new uint8_t[READ_BUFFER_SIZE]);
  size_t got = std::min(buffer.size(), end_ - start_);
  std::memcpy(buffer.data(), buffer_.get() + start_, got);
  start_ += got;
  if (got == buffer.size()) return got;
  // The buffer is empty now.
  const size_t rest = buffer.size() - got;
  if (rest >= DIRECT_READ_SIZE) {
    got += read_into(buffer.data() + got, rest);
  } else {
    start_ = 0;
    end_ = read_into(buffer_.get(), READ_BUFFER_SIZE);
    const size_t more = std::min(rest, end_);
    std::memcpy(buffer.data() + got, buffer_.get(), more);
    start_ = more;
    got += more;
  }
  // Callers print errno of a failed read.
  if (error_ != 0) errno = error_;
  return got;
}

bool read_whole_file(const char* path, std::vector<uint8_t>& bytes, std::string& reason) {
  InputFile file;
  if (!file.open(path)) {
    reason = open_failure_reason(file);
    return false;
  }
  std::vector<uint8_t> read;
  uint8_t chunk[1 << 14];
  for (;;) {
    const size_t got = file.read(chunk);
    read.insert(read.end(), chunk, chunk + got);
    if (file.failed()) {
      reason = std::string("a read error: ") + std::strerror(file.error());
      return false;
    }
    if (got < sizeof chunk) break;
  }
  bytes = std::move(read);
  return true;
}
