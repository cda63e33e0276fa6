// The kit's graphics files: one mode's block images and object images.
//
// Headerless form ("VQBLOCKS.VHI", "VQOBJECT.VHI", ...): ImageRecords from
// offset 0, ended by the end of the file or by the first record whose mark
// is MARK_END.  Headered form ("XXBLOCKS.VHI", "XXOBJECT.VHI", ...): a
// GraphicsFileHeader, then exactly record_count ImageRecords.
//
// Every user of these files (zanhdr, the sample generator, the viewer, the
// tests and benchmarks) takes the layout from here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/machine/software_adapter.h"
#include "platform/machine/video_modes.h"

// ---- ImageRecord ----------------------------------------------------------
// One image, record_size bytes: 17 + width * height + library_image_size.
namespace ImageRecord {
constexpr size_t label = 0;        // 16 bytes of text
constexpr size_t label_size = 16;
constexpr size_t mark = 16;        // signed 8-bit kind mark
constexpr size_t pixels = 17;      // width * height colour indexes, column by column
// The same image in the graphics library's stored-image form, passed through.
constexpr size_t library_image(int width, int height) {
  return pixels + static_cast<size_t>(width) * static_cast<size_t>(height);
}
// Offset of the pixel in column x, row y (top-left is 0, 0).
constexpr size_t pixel(int x, int y, int height) {
  return pixels + static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y);
}
}  // namespace ImageRecord

// Marks, compared as signed bytes.  Everything below MARK_UNDEFINED (bytes
// 80h to FFh included, being negative) counts as a defined image.
constexpr int8_t MARK_END = 'c';        // end record of a headerless file
constexpr int8_t MARK_UNDEFINED = 'b';  // an undefined or reserved slot
constexpr int8_t MARK_HIGH_SLOT = 1;    // object slots 201 and above

constexpr bool mark_is_defined(int8_t mark) { return mark < MARK_UNDEFINED; }

// ---- GraphicsFileHeader ---------------------------------------------------
namespace GraphicsFileHeader {
constexpr size_t tag = 0;            // HEADER_TAG
constexpr size_t record_count = 1;   // records in the file, low 8 bits
constexpr size_t defined_count = 2;  // of them with a defined mark, low 8 bits
constexpr size_t reserved = 3;       // 2 bytes, zero
constexpr size_t size = 5;
}  // namespace GraphicsFileHeader

constexpr uint8_t HEADER_TAG = '.';
// The header's counts are one byte each.
constexpr int HEADER_MAX_RECORDS = 255;

// ---- Object slots ---------------------------------------------------------
// An object file has at most this many records once converted.
constexpr int OBJECT_FILE_MAX_RECORDS = 209;

// Labels and marks the conversion gives reserved object slots, by the
// record's index in the file.  Slots in no row keep their label and mark.
struct SlotLabel {
  int16_t first;
  int16_t last;
  const char* label;  // copied with its zero to the start of `label`; nullptr: none
  int8_t mark;
};

constexpr SlotLabel slot_label_table[] = {
    {23, 111, "undefined", MARK_UNDEFINED},
    {112, 123, "reserved", MARK_UNDEFINED},
    {163, 175, "undef.char.", MARK_UNDEFINED},
    {201, 208, nullptr, MARK_HIGH_SLOT},
};

// The row for a slot index, nullptr for a slot that keeps what it holds.
constexpr const SlotLabel* slot_label(int index) {
  for (const SlotLabel& row : slot_label_table) {
    if (index >= row.first && index <= row.last) return &row;
  }
  return nullptr;
}

// ---- Modes ----------------------------------------------------------------
// The size of one image and of its record in a mode.
struct TileGeometry {
  int16_t width;               // columns
  int16_t height;              // rows
  int16_t library_image_size;  // bytes of the stored image of width x height
  int16_t record_size;         // 17 + width * height + library_image_size

  bool operator==(const TileGeometry&) const = default;
};

// The rule that turns the screen's size into the size of one image: the
// pixels across divided by 9.75 and by 2.6, the pixels down by 6.75 and by
// 2.0, each quotient's floor; a width of 25 is taken as 24.
constexpr double WIDTH_DIVISOR_1 = 9.75;
constexpr double WIDTH_DIVISOR_2 = 2.6;
constexpr double HEIGHT_DIVISOR_1 = 6.75;
constexpr double HEIGHT_DIVISOR_2 = 2.0;

