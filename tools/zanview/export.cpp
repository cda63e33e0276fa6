// A graphics file's images taken out as indexed PNGs, one a record, with a
// list of the records beside them.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixer/graphics_images.h"
#include "platform/bytes/bytes.h"
#include "platform/host/directory_listing.h"
#include "platform/host/files.h"
#include "platform/host/utf8_path.h"
#include "view.h"

namespace {

// The byte is printed unsigned, so a negative mark shows as 80h to FFh and not sign-extended. A
// printable mark also gets its character: 62h gives "mark 62h (b)", 12 characters, which still
// fits the 13-wide column of the list. The space and 7Fh get hex only.
std::string mark_column(int8_t mark) {
  const auto byte = static_cast<uint8_t>(mark);
  if (byte > ' ' && byte < 0x7F) return formatted("mark %02Xh (%c)", byte, byte);
  return formatted("mark %02Xh", byte);
}

// The list: a line about the file, then one line a record.
std::string image_list(const GraphicsFileView& view, const GraphicsFileLayout& layout, std::span<const uint8_t> bytes) {
  // The layout must have been made from these same bytes, since its offsets are used to cut them
  // up; the view lends only the name, kind and mode.
  const TileGeometry& g = view.geometry();
  std::string text = formatted("%s: %s %s, mode %s, %ld image%s of %d x %d pixels\n", view.name.c_str(),
                               layout.headered ? "headered" : "headerless", kind_text(view.kind), view.mode().name,
                               layout.records, layout.records == 1 ? "" : "s", g.width, g.height);
  for (long i = 0; i < layout.records; ++i) {
    const std::span<const uint8_t> record = bytes.subspan(layout.record_offset(i), layout.record_size());
    text += formatted("%03ld  %-13s  %d x %d  %s", i, mark_column(bytes::get_s8(record, ImageRecord::mark)).c_str(),
                      g.width, g.height, image_file_name(i).c_str());
    const std::string label = label_text(record);
    if (!label.empty()) text += "  label \"" + label + "\"";
    text += "\n";
  }
  const size_t tail = layout.tail_offset();
  if (layout.end_index >= 0) {
    text += formatted("%03ld  %-13s  end record, no image", layout.end_index, mark_column(MARK_END).c_str());
    // An end record may be cut short, so no more than the bytes left from the tail on are taken
    // off and the unsigned difference cannot wrap. With records of 100 bytes, 150 bytes from the
    // tail on leave 50 behind the end record, and 60 leave 0.
    const size_t behind = bytes.size() - tail - std::min(bytes.size() - tail, layout.record_size());
    if (behind > 0) text += formatted(" (%zu bytes behind it)", behind);
    text += "\n";
  } else if (layout.partial_size > 0) {
    text += formatted("%03ld  partial record of %zu bytes, no image\n", layout.records, layout.partial_size);
  }
  return text;
}

bool write_text_file(const std::string& path, const std::string& text, std::string& error) {
  ReplacementFile file;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // The chain stops at the first step that fails, so commit() is reached only after the whole text
  // was written.
  if (!file.create(path + ".zan-new", path) || !file.write(bytes) || !file.commit()) {
    error = formatted("%s: cannot be written: %s", path.c_str(), std::strerror(file.error()));
    return false;
  }
  return true;
}

}  // namespace

// The steps run from read to layout, folder, check for stray pictures, pictures and at last the
// list. result.pictures is counted up from what the caller passes in, so it should start at 0.
bool export_images(const GraphicsFileView& view, const std::string& dir, ExportResult& result, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!read_whole_file(view.path.c_str(), bytes, reason)) {
    error = "cannot be read for the export: " + reason;
    return false;
  }
  // The file is read anew, so the layout comes from these bytes and not from the counts of the
  // scan; offsets then fit the buffer even if the file changed in between.
  const GraphicsFileLayout layout = lay_out_graphics_file(bytes, view.mode_index);
  result.folder = dir + "/" + view.name;
  std::error_code failure;
  // A folder that is there already is no failure, and missing parents are made too.
  std::filesystem::create_directories(utf8_path(result.folder), failure);
  if (failure) {
    error = formatted("%s: the folder cannot be made: %s", result.folder.c_str(), failure.message().c_str());
    return false;
  }
  // A picture left there by an earlier export of a longer file would be
  // taken for an image to add.
  std::vector<std::string> names;
  if (!list_directory(result.folder, names)) {
    error = formatted("%s: cannot be listed: %s", result.folder.c_str(), std::strerror(errno));
    return false;
  }
  for (const std::string& name : names) {
    const long number = image_number(name);
    // Images are numbered from 0, so a number equal to the record count is already one too many:
    // with 5 records 004.png passes and 005.png stops the export. This comes before the first
    // picture is written, so a refused export leaves the folder's pictures as they were.
    if (number >= layout.records) {
      error = formatted("%s/%s is no image of this file (it has %ld); remove it, or export elsewhere",
                        result.folder.c_str(), name.c_str(), layout.records);
      return false;
    }
  }
  const std::span<const uint32_t> palette = mode_colours(view.mode());
  for (long i = 0; i < layout.records; ++i) {
    const std::span<const uint8_t> record = std::span<const uint8_t>(bytes).subspan(layout.record_offset(i),
                                                                                     layout.record_size());
    const std::string path = result.folder + "/" + image_file_name(i);
    // A failure here ends the export at once; the pictures already written stay, and
    // result.pictures tells how many.
    if (!write_indexed_png(path.c_str(), record_picture(record, view.mode()), palette, &reason)) {
      error = formatted("%s: cannot be written: %s", path.c_str(), reason.c_str());
      return false;
    }
    ++result.pictures;
  }
  // Written last, so a new list appears only after every picture was written.
  return write_text_file(result.folder + "/" + IMAGE_LIST_NAME, image_list(view, layout, bytes), error);
}
