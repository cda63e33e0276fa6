// zanview: an adventure's graphics files as summaries and contact sheets.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixer/graphics_format.h"
#include "platform/host/visible_text.h"  // formatted
#include "platform/picture/png_image.h"

enum class FileForm { headerless, headered };
// From the file's name: VQOBJECT / XXOBJECT, VQBLOCKS / XXBLOCKS; any other
// name is read as a block file.
enum class FileKind { block, object, unknown };

// Records by their mark, compared as signed bytes.
struct MarkCounts {
  long below_undefined = 0;  // below "b": defined images (the two below included)
  long high_slot = 0;        // of them MARK_HIGH_SLOT
  long negative = 0;         // of them 80h to FFh
  long undefined = 0;        // "b"
  long end = 0;              // "c" (a headered file has no end record)
  long above_end = 0;        // above "c"
};

// A graphics file as read: its form, its counts and what is wrong with it.
struct GraphicsFileView {
  std::string path;
  std::string name;  // the path's last component
  int mode_index = -1;
  FileForm form = FileForm::headerless;
  FileKind kind = FileKind::unknown;
  int64_t size = 0;

  uint8_t header[GraphicsFileHeader::size] = {};  // headered files

  long records = 0;       // whole records that belong to the file
  long end_index = -1;    // headerless: index of the end record, -1 for none
  int64_t after_end = 0;  // bytes behind the end record
  MarkCounts marks;
  std::vector<std::string> problems;

  // The first records, record_size bytes each, for the sheet.
  std::vector<uint8_t> kept;
  long kept_records = 0;

  const GraphicsMode& mode() const { return graphics_modes[mode_index]; }
  const TileGeometry& geometry() const { return mode().geometry; }
  bool is_object_file() const { return kind == FileKind::object; }
  std::span<const uint8_t> record(long index) const;
};

// The most records one sheet shows.
constexpr long SHEET_MAX_RECORDS = 2048;

// The mode index of a file name's extension (either case), -1 for none.
FileKind kind_of_file_name(const std::string& name);
// "block file", "object file", or "file" for a name of no known kind.
const char* kind_text(FileKind kind);

// Reads a graphics file; keep_records keeps its first records for a sheet.
// False (and a message in error) when the file cannot be read at all; a
// file that can be read but is damaged gives true and lists its problems.
bool scan_graphics_file(const std::string& path, bool keep_records, GraphicsFileView& view,
                        std::string& error);

// The summary on standard output.
void print_summary(const GraphicsFileView& view);

// Draws the contact sheet of a scanned file; with_captions false leaves out
// every text (no font at hand).
RgbImage render_sheet(const GraphicsFileView& view, bool with_captions);

// What an export made: the folder and the number of pictures in it.
struct ExportResult {
  std::string folder;
  long pictures = 0;
};
// Writes the file's images into DIR/NAME/ (NAME the file's own name): one
// indexed PNG a whole record, in the mode's palette, named by its number
// (000.png, ...), and images.txt listing the records.  False, with why in
// error, when the folder or a picture cannot be written, or the folder holds
// a picture that is no image of the file.
bool export_images(const GraphicsFileView& view, const std::string& dir, ExportResult& result, std::string& error);

// The mark as a caption shows it: the character of a printable mark in
// quotes, "01h" for the others, empty for 0.
std::string mark_text(int8_t mark);
// The printable characters of a record's label up to its zero.
std::string label_text(std::span<const uint8_t> record);

// The program from its command line to its exit status, all but what its
// main() sets up (the arguments as UTF-8, the standard streams, the display
// layer's words).
int zanview_main(int argc, char** argv);
