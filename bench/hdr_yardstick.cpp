// zan_hdr_yardstick -MODE: what zanhdr -MODE writes for a mode (VHI, VLO,
// ELO, MGA, CLO or CHI), without setting the mode or drawing anything: the
// yardstick the benchmark holds zanhdr against.
//
// It reads both headerless input files whole, and writes both headered
// outputs, the same bytes as zanhdr (the header with its final counts, the
// records, the reserved object slots labelled), each under zanhdr's
// temporary name, synced, closed, renamed and the directory synced; it also
// prints zanhdr's size line.  It trusts its input: any failure ends it with
// status 2 and a message on the error stream.  With --start it only starts
// and ends, so that its start can be timed alone.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/plain_files.h"
#include "fixer/graphics_format.h"
#include "platform/bytes/bytes.h"

namespace {

std::vector<uint8_t> read_whole(const char* name) {
  const int fd = plain::open_input(name);
  struct stat st;
  if (::fstat(fd, &st) != 0) plain::die("can't look at", name);
  std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
  data.resize(plain::read_up_to(fd, data.data(), data.size(), name));
  ::close(fd);
  return data;
}

void convert(const char* input_name, const char* output_name, bool object_file, size_t record_size) {
  std::vector<uint8_t> data = read_whole(input_name);
  // Whole records up to the end record, at most the slots an object file has.
  size_t records = 0;
  int defined = 0;
  while ((records + 1) * record_size <= data.size()) {
    const std::span<uint8_t> record(&data[records * record_size], record_size);
    if (bytes::get_s8(record, ImageRecord::mark) == MARK_END) break;
    if (object_file && records == OBJECT_FILE_MAX_RECORDS) break;
    if (object_file) {
      if (const SlotLabel* slot = slot_label(static_cast<int>(records))) {
        if (slot->label != nullptr) {
          std::memcpy(record.data() + ImageRecord::label, slot->label, std::strlen(slot->label) + 1);
        }
        bytes::put_u8(record, ImageRecord::mark, static_cast<uint8_t>(slot->mark));
      }
    }
    if (mark_is_defined(bytes::get_s8(record, ImageRecord::mark))) ++defined;
    ++records;
  }
  const uint8_t header[GraphicsFileHeader::size] = {HEADER_TAG, static_cast<uint8_t>(records),
                                                    static_cast<uint8_t>(defined), 0, 0};
  // zanhdr's temporary name: "$$BLOCKS.VLO" for "XXBLOCKS.VLO".
  std::string temporary = output_name;
  temporary.replace(0, 2, "$$");
  const int fd = plain::create_temporary(temporary.c_str(), output_name);
  plain::write_all(fd, header, sizeof header, temporary.c_str());
  plain::write_all(fd, data.data(), records * record_size, temporary.c_str());
  plain::replace(fd, temporary.c_str(), output_name);
}

}  // namespace

int main(int argc, char** argv) {
  plain::program = "zan_hdr_yardstick";
  // The start alone, for timing it.
  if (argc == 2 && std::strcmp(argv[1], "--start") == 0) return 0;
  const int mode = argc == 2 && argv[1][0] == '-' ? graphics_mode_index(argv[1] + 1) : -1;
  if (mode < 0) {
    std::fprintf(stderr, "Usage: zan_hdr_yardstick -VHI|-VLO|-ELO|-MGA|-CLO|-CHI\n");
    return 2;
  }
  const TileGeometry& geometry = graphics_modes[mode].geometry;
  std::printf("\n\n\n\n\n\n\n X = %3d, Y = %3d, SIZE = %6d\n", geometry.width, geometry.height,
              geometry.library_image_size);
  std::fflush(stdout);
  const auto record_size = static_cast<size_t>(geometry.record_size);
  convert(block_input_names[mode], block_output_names[mode], false, record_size);
  convert(object_input_names[mode], object_output_names[mode], true, record_size);
  return 0;
}
