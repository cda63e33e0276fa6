// zanhdr's entry and driver: the option, the mode, the tile geometry and the
// two conversions.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "display/display.h"
#include "fixer/fixer.h"
#include "platform/bytes/ascii.h"
#include "platform/host/command_line.h"
#include "platform/host/directory_lock.h"

namespace {

// Owns the bytes that record_buffer only views. It lives at namespace scope so the view stays
// valid through both conversions; another reset would leave an earlier span dangling.
std::unique_ptr<uint8_t[]> record_storage;
VideoInfo video_info{};

constexpr const char* usage_lines[] = {
    "Usage: ZANHDR [-CLO|-CHI|-VHI|-VLO|..]",
    " VHI - VGA   640x400,  16 Color Graphics",
    " VLO - VGA   320x200, 256 Color Graphics",
    " ELO - EGA   640x200,  16 Color Graphics",
    " MGA - MCGA  320x200,  16 Color Graphics",
    " CHI - CGA   640x200,   2 Color Graphics",
    " CLO - CGA   320x200,   4 Color Graphics",
    " TDY - TANDY NOT SUPPORTED. USE ORIGINAL GRAPHICS FILES.",
};

void print_help() {
  std::printf(
      "Usage: zanhdr -MODE\n"
      "Copies the headerless graphics files of one mode in the current directory,\n"
      "VQBLOCKS.xxx and VQOBJECT.xxx, into headered ones, XXBLOCKS.xxx and\n"
      "XXOBJECT.xxx, drawing every image as it goes.  The input files are never\n"
      "changed.\n"
      "\n"
      "MODE, in either case (only the first two letters count):\n"
      "  VHI  VGA   640 x 480,  16 colours\n"
      "  VLO  VGA   320 x 200, 256 colours\n"
      "  ELO  EGA   640 x 200,  16 colours\n"
      "  MGA  MCGA  320 x 200,  16 colours\n"
      "  CLO  CGA   320 x 200,   4 colours\n"
      "  CHI  CGA   640 x 200,   2 colours\n"
      "\n"
      "  --help     show this text\n"
      "  --version  show the program's version\n"
      "\n"
      "Environment: ZANHDR_SCREENSHOT=FILE.png writes the screen as the last image\n"
      "left it.\n"
      "\n"
      "Exit status: 0 when both files are converted, and after the kit's own\n"
      "messages (usage, a file not found or already headered); 1 when an input\n"
      "cannot be read as a file, an output cannot be written, a block file holds\n"
      "too many images, the display has no such mode, or another run is at work\n"
      "in the directory.\n");
}

}  // namespace

void print_usage() {
  for (const char* line : usage_lines) std::printf("%s\n", line);
}

// Matches in two steps, the second letter and then the pair. "-vlo" gives 'V', then 'L', which is
// row 1; "-V" passes the first step, reads the terminating zero as its third character and gives
// -1. An empty string fails at the '-' test.
int16_t parse_mode_option(const char* option) {
  if (option[0] != '-') return -1;
  const char second = ascii::upper(option[1]);
  bool known = false;
  // First letters repeat in the table (VH and VL, CL and CH), so this settles only whether some
  // mode starts this way, not which one.
  for (const GraphicsMode& mode : graphics_modes) known = known || mode.letters[0] == second;
  // The third character is read only after a known second one, so a short
  // option is never read past its end.
  if (!known) return -1;
  const char third = ascii::upper(option[2]);
  for (int16_t index = 0; index < GRAPHICS_MODE_COUNT; ++index) {
    if (graphics_modes[index].letters[0] == second && graphics_modes[index].letters[1] == third) {
      return index;
    }
  }
  return -1;
}

// Needs graphics_file_names already read. An empty result means both files were converted and the
// display is still in the graphics mode, so the caller has to restore it.
ProgramEnd fix_graphics(int16_t mode_index) {
  const GraphicsMode& mode = graphics_modes[mode_index];
  const char* const inputs[] = {block_input_names[mode_index], object_input_names[mode_index]};
  const char* const outputs[] = {block_output_names[mode_index], object_output_names[mode_index]};
  // All four names are checked before leftovers are removed or the mode is set, so a refusal here
  // needs no display restore.
  for (const char* name : {inputs[0], inputs[1], outputs[0], outputs[1]}) {
    if (ProgramEnd end = check_graphics_name(name)) return end;
  }
  for (const char* input : inputs) {
    if (ProgramEnd end = check_graphics_input(input)) return end;
  }
  for (const char* output : outputs) remove_temporary_leftovers(graphics_file_names, temporary_name(output));
  if (display_set_mode(mode.mode_number) == 0) {
    // Nothing was changed: the display is still in its starting mode.
    std::printf("Mode %s is not available on this display!\n", mode.name);
    return 1;
  }
  display_get_info(video_info);

  // For a 320 x 200 screen, 320 / 9.75 / 2.6 is 12.6, giving 12 columns, and 200 / 6.75 / 2.0 is
  // 14.8, giving 14 rows.
  const int16_t width = tile_width(video_info.pixels_across);
  const int16_t height = tile_height(video_info.pixels_down);
  // The corners are inclusive, hence the minus one: a 12 x 14 image spans (0, 0) to (11, 13).
  const auto library_image_size =
      static_cast<int16_t>(display_image_size(0, 0, static_cast<int16_t>(width - 1),
                                              static_cast<int16_t>(height - 1)));
  const int16_t record_size = tile_record_size(width, height, library_image_size);
  tile_geometry = {width, height, library_image_size, record_size};

  // A size of zero or less yields a null pointer just as a failed nothrow allocation does, so one
  // test covers both before the size is cast to size_t.
  record_storage.reset(record_size > 0 ? new (std::nothrow) uint8_t[record_size]() : nullptr);
  if (!record_storage) {
    // The mode is already set here, so it is restored before printing to show the message in text
    // mode.
    restore_display();
    std::printf("Not enough memory for a record of %d bytes!\n", record_size);
    return 1;
  }
  record_buffer = std::span<uint8_t>(record_storage.get(), static_cast<size_t>(record_size));

  std::printf("\n\n\n\n\n\n\n X = %3d, Y = %3d, SIZE = %6d\n", width, height, library_image_size);

  // The test is for a value, not for a non-zero status: a missing block file ends the run with
  // status 0, and the object file is not tried.
  if (ProgramEnd end = convert_graphics_file(block_input_names[mode_index],
                                             block_output_names[mode_index], 0)) {
    return end;
  }
  return convert_graphics_file(object_input_names[mode_index], object_output_names[mode_index], 1);
}

int zanhdr_main(int argc, char** argv, const char* screenshot_path, ScreenshotWriter write_screenshot) {
  // Set before any path that can reach restore_display. The path pointer is kept, not copied, so
  // its string has to outlive the run.
  take_screenshot_at_end(screenshot_path, write_screenshot);
  // --help and --version alone; anything else but a mode option keeps the
  // kit's usage text.
  if (argc == 2 && printed_help_or_version(argv[1], "zanhdr", print_help, false)) return 0;
  if (argc != 2) {
    print_usage();
    return 0;
  }
  const int16_t mode_index = parse_mode_option(argv[1]);
  if (mode_index < 0) {
    print_usage();
    return 0;
  }
  // Held until this function returns, so the directory listing and both conversions happen under
  // it.
  DirectoryLock lock;
  if (!hold_current_directory(lock)) return 1;
  graphics_file_names.read(".");
  // No restore here: by the time a status comes back, the display is in its starting mode, either
  // restored or never changed.
  if (ProgramEnd end = fix_graphics(mode_index)) return *end;
  restore_display();
  return 0;
}
