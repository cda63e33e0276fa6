// A graphics file's images one by one, for taking them out as pictures and
// putting edited ones back: where each record lies in the file's bytes, the
// picture of its pixels, and the record of a picture as the graphics library
// stores it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fixer/graphics_format.h"
#include "platform/picture/png_image.h"

// The mode's colours in the mode's order (palette index = pixel value), as
// the screen shows them: the palette of the pictures of its images.
inline std::span<const uint32_t> mode_colours(const GraphicsMode& mode) {
  const VideoMode& screen = mode.screen();
  return {screen.palette->data(), static_cast<size_t>(screen.colours)};
}

// The mode index of a file name's extension (VHI, VLO, ... in either case),
// -1 for none; whether the name is an object file's (VQOBJECT.*, XXOBJECT.*,
// in either case).  The path's folders are not looked at.
int graphics_mode_of_file_name(const std::string& path);
bool is_object_file_name(const std::string& path);

// The records of a graphics file as they lie in its bytes, read as zanview
// and zanhdr read them: a file whose first byte is "." is headered (the
// header, then records); a headerless file's records end at its first record
// whose mark is MARK_END (an end record cut short still ends it) or at its
// end.  What follows the whole records is an end record and the bytes behind
// it, or a partial record: those are no images.
struct GraphicsFileLayout {
  int mode_index = -1;
  bool headered = false;
  size_t first_record = 0;  // offset of record 0
  long records = 0;         // whole records before the end record, if any
  long end_index = -1;      // the end record's index, -1 for none
  size_t partial_size = 0;  // a partial last record's bytes (no end record), 0 for none
  size_t header_size = 0;   // bytes of the header the file has (it may be cut short)

  const GraphicsMode& mode() const { return graphics_modes[mode_index]; }
  size_t record_size() const { return static_cast<size_t>(mode().geometry.record_size); }
  size_t record_offset(long index) const { return first_record + static_cast<size_t>(index) * record_size(); }
  // Offset of the bytes behind the whole records.
  size_t tail_offset() const { return record_offset(records); }
};

GraphicsFileLayout lay_out_graphics_file(std::span<const uint8_t> bytes, int mode_index);

// The most records a file of the kind may hold once images are added: an
// object file's slots (OBJECT_FILE_MAX_RECORDS), else what a header counts
// (HEADER_MAX_RECORDS, zanhdr's limit for a headerless file too).
int most_records(bool object_file);

// The picture of a record's pixels, row by row; pixel values beyond the
// mode's colours show as the adapter draws them, their low bits alone.
IndexedImage record_picture(std::span<const uint8_t> record, const GraphicsMode& mode);

// Reads PNG bytes as a picture of one of the mode's images: in the mode's
// colours (decode_png_in_colours, with the palette the adapter shows the
// mode in) and of the tile's size.  False, with why in reason, for anything
// else.  zanpack reads every picture through it.
bool read_image_picture(std::span<const uint8_t> png, const GraphicsMode& mode, IndexedImage& picture,
                        std::string& reason);

// Whether a picture (of the tile's size, in the mode's colours) is what
// record_picture gives for the record.
bool picture_matches_record(const IndexedImage& picture, std::span<const uint8_t> record, const GraphicsMode& mode);

// Writes a picture of the tile's size into a record as the kit's graphics
// library stores it: the pixels column by column, then the image drawn at
// the top left of the screen and taken back with get image.  The display
// must be in the mode (display_set_mode); the label and mark are left as
// they are.
void store_picture(const IndexedImage& picture, const GraphicsMode& mode, std::span<uint8_t> record);

// The label and mark the conversion gives an object slot, if its row has any.
void label_slot(std::span<uint8_t> record, int index);

// The name of a record's picture: its number, three digits at least
// ("007.png").  image_number is its inverse in any case of the letters
// ("007.PNG"), -1 for a name that is no picture's.
std::string image_file_name(long index);
long image_number(const std::string& name);

// The list beside the pictures of a file.
constexpr const char* IMAGE_LIST_NAME = "images.txt";
