// A graphics file through zanview's summary and contact sheet.  The input's
// first byte picks the mode (modulo 6, in the order of graphics_modes), the
// file's name (VQBLOCKS, VQOBJECT, XXBLOCKS, XXOBJECT: the next factor of 4)
// and whether the sheet has captions (the next factor of 2, drawn with the
// kit's font from the build); the rest is the file.  Checked: the file is
// read, its records fit in it and their marks add up to them, the sheet
// keeps the first 2048 of them and has the size its layout gives.
#include <algorithm>
#include <cstdio>

#include "display/display.h"
#include "fuzz_support.h"
#include "tools/zanview/sheet_layout.h"
#include "tools/zanview/view.h"

// The display layer's words, as zanview has them.
int16_t tandy_backend = 0;
int16_t text_scale_x = 1;
int16_t text_scale_y = 1;

namespace {

constexpr const char* KINDS[] = {"VQBLOCKS", "VQOBJECT", "XXBLOCKS", "XXOBJECT"};

bool font_loaded = false;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silence_standard_output();
  font_loaded = load_font_from(ZAN_FUZZ_FONT_FILE) != 0;
  FUZZ_CHECK(font_loaded);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % GRAPHICS_MODE_COUNT;
  const int kind = data[0] / GRAPHICS_MODE_COUNT % 4;
  const bool captions = data[0] / (GRAPHICS_MODE_COUNT * 4) % 2 == 1;
  const std::string name = std::string(KINDS[kind]) + "." + graphics_modes[mode].name;
  const InScratchDirectory scratch;
  write_file(name, {data + 1, size - 1});

  GraphicsFileView view;
  std::string error;
  FUZZ_CHECK(scan_graphics_file(name, true, view, error));
  print_summary(view);
  std::fflush(stdout);
  const auto record_size = static_cast<int64_t>(view.geometry().record_size);
  const int64_t header = view.form == FileForm::headered ? static_cast<int64_t>(GraphicsFileHeader::size) : 0;
  FUZZ_CHECK(view.size == static_cast<int64_t>(size - 1));
  FUZZ_CHECK(header + view.records * record_size <= view.size);
  const MarkCounts& m = view.marks;
  FUZZ_CHECK(m.below_undefined + m.undefined + m.end + m.above_end == view.records);
  FUZZ_CHECK(view.kept_records == std::min(view.records, SHEET_MAX_RECORDS));
  FUZZ_CHECK(static_cast<int64_t>(view.kept.size()) == view.kept_records * record_size);

  const RgbImage sheet = render_sheet(view, captions);
  FUZZ_CHECK(sheet.width == sheet_layout::sheet_width());
  FUZZ_CHECK(sheet.height >= sheet_layout::sheet_height(view.kept_records, 0));
  FUZZ_CHECK(sheet.rgb.size() == static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height) * 3);
  return 0;
}