constexpr int16_t floor_to_int16(double value) {
  const auto whole = static_cast<int64_t>(value);  // towards zero
  return static_cast<int16_t>(static_cast<double>(whole) > value ? whole - 1 : whole);
}
constexpr int16_t tile_width(int16_t pixels_across) {
  const int16_t width = floor_to_int16(static_cast<double>(pixels_across) / WIDTH_DIVISOR_1 / WIDTH_DIVISOR_2);
  return width == 25 ? int16_t{24} : width;
}
constexpr int16_t tile_height(int16_t pixels_down) {
  return floor_to_int16(static_cast<double>(pixels_down) / HEIGHT_DIVISOR_1 / HEIGHT_DIVISOR_2);
}
constexpr int16_t tile_record_size(int16_t width, int16_t height, int16_t library_image_size) {
  return static_cast<int16_t>(width * height + library_image_size + 17);
}

// The geometry a mode of the catalogue yields on the software adapter.
constexpr TileGeometry tile_geometry_of(int mode_number) {
  const VideoMode& screen = *adapter_mode(mode_number);
  const int16_t width = tile_width(screen.width);
  const int16_t height = tile_height(screen.height);
  const auto library_image_size = static_cast<int16_t>(StoredImage::size(screen, width, height));
  return {width, height, library_image_size, tile_record_size(width, height, library_image_size)};
}

constexpr int GRAPHICS_MODE_COUNT = 6;

struct GraphicsMode {
  char letters[3];         // the option's second and third characters
  const char* name;        // the files' extension
  int16_t mode_number;     // the video BIOS mode
  TileGeometry geometry;   // what the screen size yields

  // The screen the mode gives, from the catalogue of video modes.
  constexpr const VideoMode& screen() const { return *video_mode(mode_number); }
};

// Indexed by mode index.
constexpr GraphicsMode graphics_modes[GRAPHICS_MODE_COUNT] = {
    {"VH", "VHI", 18, tile_geometry_of(18)},
    {"VL", "VLO", 19, tile_geometry_of(19)},
    {"EL", "ELO", 14, tile_geometry_of(14)},
    {"MG", "MGA", 13, tile_geometry_of(13)},
    {"CL", "CLO", 4, tile_geometry_of(4)},
    {"CH", "CHI", 6, tile_geometry_of(6)},
};
// The geometry every graphics file of a mode was written with.
static_assert(graphics_modes[0].geometry == TileGeometry{24, 35, 424, 1281});
static_assert(graphics_modes[1].geometry == TileGeometry{12, 14, 172, 357});
static_assert(graphics_modes[2].geometry == TileGeometry{24, 14, 172, 525});
static_assert(graphics_modes[3].geometry == TileGeometry{12, 14, 116, 301});
static_assert(graphics_modes[4].geometry == TileGeometry{12, 14, 46, 231});
static_assert(graphics_modes[5].geometry == TileGeometry{24, 14, 46, 399});

// The mode index of a mode name ("VLO"), -1 for none.
constexpr int graphics_mode_index(const char* name) {
  for (int i = 0; i < GRAPHICS_MODE_COUNT; ++i) {
    const char* a = graphics_modes[i].name;
    const char* b = name;
    while (*a != 0 && *a == *b) {
      ++a;
      ++b;
    }
    if (*a == 0 && *b == 0) return i;
  }
  return -1;
}

// ---- File names, indexed by mode index --------------------------------------
constexpr const char* block_input_names[GRAPHICS_MODE_COUNT] = {
    "VQBLOCKS.VHI", "VQBLOCKS.VLO", "VQBLOCKS.ELO", "VQBLOCKS.MGA", "VQBLOCKS.CLO", "VQBLOCKS.CHI"};
constexpr const char* object_input_names[GRAPHICS_MODE_COUNT] = {
    "VQOBJECT.VHI", "VQOBJECT.VLO", "VQOBJECT.ELO", "VQOBJECT.MGA", "VQOBJECT.CLO", "VQOBJECT.CHI"};
constexpr const char* block_output_names[GRAPHICS_MODE_COUNT] = {
    "XXBLOCKS.VHI", "XXBLOCKS.VLO", "XXBLOCKS.ELO", "XXBLOCKS.MGA", "XXBLOCKS.CLO", "XXBLOCKS.CHI"};
constexpr const char* object_output_names[GRAPHICS_MODE_COUNT] = {
    "XXOBJECT.VHI", "XXOBJECT.VLO", "XXOBJECT.ELO", "XXOBJECT.MGA", "XXOBJECT.CLO", "XXOBJECT.CHI"};
