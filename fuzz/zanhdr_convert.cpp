// A graphics file through zanhdr's conversion.  The input's first byte
// picks the mode (modulo 6, in the order of graphics_modes) and whether the
// rest is the block file (an even sixth) or the object file (beside an
// empty block file); zanhdr runs in-process on the software adapter.
// Checked: the inputs are left as they were, an input that has a header
// (its first byte ".") is not converted, and each headered file written
// has the size its header says, the number of records the input holds up
// to its end record (209 at most in an object file), and the header's count
// of defined images.
#include <cstdio>

#include "fixer/fixer.h"
#include "platform/bytes/bytes.h"
#include "platform/machine/software_adapter.h"
#include "platform/machine/standin_bios.h"
#include "platform/machine/video_bios.h"
#include "fuzz_support.h"

// The display layer's words, as zanhdr has them.
int16_t tandy_backend = 0;
int16_t text_scale_x = 0;
int16_t text_scale_y = 0;

namespace {

// The records zanhdr copies from a headerless file: the whole ones before
// the first end record.
long records_to_copy(const Bytes& file, size_t record_size) {
  long records = 0;
  for (size_t at = 0; at + record_size <= file.size(); at += record_size) {
    if (bytes::get_s8(std::span<const uint8_t>(file), at + ImageRecord::mark) == MARK_END) break;
    ++records;
  }
  return records;
}

void check_output(const Bytes& output, const Bytes& input, size_t record_size, bool object_file) {
  FUZZ_CHECK(output.size() >= GraphicsFileHeader::size);
  FUZZ_CHECK(output[GraphicsFileHeader::tag] == HEADER_TAG);
  FUZZ_CHECK(output[GraphicsFileHeader::reserved] == 0 && output[GraphicsFileHeader::reserved + 1] == 0);
  const size_t records = output[GraphicsFileHeader::record_count];
  FUZZ_CHECK(output.size() == GraphicsFileHeader::size + records * record_size);
  long expected = records_to_copy(input, record_size);
  if (object_file && expected > OBJECT_FILE_MAX_RECORDS) expected = OBJECT_FILE_MAX_RECORDS;
  FUZZ_CHECK(static_cast<long>(records) == expected);
  size_t defined = 0;
  for (size_t i = 0; i < records; ++i) {
    const size_t at = GraphicsFileHeader::size + i * record_size + ImageRecord::mark;
    if (mark_is_defined(bytes::get_s8(std::span<const uint8_t>(output), at))) ++defined;
  }
  FUZZ_CHECK(output[GraphicsFileHeader::defined_count] == (defined & 0xFF));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silence_standard_output();
  install_video_bios(&standin_bios());
  install_graphics_library(&software_adapter());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % GRAPHICS_MODE_COUNT;
  const bool object_file = (data[0] / GRAPHICS_MODE_COUNT) % 2 == 1;
  const Bytes input(data + 1, data + size);
  const InScratchDirectory scratch;
  write_file(block_input_names[mode], object_file ? Bytes{} : input);
  if (object_file) write_file(object_input_names[mode], input);
  const auto before = directory_files();

  std::string option = std::string("-") + graphics_modes[mode].name;
  char program[] = "zanhdr";
  char* argv[] = {program, option.data(), nullptr};
  const int status = zanhdr_main(2, argv, nullptr);
  std::fflush(stdout);

  auto after = directory_files();
  const size_t record_size = static_cast<size_t>(graphics_modes[mode].geometry.record_size);
  FUZZ_CHECK(status == 0 || status == 1);
  for (const auto& [name, bytes] : before) FUZZ_CHECK(after.count(name) == 1 && after[name] == bytes);
  const bool headered = !input.empty() && input[0] == HEADER_TAG;
  const bool too_many = !object_file && !headered && records_to_copy(input, record_size) > HEADER_MAX_RECORDS;
  FUZZ_CHECK(status == (too_many ? 1 : 0));
  const size_t written = too_many || (headered && !object_file) ? 0 : headered || !object_file ? 1 : 2;
  FUZZ_CHECK(after.size() == before.size() + written);
  if (written == 0) return 0;
  check_output(after[block_output_names[mode]], object_file ? Bytes{} : input, record_size, false);
  if (written == 2) check_output(after[object_output_names[mode]], input, record_size, true);
  return 0;
}
