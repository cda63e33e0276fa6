/*
 * Decodes a PNG held in memory with libpng into its header fields, palette and pixels. A Reader,
 * the bytes with a position, is handed to libpng, which calls read_from_memory whenever it wants
 * more. An error libpng raises while reading jumps back to the setjmp in read_with_libpng, which
 * frees its structures and returns false.
 */
#include "libpng_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below is never reached with too few bytes left.
  if (reader->at + length > reader->bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, reader->bytes->data() + reader->at, length);
  reader->at += length;
}

}  // namespace

bool read_with_libpng(const std::vector<uint8_t>& bytes, LibpngPicture& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Reader reader{&bytes};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, read_from_memory);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  png_get_IHDR(png, info, &width, &height, &out.bit_depth, &out.colour_type, nullptr, nullptr, nullptr);
  out.width = width;
  out.height = height;
  png_colorp entries = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &entries, &count);
  for (int i = 0; i < count; ++i) {
    out.palette.push_back((static_cast<uint32_t>(entries[i].red) << 16) |
                          (static_cast<uint32_t>(entries[i].green) << 8) | entries[i].blue);
  }
  png_set_packing(png);  // one byte a pixel
  png_read_update_info(png, info);
  // The row pointers step by width bytes, which holds for an indexed picture once its pixels are
  // unpacked.
  out.indexes.assign(static_cast<size_t>(out.width) * out.height, 0);
  std::vector<png_bytep> rows(out.height);
  for (png_uint_32 y = 0; y < out.height; ++y) rows[y] = out.indexes.data() + static_cast<size_t>(y) * out.width;
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so damage after the pixels is an error too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

