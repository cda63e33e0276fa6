// zanhdr, the graphics fixer: sets a graphics mode, works out the size of one
// image in it, and copies the mode's headerless block and object files into
// headered ones, drawing every image as it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "fixer/graphics_format.h"
#include "platform/host/names.h"

// The end of the program that a step calls for: empty to go on, else the
// exit status (the message printed, the display back in its starting mode).
using ProgramEnd = std::optional<int>;

// Writes a picture of the screen as a PNG file; false on any failure, with
// the reason in *reason.
using ScreenshotWriter = bool (*)(const char* path, std::string* reason);

// The whole run: argc and argv as main() has them.  With screenshot_path
// set, write_screenshot writes the screen as the last image left it there
// just before the display goes back to its starting mode.  Returns the exit
// status.
int zanhdr_main(int argc, char** argv, const char* screenshot_path,
                ScreenshotWriter write_screenshot = nullptr);

// The eight lines that say how to call zanhdr.
void print_usage();

// The mode index of an option such as "-VLO" (either case, characters after
// the third ignored), -1 for anything else.
int16_t parse_mode_option(const char* option);

// Sets the mode of mode_index, works out tile_geometry, allocates
// record_buffer and converts the mode's block file, then its object file.
ProgramEnd fix_graphics(int16_t mode_index);

// The names in the adventure's directory, read at the start of a run: the
// graphics files are found in any case, as DOS found them.
extern DirectoryNames graphics_file_names;
// The name under which the kit's file `name` stands in the directory; the
// kit's name itself (the one a new file gets) when there is none.
std::string graphics_file_path(const char* name);
// Two entries of `name` that differ only in case are refused before
// anything is touched: both names told, status 1.
ProgramEnd check_graphics_name(const char* name);
// The temporary name an output is written under ("$$BLOCKS.VLO" for
// "XXBLOCKS.VLO").
std::string temporary_name(const char* output_name);

// An input file that is there but cannot be read as a regular file (a
// directory, a FIFO, a device, no permission) is refused before the display
// or any file is touched: the reason printed, status 1.  A missing input is
// left to the conversion, which says so in the kit's words.
ProgramEnd check_graphics_input(const char* input_name);

// Copies a headerless graphics file into a new headered one, drawing each
// image; is_object_file non-zero labels the reserved object slots and stops
// at OBJECT_FILE_MAX_RECORDS.  The output appears under its own name only
// once it is complete.
ProgramEnd convert_graphics_file(const char* input_name, const char* output_name,
                                 int16_t is_object_file);

// How long to wait after drawing each image, so that a person can watch them
// go by; 0 (the default) does not wait.
void set_image_pace(int milliseconds);

// With path set (and not empty), restore_display first has write_screenshot
// write the screen there, as the last image left it; once, at the first
// restore.
void take_screenshot_at_end(const char* path, ScreenshotWriter write_screenshot);
// Back to the display's starting mode (the screenshot taken first, if one
// was asked for).
void restore_display();

// Worked out once per run by fix_graphics; read by the conversion.
extern TileGeometry tile_geometry;
// record_size bytes, zero-filled when allocated.
extern std::span<uint8_t> record_buffer;
