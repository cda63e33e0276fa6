#include "zanview_support.h"

#include <cstring>

#include "platform/bytes/bytes.h"

namespace zanview_test {

GraphicsFileBuilder& GraphicsFileBuilder::header(uint8_t record_count, uint8_t defined_count) {
  Bytes head(GraphicsFileHeader::size, 0);
  bytes::put_u8(head, GraphicsFileHeader::tag, HEADER_TAG);
  bytes::put_u8(head, GraphicsFileHeader::record_count, record_count);
  bytes::put_u8(head, GraphicsFileHeader::defined_count, defined_count);
  return raw(head);
}

GraphicsFileBuilder& GraphicsFileBuilder::record(int8_t mark, const char* label, const PixelRule& pixels) {
  Bytes record(static_cast<size_t>(geometry_.record_size));
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 7 + 3);
  for (size_t i = 0; i < ImageRecord::label_size; ++i) record[ImageRecord::label + i] = static_cast<uint8_t>('A' + i);
  if (label != nullptr) std::memcpy(record.data() + ImageRecord::label, label, std::strlen(label) + 1);
  bytes::put_u8(record, ImageRecord::mark, static_cast<uint8_t>(mark));
  for (int x = 0; x < geometry_.width; ++x) {
    for (int y = 0; y < geometry_.height; ++y) {
      bytes::put_u8(record, ImageRecord::pixel(x, y, geometry_.height), pixels ? pixels(x, y) : 0);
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
