/*
 * Builds graphics files in memory by appending to one byte vector through raw(), so the order of
 * the calls is the order of the bytes, and starts zanview with standard error captured.
 */
#include "zanview_support.h"

#include <cstring>

namespace zanview_test {

GraphicsFileBuilder& GraphicsFileBuilder::header(uint8_t record_count, uint8_t defined_count) {
  return raw({'.', record_count, defined_count, 0, 0});
}

GraphicsFileBuilder& GraphicsFileBuilder::record(int8_t mark, const char* label, const PixelRule& pixels) {
  Bytes record(mode_.record_size);
  // The pattern stays behind the pixels: in VLO they end at 17 + 168 = 185, and the 172 bytes up
  // to 357 keep it.
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + 3);
  for (size_t i = 0; i < 16; ++i) record[i] = static_cast<uint8_t>('A' + i);
  // Label and zero must fit the 16 bytes; "lamp" leaves the letters F to P behind it.
  if (label != nullptr) std::memcpy(record.data(), label, std::strlen(label) + 1);
  record[16] = static_cast<uint8_t>(mark);
  for (int x = 0; x < mode_.width; ++x) {
    for (int y = 0; y < mode_.height; ++y) {
      record[static_cast<size_t>(17 + x * mode_.height + y)] = pixels ? pixels(x, y) : 0;
    }
  }
  return raw(record);
}

GraphicsFileBuilder& GraphicsFileBuilder::records(int count, int8_t mark) {
  for (int i = 0; i < count; ++i) record(mark);
  return *this;
}

GraphicsFileBuilder& GraphicsFileBuilder::raw(const Bytes& more) {
  bytes_.insert(bytes_.end(), more.begin(), more.end());
  return *this;
}

RunResult run_zanview(const std::string& dir, const std::vector<std::string>& args) {
  e2e::RunOptions options;
  options.capture_stderr = true;
  return e2e::run(ZAN_BUILD_DIR "/zanview", dir, args, options);
}

}  // namespace zanview_test
