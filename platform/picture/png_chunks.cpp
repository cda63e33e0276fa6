/*
 * Splits a PNG file into its header fields, palette, transparency and still compressed image data,
 * and writes such parts back as a file. Reading walks the chunks in file order, checks bounds,
 * type letters and CRC before using a chunk's contents, and keeps flags of what it has seen to
 * enforce the order of chunks. The first breach ends the reading with false and a reason. Writing
 * frames its chunks through append_chunk, which uses the same CRC routine as the reader.
 */
#include "platform/picture/png_chunks.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace png {

namespace {

uint32_t get_u32be(std::span<const uint8_t> b, size_t at) {
  return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
         (static_cast<uint32_t>(b[at + 2]) << 8) | static_cast<uint32_t>(b[at + 3]);
}

void append_u32be(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Entry n is the CRC register after the byte n has been shifted out bit by bit, lowest bit first.
// For n = 128 seven plain shifts leave 1, and the eighth brings in the polynomial, so the entry is
// 0xEDB88320.
constexpr std::array<uint32_t, 256> crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> CRC_TABLE = crc_table();

// The largest PNG chunk length (2^31 - 1).
constexpr uint32_t MAX_CHUNK_LENGTH = 0x7FFFFFFF;

bool is_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether a bit depth goes with a colour type.
bool depth_fits(uint8_t colour_type, uint8_t depth) {
  switch (colour_type) {
    case COLOUR_GREY: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case COLOUR_INDEXED: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case COLOUR_RGB:
    case COLOUR_GREY_ALPHA:
    case COLOUR_RGBA: return depth == 8 || depth == 16;
    default: return false;
  }
}

// Runs before the letters are checked, so a byte that does not print is spelled out: 07h becomes
// the four characters \x07 in the reason.
std::string type_text(std::span<const uint8_t> type) {
  std::string text;
  for (uint8_t c : type) {
    if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  return text;
}

bool refuse(std::string& reason, std::string why) {
  reason = std::move(why);
  return false;
}

}  // namespace

// The inversion on entry undoes the one on return, so passing an earlier result as crc carries the
// sum on over the bytes that follow; 0 starts afresh.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  uint32_t c = crc ^ 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The data must not lie inside out, whose buffer may move as it grows; for the same reason the
// start of the type is kept as an index. The CRC covers type and data but not the length, and type
// + 4 leaves out the string's closing zero.
void append_chunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
  append_u32be(out, static_cast<uint32_t>(data.size()));
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  append_u32be(out, crc32(std::span<const uint8_t>(out).subspan(type_at)));
}

bool read_png_parts(std::span<const uint8_t> bytes, PngParts& parts, std::string& reason) {
  // The palette and image data are appended to below, so nothing of an earlier picture may remain.
  // After a refusal parts may be partly filled.
  parts = PngParts{};
  if (bytes.size() < sizeof SIGNATURE || std::memcmp(bytes.data(), SIGNATURE, sizeof SIGNATURE) != 0) {
    return refuse(reason, "not a PNG picture (no PNG signature)");
  }
  size_t at = sizeof SIGNATURE;
  bool seen_header = false, seen_palette = false, seen_transparency = false, seen_end = false;
  bool image_data_begun = false;
  while (at < bytes.size()) {
    if (bytes.size() - at < Chunk::frame_size) {
      return refuse(reason, "cut short: a chunk's frame runs past the end of the file");
    }
    const uint32_t length = get_u32be(bytes, at + Chunk::length);
    const std::span<const uint8_t> type = bytes.subspan(at + Chunk::type, 4);
    const std::string name = type_text(type);
    // The frame check above keeps this subtraction from going below zero, and comparing what is
    // left avoids adding an unchecked length to at.
    if (length > MAX_CHUNK_LENGTH || bytes.size() - at - Chunk::frame_size < length) {
      return refuse(reason, "cut short: chunk " + name + " runs past the end of the file");
    }
    for (uint8_t c : type) {
      if (!is_letter(c)) return refuse(reason, "chunk type " + name + " is not four letters");
    }
    const std::span<const uint8_t> data = bytes.subspan(at + Chunk::data, length);
    if (crc32(bytes.subspan(at + Chunk::type, 4 + length)) != get_u32be(bytes, at + Chunk::data + length)) {
      return refuse(reason, "chunk " + name + " has a wrong CRC (the file is damaged)");
    }
    at += Chunk::frame_size + length;

    if (!seen_header && name != "IHDR") return refuse(reason, "the first chunk is " + name + ", not IHDR");
    if (name == "IHDR") {
      if (seen_header) return refuse(reason, "a second IHDR");
      if (length != Ihdr::size) return refuse(reason, "IHDR is not 13 bytes long");
      seen_header = true;
      parts.width = get_u32be(data, Ihdr::width);
      parts.height = get_u32be(data, Ihdr::height);
      parts.bit_depth = data[Ihdr::bit_depth];
      parts.colour_type = data[Ihdr::colour_type];
      parts.interlace = data[Ihdr::interlace];
      if (parts.width == 0 || parts.height == 0 || parts.width > MAX_CHUNK_LENGTH ||
          parts.height > MAX_CHUNK_LENGTH) {
        return refuse(reason, "IHDR gives a width or height of 0 or beyond 2^31 - 1");
      }
      if (!depth_fits(parts.colour_type, parts.bit_depth)) {
        char why[80];
        std::snprintf(why, sizeof why, "IHDR gives colour type %u at %u bits, which PNG does not have",
                      parts.colour_type, parts.bit_depth);
        return refuse(reason, why);
      }
      if (data[Ihdr::compression] != 0 || data[Ihdr::filter] != 0 || parts.interlace > 1) {
        return refuse(reason, "IHDR gives an unknown compression, filter or interlace method");
      }
    } else if (name == "PLTE") {
      if (seen_palette) return refuse(reason, "a second PLTE");
      if (image_data_begun) return refuse(reason, "PLTE after the image data");
      if (seen_transparency) return refuse(reason, "PLTE after tRNS");
      if (parts.colour_type == COLOUR_GREY || parts.colour_type == COLOUR_GREY_ALPHA) {
        return refuse(reason, "PLTE in a grey picture");
      }
      const size_t entries = length / 3;
      // An indexed picture of 4 bits can address 1 << 4 = 16 colours, so its PLTE may have at most
      // 48 bytes.
      const size_t most = parts.colour_type == COLOUR_INDEXED ? size_t{1} << parts.bit_depth : 256;
      if (length % 3 != 0 || entries == 0 || entries > most) {
        return refuse(reason, "PLTE of " + std::to_string(length) + " bytes: not 1 to " + std::to_string(most) +
                                  " entries of 3 bytes");
      }
      seen_palette = true;
      for (size_t i = 0; i < entries; ++i) {
        parts.palette.push_back((static_cast<uint32_t>(data[3 * i]) << 16) |
                                (static_cast<uint32_t>(data[3 * i + 1]) << 8) | data[3 * i + 2]);
      }
    } else if (name == "tRNS") {
      if (seen_transparency) return refuse(reason, "a second tRNS");
      if (image_data_begun) return refuse(reason, "tRNS after the image data");
      bool fits = false;
      switch (parts.colour_type) {
        case COLOUR_GREY: fits = length == 2; break;
        case COLOUR_RGB: fits = length == 6; break;
        // One alpha byte per palette entry, and fewer are allowed; the count can only be checked
        // once PLTE has been read.
        case COLOUR_INDEXED: fits = seen_palette && length <= parts.palette.size(); break;
        default: break;
      }
      if (!fits) return refuse(reason, "tRNS does not fit the picture's colour type or palette");
      seen_transparency = true;
      parts.transparency.assign(data.begin(), data.end());
    } else if (name == "IDAT") {
      if (parts.colour_type == COLOUR_INDEXED && !seen_palette) {
        return refuse(reason, "an indexed picture without a PLTE before its image data");
      }
      image_data_begun = true;
      // The compressed stream may be split over several IDAT chunks at any byte, so they are
      // joined in file order.
      parts.image_data.insert(parts.image_data.end(), data.begin(), data.end());
    } else if (name == "IEND") {
      seen_end = true;
      // Leaves the chunk loop, so bytes after IEND are not looked at.
      break;
    } else if ((type[0] & 0x20) == 0) {
      // Bit 20h is the case bit of the first letter. A capital marks a chunk a reader must
      // understand; one such as tEXt (74h, bit set) is passed over.
      return refuse(reason, "unknown critical chunk " + name);
    }
  }
  if (!seen_header) return refuse(reason, "cut short: no IHDR");
  if (parts.image_data.empty()) return refuse(reason, "no image data (no IDAT chunk that is not empty)");
  if (!seen_end) return refuse(reason, "cut short: no IEND after the image data");
  return true;
}

// Writes the parts as given, without the reader's checks, in the order the reader demands: PLTE,
// tRNS, then all image data in one IDAT. A palette goes out only for an indexed picture.
std::vector<uint8_t> write_png_parts(const PngParts& parts) {
  std::vector<uint8_t> out(std::begin(SIGNATURE), std::end(SIGNATURE));
  std::vector<uint8_t> header;
  append_u32be(header, parts.width);
  append_u32be(header, parts.height);
  header.insert(header.end(), {parts.bit_depth, parts.colour_type, 0, 0, parts.interlace});
  append_chunk(out, "IHDR", header);
  if (parts.colour_type == COLOUR_INDEXED) {
    std::vector<uint8_t> palette;
    for (uint32_t colour : parts.palette) {
      palette.insert(palette.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                     static_cast<uint8_t>(colour)});
    }
    append_chunk(out, "PLTE", palette);
  }
  if (!parts.transparency.empty()) append_chunk(out, "tRNS", parts.transparency);
  append_chunk(out, "IDAT", parts.image_data);
  append_chunk(out, "IEND", {});
  return out;
}

}  // namespace png
