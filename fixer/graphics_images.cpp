/*
 * Finds the fixed-size image records in a graphics file's bytes and turns one record at a time
 * into an indexed picture or back. The mode index sets the record size, so the layout needs it
 * first; the record functions then work on the span of a single record. Reading a record needs its
 * bytes alone, while storing one also draws on the display.
 */
#include "fixer/graphics_images.h"

#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "platform/bytes/ascii.h"
#include "platform/bytes/bytes.h"

namespace {

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The last dot of the bare name counts: "A.VHI.BAK" is looked up as BAK, and a dot in a folder's
// name is not taken for the extension's.
int graphics_mode_of_file_name(const std::string& path) {
  const std::string base = base_name(path);
  const size_t dot = base.rfind('.');
  if (dot == std::string::npos) return -1;
  return graphics_mode_index(ascii::upper(base.substr(dot + 1)).c_str());
}

bool is_object_file_name(const std::string& path) {
  const std::string base = ascii::upper(base_name(path));
  return base.starts_with("VQOBJECT.") || base.starts_with("XXOBJECT.");
}

// mode_index must be a real index, since record_size() looks it up in graphics_modes: a -1 from
// graphics_mode_of_file_name has to be turned down before the call.
GraphicsFileLayout lay_out_graphics_file(std::span<const uint8_t> bytes, int mode_index) {
  GraphicsFileLayout layout;
  layout.mode_index = mode_index;
  layout.headered = !bytes.empty() && bytes[0] == HEADER_TAG;
  if (layout.headered) {
    layout.header_size = std::min(bytes.size(), GraphicsFileHeader::size);
    layout.first_record = layout.header_size;
  }
  const size_t record_size = layout.record_size();
  size_t at = layout.first_record;
  while (at < bytes.size()) {
    const size_t left = bytes.size() - at;
    if (!layout.headered && left > ImageRecord::mark && bytes::get_s8(bytes, at + ImageRecord::mark) == MARK_END) {
      layout.end_index = layout.records;
      break;
    }
    // With records of 100 bytes, say, 250 bytes without an end mark give 2 records and a
    // partial_size of 50.
    if (left < record_size) {
      layout.partial_size = left;
      break;
    }
    ++layout.records;
    at += record_size;
  }
  return layout;
}

int most_records(bool object_file) { return object_file ? OBJECT_FILE_MAX_RECORDS : HEADER_MAX_RECORDS; }

IndexedImage record_picture(std::span<const uint8_t> record, const GraphicsMode& mode) {
  const TileGeometry& g = mode.geometry;
  // Keeps the low bits where the colour count is a power of two: 16 colours give 15, and a pixel
  // value of 17 becomes 1.
  const int mask = mode.screen().colours - 1;
  IndexedImage picture(g.width, g.height);
  for (int x = 0; x < g.width; ++x) {
    for (int y = 0; y < g.height; ++y) {
      picture.set_pixel(x, y, static_cast<uint8_t>(bytes::get_u8(record, ImageRecord::pixel(x, y, g.height)) & mask));
    }
  }
  return picture;
}

bool picture_matches_record(const IndexedImage& picture, std::span<const uint8_t> record, const GraphicsMode& mode) {
  return picture == record_picture(record, mode);
}

void store_picture(const IndexedImage& picture, const GraphicsMode& mode, std::span<uint8_t> record) {
  const TileGeometry& g = mode.geometry;
  for (int x = 0; x < g.width; ++x) {
    for (int y = 0; y < g.height; ++y) {
      const uint8_t colour = picture.pixel(x, y);
      bytes::put_u8(record, ImageRecord::pixel(x, y, g.height), colour);
      display_set_colour(colour);
      display_set_pixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
  }
  // Must follow the loops: the image is read from the screen, so its pixels have to be drawn by
  // then. The corners are inclusive, hence the - 1.
  display_get_image(0, 0, static_cast<int16_t>(g.width - 1), static_cast<int16_t>(g.height - 1),
                    record.subspan(ImageRecord::library_image(g.width, g.height),
                                   static_cast<size_t>(g.library_image_size)));
}

void label_slot(std::span<uint8_t> record, int index) {
  const SlotLabel* slot = slot_label(index);
  if (slot == nullptr) return;
  if (slot->label != nullptr) {
    std::memcpy(record.data() + ImageRecord::label, slot->label, std::strlen(slot->label) + 1);
  }
  bytes::put_u8(record, ImageRecord::mark, static_cast<uint8_t>(slot->mark));
}

std::string image_file_name(long index) {
  char name[32];
  std::snprintf(name, sizeof name, "%03ld.png", index);
  return name;
}

// "007.png" gives 7 and "1000.png" gives 1000, but "0007.png" gives -1, since 7 is written back as
// "007.png".
long image_number(const std::string& name) {
  const std::string lower = ascii::lower(name);
  if (lower.size() < 7 || !lower.ends_with(".png")) return -1;
  long number = 0;
  const size_t digits = lower.size() - 4;
  for (size_t i = 0; i < digits; ++i) {
    const char c = lower[i];
    // The bound is tested before the multiplication, so number reaches 1000000009 at most and fits
    // a 32-bit long.
    if (c < '0' || c > '9' || number > 100000000) return -1;
    number = number * 10 + (c - '0');
  }
  // Only the name the picture was given: no zeros beyond the three digits.
  return image_file_name(number) == lower ? number : -1;
}
