// The conversion of one headerless graphics file into a headered one.
//
// The output is written under a temporary name beside it ("$$BLOCKS.VLO"
// for "XXBLOCKS.VLO") and takes its own name only once it is complete, so a
// failure or a crash never leaves a half-written graphics file behind.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <chrono>
#include <thread>

#include "display/display.h"
#include "fixer/fixer.h"
#include "fixer/graphics_images.h"
#include "platform/bytes/bytes.h"
#include "platform/host/command_line.h"
#include "platform/host/files.h"
#include "platform/host/visible_text.h"

namespace {

int image_pace_ms = 0;

// Ends the program from inside a conversion: the display first goes back to
// its starting mode, so that the message is seen in text mode.
__attribute__((format(gnu_printf, 2, 3))) ProgramEnd end_program(int status, const char* format, ...) {
  restore_display();
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  return status;
}

// Records a block file would yield: whole records before the first end
// record.  -1 on a read error.
long count_records(const char* name, std::span<uint8_t> record) {
  InputFile input;
  if (!input.open(name)) return -1;
  long count = 0;
  while (input.read(record) == record.size() && bytes::get_s8(record, ImageRecord::mark) != MARK_END) {
    ++count;
  }
  return input.failed() ? -1 : count;
}

// Draws the image at (10, 10), column by column: one colour and one pixel
// call per pixel.
void draw_image(std::span<const uint8_t> record, const TileGeometry& geometry) {
  const uint8_t* pixel = record.data() + ImageRecord::pixels;
  for (int16_t x = 0; x < geometry.width; ++x) {
    for (int16_t y = 0; y < geometry.height; ++y) {
      display_set_colour(*pixel++);
      display_set_pixel(static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 10));
    }
  }
}

}  // namespace

TileGeometry tile_geometry{};
std::span<uint8_t> record_buffer;
DirectoryNames graphics_file_names;

std::string temporary_name(const char* output_name) {
  std::string name = output_name;
  name.replace(0, 2, "$$");
  return name;
}

std::string graphics_file_path(const char* name) {
  const NameMatch match = graphics_file_names.find(name);
  return match.result == NameMatch::Result::missing ? std::string(name) : match.name;
}

ProgramEnd check_graphics_name(const char* name) {
  const NameMatch match = graphics_file_names.find(name);
  if (match.result != NameMatch::Result::ambiguous) return std::nullopt;
  std::printf("Files %s and %s differ only in case: rename or remove one of them!\n", visible(match.name).c_str(),
              visible(match.other).c_str());
  return 1;
}

ProgramEnd check_graphics_input(const char* input_name) {
  InputFile input;
  if (input.open(graphics_file_path(input_name).c_str()) || input.open_type() == FileType::missing) return std::nullopt;
  std::printf("%s!\n", open_refusal(input_name, input).c_str());
  return 1;
}

void set_image_pace(int milliseconds) { image_pace_ms = milliseconds > 0 ? milliseconds : 0; }

ProgramEnd convert_graphics_file(const char* input_name, const char* output_name,
                                 int16_t is_object_file) {
  const TileGeometry geometry = tile_geometry;
  const std::span<uint8_t> record = record_buffer.first(static_cast<size_t>(geometry.record_size));

  const std::string input_path = graphics_file_path(input_name);
  const std::string output_path = graphics_file_path(output_name);
  InputFile input;
  if (!input.open(input_path.c_str())) {
    const int error = errno;
    const ProgramEnd end = end_program(0, "File %s not found!\n", input_name);
    // The kit's message says "not found" for any failure to open the file.
    if (error != ENOENT) report_reason("zanhdr", input_name, error);
    return end;
  }
  // The probe starts from a clear buffer, so an empty file is not taken for
  // a headered one.
  uint8_t probe[GraphicsFileHeader::size] = {};
  if (input.read(probe) > 0 && probe[GraphicsFileHeader::tag] == HEADER_TAG) {
    return end_program(0, "File %s already has a header!\n", input_name);
  }
  const int64_t input_size = input.size();
  input.close();

  // The header's counts are single bytes: a block file of more records is
  // refused before anything is written.
  if (is_object_file == 0 && input_size > int64_t{HEADER_MAX_RECORDS} * geometry.record_size) {
    const long count = count_records(input_path.c_str(), record);
    if (count < 0) return end_program(1, "File %s could not be read!\n", input_name);
    if (count > HEADER_MAX_RECORDS) {
      return end_program(1, "File %s holds %ld images, more than a graphics file can count (%d)!\n",
                         input_name, count, HEADER_MAX_RECORDS);
    }
  }

  if (!input.open(input_path.c_str())) return end_program(1, "File %s could not be read!\n", input_name);
  ReplacementFile output;
  if (!output.create(temporary_name(output_name), output_path)) {
    return end_program(1, "File %s could not be written: %s!\n", output_name, std::strerror(errno));
  }

  uint8_t header[GraphicsFileHeader::size] = {HEADER_TAG, 0, 0, 0, 0};
  output.write(header);
  int16_t records = 0;
  int16_t defined = 0;
  for (;;) {
    const size_t got = input.read(record);
    if (got == 0) break;
    if (got < record.size()) {
      // A record cut short by the end of the file: the bytes behind it in
      // the buffer belong to the record before, so it is left out.
      const bool end_record = got > ImageRecord::mark &&
                              bytes::get_s8(record, ImageRecord::mark) == MARK_END;
      const bool past_last_slot = is_object_file != 0 && records == OBJECT_FILE_MAX_RECORDS;
      if (!end_record && !past_last_slot) {
        std::printf("File %s ends in a partial image of %zu bytes, left out!\n", input_name, got);
      }
      break;
    }
    if (bytes::get_s8(record, ImageRecord::mark) == MARK_END) break;
    if (is_object_file != 0 && records == OBJECT_FILE_MAX_RECORDS) break;
    draw_image(record, geometry);
    if (image_pace_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(image_pace_ms));
    if (is_object_file != 0) label_slot(record, records);
    ++records;
    if (mark_is_defined(bytes::get_s8(record, ImageRecord::mark))) ++defined;
    if (!output.write(record)) break;
  }
  if (input.failed()) {
    output.discard();
    return end_program(1, "File %s could not be read!\n", input_name);
  }
  input.close();

  bytes::put_u8(header, GraphicsFileHeader::record_count, static_cast<uint8_t>(records));
  bytes::put_u8(header, GraphicsFileHeader::defined_count, static_cast<uint8_t>(defined));
  output.write_at(0, header);
  if (!output.commit()) {
    return end_program(1, "File %s could not be written: %s!\n", output_name,
                       std::strerror(output.error()));
  }
  return std::nullopt;
}
