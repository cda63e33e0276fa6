// The buffering of ReplacementFile and its fresh start, the same on every
// system; the system's own writes are write_out()'s and write_out_at()'s.
#include <cerrno>
#include <string>

#include "platform/host/files.h"

namespace {

constexpr size_t WRITE_BUFFER_SIZE = 1 << 16;

}  // namespace

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::begin(const std::string& temp_name, const std::string& target_name) {
  // Comes before the names change, so that discard() still sees those of the earlier file.
  discard();
  temp_name_ = temp_name;
  target_name_ = target_name;
  ok_ = true;
  error_ = 0;
  buffer_.clear();
}

// Keeps the first error only, since later ones tend to follow from it. Always returns false, so a
// caller can return its result directly.
bool ReplacementFile::fail(int error) {
  if (ok_) error_ = error;
  ok_ = false;
  return false;
}

bool ReplacementFile::flush_buffer() {
  if (!ok_) return false;
  if (buffer_.empty()) return true;
  bool done = write_out(reinterpret_cast<const uint8_t*>(buffer_.data()), buffer_.size());
  buffer_.clear();
  return done ? true : fail(errno);
}

bool ReplacementFile::write(std::span<const uint8_t> bytes) {
  if (!ok_) return false;
  if (fd_ < 0) return fail(EBADF);
  if (buffer_.capacity() < WRITE_BUFFER_SIZE) buffer_.reserve(WRITE_BUFFER_SIZE);
  // With 65,000 bytes held and 1,000 new ones, 66,000 exceeds 65,536: the held bytes go out first
  // and the new ones start the next bufferful. A piece of 65,536 bytes or more skips the buffer,
  // but only after that flush, which keeps the bytes in order.
  if (buffer_.size() + bytes.size() > WRITE_BUFFER_SIZE) {
    if (!flush_buffer()) return false;
    if (bytes.size() >= WRITE_BUFFER_SIZE) {
      return write_out(bytes.data(), bytes.size()) ? true : fail(errno);
    }
  }
  buffer_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

bool ReplacementFile::write_at(uint64_t offset, std::span<const uint8_t> bytes) {
  if (!ok_) return false;
  if (fd_ < 0) return fail(EBADF);
  // Bytes still buffered may lie at the offset to be overwritten; written later, they would undo
  // this write.
  if (!flush_buffer()) return false;
  return write_out_at(offset, bytes.data(), bytes.size()) ? true : fail(errno);
}
