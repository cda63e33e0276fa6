// The text upgrade to 1.01: TEXT.DTA from 4 to 16 lines per record, and the
// default PARAMS.DTA of an adventure that has none.
#include <cstdio>
#include <cstring>

#include "conlib/conlib.h"
#include "upgrader/file_steps.h"

using namespace adventure;

// Here, beside the one step that writes it whole; stamp_version reads
// PARAMS.DTA into it.
adventure::ParamsRecord::Bytes params_record = default_params;

// Each line is scrambled by itself, as it is stored, so single lines can later be overwritten
// without unscrambling their neighbours. The closing zero is set first because it is scrambled
// along with the 60 blanks.
void build_text_template(std::span<uint8_t, TextRecord::size> record) {
  for (size_t line = 0; line < TextRecord::lines; ++line) {
    auto text = record.subspan(line * TextLine::size, TextLine::size);
    std::memset(text.data(), ' ', TextLine::text_size);
    text[TextLine::text_size] = 0;
    scramble_buffer(text, static_cast<int16_t>(TextLine::size));
  }
}

void widen_text_record(std::span<const uint8_t, OldTextRecord::size> old_record,
                       std::span<uint8_t, TextRecord::size> record) {
  std::memcpy(record.data(), old_record.data(), OldTextRecord::size);
}

StepResult upgrade_to_101(int16_t major, int16_t minor) {
  std::printf("Converting files from Version %d.%02d to 1.01\n", major, minor);
  InputFile in;
  std::string path;
  if (const auto ended =
          open_step_file(in, TEXT_FILE, true, path, "No file TEXT.DTA to convert!", StepResult::carry_on)) {
    return *ended;
  }
  CountHeader::Bytes header;
  switch (read_text_layout(in, header)) {
    case TextLayout::refused:
      return StepResult::fail;
    case TextLayout::sixteen_lines:
      // Widened by an earlier run that ended before the version stamp.
      std::printf("File TEXT.DTA already has 16 lines of text\n");
      return StepResult::carry_on;
    case TextLayout::four_lines:
      break;
  }
  ReplacementFile out;
  if (!out.create(TEMP_FILE, path)) {
    std::printf("Can't create temporary file\n");
    tell_reason(TEMP_FILE, out.error());
    return StepResult::stop;
  }
  // Widening changes the size of the records but not their number, so the old header is written
  // unchanged. Ten records grow from 4 + 2440 bytes to 4 + 9760.
  if (!write_record(out, header, TEXT_FILE)) return StepResult::fail;

  TextRecord::Bytes blank;
  build_text_template(blank);
  const int32_t count = bytes::get_s32le(header, CountHeader::count);
  // Input records have 244 bytes; the blank record supplies the 976-byte output with the twelve
  // lines that widen_text_record leaves alone.
  RecordPass pass(in, out, TEXT_FILE, count, OldTextRecord::size, blank);
  for (int32_t j = 0; j < count; ++j) {
    const std::span<uint8_t> old_record = pass.next();
    if (old_record.empty()) return StepResult::fail;
    widen_text_record(old_record.first<OldTextRecord::size>(),
                      pass.output().first<TextRecord::size>());
  }
  if (!pass.finish()) return StepResult::fail;
  in.close();
  const StepResult replaced = finish_replacement(out, TEXT_FILE);
  if (replaced != StepResult::carry_on) return replaced;
  std::printf("File TEXT.DTA updated to 16 lines of text!\n");
  return StepResult::carry_on;
}

// Writes whatever params_record holds at the time of the call, which is the default set only while
// nothing else has been read into it.
StepResult write_default_params() {
  // A new file, under the kit's name.
  std::string path;
  // Not finding the file is no obstacle here: the call also supplies the path under which the new
  // file is created.
  if (find_data_file(PARAMS_FILE, path) == Found::refused) return StepResult::fail;
  ReplacementFile out;
  if (!out.create(TEMP_FILE, path)) {
    std::printf("Can't create temporary file\n");
    tell_reason(TEMP_FILE, out.error());
    return StepResult::stop;
  }
  if (!write_record(out, params_record, PARAMS_FILE)) return StepResult::fail;
  return finish_replacement(out, PARAMS_FILE);
}
